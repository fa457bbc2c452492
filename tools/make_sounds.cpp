// Makes the game's sound effects from their recipes (sound_recipes.h): 16-bit
// mono samples at the game's rate, the same on every build.
//
//   make_sounds --source FILE.cpp  the clips as C++ data (the build does this)
//   make_sounds --sums FILE        one line per clip: name, samples, checksum
//                                  (tests/data/sound_clips.sums, rewritten on
//                                  purpose by the target update_sound_sums)
//   make_sounds --wav FOLDER       one WAV file per clip, to listen to
//
// The checksum is FNV-1a (64 bits) over the samples as little-endian bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "effects.h"
#include "sound_recipes.h"

namespace veldran::sound {
namespace {

// No clip goes beyond the mixer's knee: one alone is played as it is, and
// there is room for several at once.
constexpr double kLoudestClip = 0.6;
// Every tone fades out over its last few milliseconds, so no clip clicks.
constexpr double kFadeOutMs = 3.0;
// The clips' section starts and ends on a multiple of this: the kernel's
// window for mapping the pages around a fault (64 KiB), and the largest page
// a linker aligns segments to.
constexpr std::size_t kKeepApart = 64 * 1024;
// Harmonics above this share of the rate are left out: nothing folds back.
constexpr double kHighestHarmonic = 0.45 * kSampleRate;

struct Clip {
  std::string name;
  std::vector<std::int16_t> samples;
};

int Samples(double ms) {
  return static_cast<int>(std::lround(ms * kSampleRate / 1000.0));
}

// Odd harmonics up to the highest one the rate carries: 1/k for a square,
// alternating 1/k^2 for a triangle, each scaled to a peak of about 1.
double BandLimited(Wave wave, double phase, double hz) {
  double sum = 0;
  for (int k = 1; k * hz < kHighestHarmonic; k += 2) {
    if (wave == Wave::Square) {
      sum += std::sin(k * phase) / k;
    } else {
      sum += ((k / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin(k * phase) / (k * k);
    }
  }
  return wave == Wave::Square ? sum * 4 / std::numbers::pi / 1.18
                              : sum * 8 / (std::numbers::pi * std::numbers::pi);
}

// The same noise on every run: a xorshift generator with a fixed seed.
class Noise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 2463534242u;
};

void AddTone(const Tone& tone, std::vector<double>& out, Noise& noise) {
  const int start = Samples(tone.atMs);
  const int n = Samples(tone.lengthMs);
  const int attack = std::max(1, Samples(tone.attackMs));
  const int fade = std::min(n, Samples(kFadeOutMs));
  double phase = 0;
  double lowPass = 0;
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / n;
    const double hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, x);
    double envelope = i < attack
                          ? static_cast<double>(i) / attack
                          : std::pow(tone.tail, static_cast<double>(i - attack) / (n - attack));
    if (i >= n - fade) {
      envelope *= static_cast<double>(n - 1 - i) / fade;
    }
    double value = 0;
    switch (tone.wave) {
      case Wave::Sine:
        value = std::sin(phase);
        break;
      case Wave::Triangle:
      case Wave::Square:
        value = BandLimited(tone.wave, phase, hz);
        break;
      case Wave::Noise: {
        const double a = 1 - std::exp(-2 * std::numbers::pi * hz / kSampleRate);
        lowPass += a * (noise.Next() - lowPass);
        value = lowPass * 0.5 * std::sqrt((2 - a) / a);  // about as loud at any corner
        break;
      }
    }
    out[static_cast<std::size_t>(start + i)] += tone.level * envelope * value;
    phase = std::fmod(phase + 2 * std::numbers::pi * hz / kSampleRate, 2 * std::numbers::pi);
  }
}

Clip Make(int clip, const std::vector<Tone>& tones) {
  int length = 0;
  for (const Tone& tone : tones) {
    length = std::max(length, Samples(tone.atMs) + Samples(tone.lengthMs));
  }
  std::vector<double> mixed(static_cast<std::size_t>(length));
  Noise noise;
  for (const Tone& tone : tones) {
    AddTone(tone, mixed, noise);
  }
  Clip made{std::string(ClipName(clip)), {}};
  for (const double v : mixed) {
    if (std::abs(v) > kLoudestClip) {
      throw std::runtime_error(made.name + " peaks at " + std::to_string(v) +
                               " of full scale; its tones must be quieter");
    }
    made.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
  }
  return made;
}

std::vector<Clip> MakeAll() {
  std::vector<Clip> clips(kClipCount);
  for (int e = 0; e < kEffectCount; ++e) {
    const auto effect = static_cast<Effect>(e);
    const int links = effect == Effect::Erase ? kEraseSteps : 1;
    for (int link = 1; link <= links; ++link) {
      const int clip = ClipIndex(effect, link);
      clips[static_cast<std::size_t>(clip)] = Make(clip, Recipe(effect, link));
    }
  }
  return clips;
}

std::uint64_t Checksum(const std::vector<std::int16_t>& samples) {
  std::uint64_t hash = 14695981039346656037u;
  for (const std::int16_t s : samples) {
    const auto u = static_cast<std::uint16_t>(s);
    for (const auto byte : {u & 0xFF, u >> 8}) {
      hash = (hash ^ static_cast<std::uint64_t>(byte)) * 1099511628211u;
    }
  }
  return hash;
}

// Written beside the target and renamed over it: a build cut short leaves no
// half a file behind to be taken for a whole one.
void Save(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  std::filesystem::rename(temporary, path);
}

std::string Source(const std::vector<Clip>& clips) {
  std::ostringstream out;
  out << "// Made by tools/make_sounds from tools/sound_recipes.h; not to be edited.\n"
         "#include \"clips.h\"\n\n"
         "#include <array>\n\n"
         "namespace veldran::sound {\nnamespace {\n\n";
  // One array in a section of its own, which starts and ends on a boundary
  // of kKeepApart bytes: the kernel maps the pages of a file around the one
  // a read touches, in windows of 64 KiB, so clips beside the other constant
  // data would be resident in every game, the muted ones included. Apart,
  // they are paged in only when a clip plays.
  std::size_t total = 0;
  std::vector<std::size_t> starts;
  for (const Clip& clip : clips) {
    starts.push_back(total);
    total += clip.samples.size();
  }
  const std::size_t perBoundary = kKeepApart / sizeof(std::int16_t);
  const std::size_t padded = (total + perBoundary - 1) / perBoundary * perBoundary;
  out << "constexpr std::size_t kKeepApart = " << kKeepApart << ";\n\n"
      << "alignas(kKeepApart) [[gnu::section(\"veldran_clips\")]] const std::int16_t kSamples["
      << padded << "] = {";
  for (std::size_t c = 0; c < clips.size(); ++c) {
    out << "\n    // " << clips[c].name;
    for (std::size_t i = 0; i < clips[c].samples.size(); ++i) {
      out << (i % 16 == 0 ? "\n    " : " ") << clips[c].samples[i] << ",";
    }
  }
  out << "\n};  // and zeros to the boundary\n\n"
      << "constexpr std::array<std::size_t, kClipCount + 1> kStarts = {";
  for (const std::size_t start : starts) {
    out << start << ", ";
  }
  out << total
      << "};\n\n}  // namespace\n\n"
         "std::span<const std::int16_t> ClipSamples(int clip) {\n"
         "  const auto c = static_cast<std::size_t>(clip);\n"
         "  const std::span<const std::int16_t> all(kSamples);\n"
         "  return all.subspan(kStarts[c], kStarts[c + 1] - kStarts[c]);\n}\n\n"
         "}  // namespace veldran::sound\n";
  return out.str();
}

std::string Sums(const std::vector<Clip>& clips) {
  std::ostringstream out;
  out << "# The game's sound clips: name, samples, FNV-1a 64 of the samples as\n"
         "# little-endian bytes. Written by tools/make_sounds --sums; rewrite it\n"
         "# with the target update_sound_sums after listening to a change.\n";
  for (const Clip& clip : clips) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(Checksum(clip.samples)));
    out << clip.name << " " << clip.samples.size() << " " << hex << "\n";
  }
  return out.str();
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::string Wav(const Clip& clip) {
  const auto data = static_cast<std::uint32_t>(clip.samples.size() * 2);
  std::string out = "RIFF";
  PutLittleEndian(out, 36 + data, 4);
  out += "WAVEfmt ";
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 1, 2);  // one channel
  PutLittleEndian(out, kSampleRate, 4);
  PutLittleEndian(out, kSampleRate * 2, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  out += "data";
  PutLittleEndian(out, data, 4);
  for (const std::int16_t s : clip.samples) {
    PutLittleEndian(out, static_cast<std::uint16_t>(s), 2);
  }
  return out;
}

}  // namespace
}  // namespace veldran::sound

int main(int argc, char** argv) {
  using namespace veldran::sound;
  const std::string_view what = argc == 3 ? argv[1] : "";
  if (what != "--source" && what != "--sums" && what != "--wav") {
    std::fprintf(stderr, "usage: %s --source FILE.cpp | --sums FILE | --wav FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<Clip> clips = MakeAll();
    if (what == "--source") {
      Save(argv[2], Source(clips));
    } else if (what == "--sums") {
      Save(argv[2], Sums(clips));
    } else {
      std::filesystem::create_directories(argv[2]);
      for (const Clip& clip : clips) {
        Save(std::filesystem::path(argv[2]) / (clip.name + ".wav"), Wav(clip));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
