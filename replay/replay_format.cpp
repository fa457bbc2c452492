// The replay file: a fixed header, the records as variable-length numbers,
// and a CRC-32 over everything before it.
#include "replay.h"

#include <array>

namespace veldran {
namespace {

// EncodeReplay turns a Replay into bytes and DecodeReplay takes them back, throwing a ReplayError
// for what it refuses. Writer and Reader mirror each other, so a field must be written and read at
// the same place and width. The decoder looks at the magic and the format first, then the
// checksum, and only then parses the body, testing ranges as it goes. Records carry tick
// differences, so both sides keep a running tick.
constexpr std::string_view kMagic{"VRPL\r\n\x1A\n", 8};
constexpr std::size_t kMaxVersionLength = 32;

std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      // Each step drops the low bit and folds in the reflected polynomial when that bit was set.
      // Entry 128 shifts down to 1 in seven steps, and the eighth leaves 0xEDB88320 itself.
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}

}  // namespace

std::uint32_t ReplayChecksum(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = MakeCrcTable();
  // Starting from all ones makes leading zero bytes count, and the closing inversion makes the sum
  // of no bytes 0. The text 123456789 gives 0xCBF43926.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc = kTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

namespace {

[[noreturn]] void Damaged(const std::string& why) {
  throw ReplayError("it is damaged: " + why);
}

class Writer {
 public:
  void Byte(std::uint8_t b) { out_ += static_cast<char>(b); }
  void Fixed(std::uint64_t value, int bytes) {
    // Lowest byte first, whatever the machine's own order: 0x1234 in four bytes is 34 12 00 00.
    for (int i = 0; i < bytes; ++i) {
      Byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
  void Varint(std::uint64_t value) {
    // The high bit marks that more bytes follow. 300 goes out as 0xAC, its low seven bits 0x2C
    // with the mark, and then 0x02; zero still takes one byte.
    while (value >= 0x80) {
      Byte(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    Byte(static_cast<std::uint8_t>(value));
  }
  void Text(std::string_view text) { out_ += text; }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}

  std::uint8_t Byte(const char* what) {
    if (at_ >= in_.size()) {
      Damaged(std::string("it ends in the middle of ") + what);
    }
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::uint64_t Fixed(int bytes, const char* what) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      // Widened before the shift, as a byte would otherwise be shifted as an int, too narrow for
      // the upper bytes of an eight-byte value.
      value |= std::uint64_t{Byte(what)} << (8 * i);
    }
    return value;
  }
  // Seven bits a byte, the lowest first; the tenth byte holds the 64th bit
  // alone, and a number that needs more is damage, not a number to cut down.
  std::uint64_t Varint(const char* what) {
    constexpr int kLastShift = 63;
    std::uint64_t value = 0;
    for (int shift = 0; shift <= kLastShift; shift += 7) {
      const std::uint8_t b = Byte(what);
      // A tenth byte above 1 either holds bits past the 64th or has the continuation bit set; both
      // leave the loop for the error below.
      if (shift == kLastShift && b > 1) {
        break;
      }
      value |= std::uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) {
        return value;
      }
    }
    Damaged(std::string(what) + " is too long a number");
  }
  std::string_view Text(std::size_t length, const char* what) {
    // at_ never passes the end, so this subtraction can't wrap, whereas at_ + length could with a
    // huge length. The view returned points into the input and is no copy.
    if (in_.size() - at_ < length) {
      Damaged(std::string("it ends in the middle of ") + what);
    }
    const std::string_view text = in_.substr(at_, length);
    at_ += length;
    return text;
  }
  std::size_t Left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

}  // namespace

// ReplayFileName writes these words into file names and ParseReplayFileName matches them, so
// another spelling would leave existing files unrecognised.
std::string_view ReplayModeName(ReplayMode mode) {
  return mode == ReplayMode::TenMinutes ? "ten-minute" : "endless";
}

std::string EncodeReplay(const Replay& replay) {
  Writer w;
  w.Text(kMagic);
  // Format 1 has no start block, so it serves only when no high score is known and the controls
  // are the defaults. A known high score of 0 still needs the newer format, since the test is for
  // presence, not value.
  const bool first = !replay.start.highScore && replay.start.controls == ReplayControls{};
  w.Byte(first ? 1 : kReplayFormatVersion);
  w.Byte(kReplayRulesVersion);
  const std::string_view version =
      std::string_view(replay.gameVersion).substr(0, kMaxVersionLength);
  w.Byte(static_cast<std::uint8_t>(version.size()));
  w.Text(version);
  w.Byte(static_cast<std::uint8_t>(replay.mode));
  w.Fixed(replay.seed, 8);
  if (!first) {
    const ReplayControls& controls = replay.start.controls;
    w.Byte(replay.start.highScore ? 1 : 0);
    w.Fixed(static_cast<std::uint32_t>(replay.start.highScore.value_or(0)), 4);
    w.Byte(controls.repeatDelayTicks);
    w.Byte(controls.repeatIntervalTicks);
    w.Byte(controls.keyRollover ? 1 : 0);
  }
  w.Byte(replay.result.finished ? 1 : 0);
  w.Fixed(static_cast<std::uint32_t>(replay.result.score), 4);
  w.Fixed(static_cast<std::uint32_t>(replay.result.blocks), 4);
  w.Fixed(replay.result.ticks, 4);
  w.Fixed(replay.records.size(), 4);
  std::uint32_t tick = 0;
  for (const ReplayRecord& r : replay.records) {
    // Ticks must not fall from one record to the next, or the unsigned difference wraps. A record
    // 100 ticks after the last with input value 3 becomes 100 * 16 + 3 = 1603, written as 0xC3
    // 0x0C.
    w.Varint(std::uint64_t{r.tick - tick} << 4 | static_cast<std::uint8_t>(r.input));
    if (r.input == ReplayInput::Check) {
      w.Fixed(r.check, 4);
    }
    tick = r.tick;
  }
  w.Fixed(ReplayChecksum(w.Out()), 4);
  return std::move(w.Out());
}

Replay DecodeReplay(std::string_view bytes) {
  if (bytes.empty()) {
    throw ReplayError("it is empty");
  }
  if (bytes.size() > kReplayFileLimit) {
    throw ReplayError("it is " + std::to_string(bytes.size()) + " bytes long, more than the " +
                      std::to_string(kReplayFileLimit) + " bytes a replay can take");
  }
  if (!bytes.starts_with(kMagic)) {
    throw ReplayError("it is not a VELDRAN replay");
  }
  Reader in(bytes.substr(kMagic.size()));
  // Read ahead of the checksum, so that a file in an unknown format is refused for its format,
  // whatever its ending looks like.
  const std::uint8_t format = in.Byte("the header");
  if (format > kReplayFormatVersion || format == 0) {
    throw ReplayError("it was written by a newer VELDRAN (replay format " + std::to_string(format) +
                      "; this game reads format " + std::to_string(kReplayFormatVersion) + ")");
  }
  // Only a whole file is taken apart any further.
  if (bytes.size() < kMagic.size() + 5) {
    Damaged("it is cut short");
  }
  // The length test above leaves at least the magic and the format byte in the body, so the substr
  // calls here and below stay in range.
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  const auto stored =
      static_cast<std::uint32_t>(Reader(bytes.substr(body.size())).Fixed(4, "the checksum"));
  if (ReplayChecksum(body) != stored) {
    Damaged("its checksum does not match (cut short, or changed since it was written)");
  }
  Reader r(body.substr(kMagic.size() + 1));
  const std::uint8_t rules = r.Byte("the header");
  if (rules != kReplayRulesVersion) {
    throw ReplayError("it was recorded under the rules of version " + std::to_string(rules) +
                      ", and this game plays rules version " + std::to_string(kReplayRulesVersion) +
                      ", which may end it differently");
  }
  Replay replay;
  const std::size_t versionLength = r.Byte("the header");
  if (versionLength > kMaxVersionLength) {
    Damaged("its game version is " + std::to_string(versionLength) + " bytes long");
  }
  replay.gameVersion = std::string(r.Text(versionLength, "the header"));
  for (const char c : replay.gameVersion) {
    if (c < 0x20 || c > 0x7E) {
      Damaged("its game version holds a byte that is no printable character");
    }
  }
  const std::uint8_t mode = r.Byte("the header");
  if (mode > 1) {
    Damaged("its mode is " + std::to_string(mode));
  }
  replay.mode = static_cast<ReplayMode>(mode);
  replay.seed = r.Fixed(8, "the header");
  // Format 1 files have no such block, and replay.start stays as default-constructed.
  if (format >= 2) {
    const std::uint8_t known = r.Byte("the start");
    const auto high = static_cast<std::int32_t>(r.Fixed(4, "the start"));
    if (known > 1 || (known == 0 && high != 0)) {
      Damaged("its high score at the start is neither known nor unknown");
    }
    if (known == 1) {
      replay.start.highScore = high;
    }
    ReplayControls& controls = replay.start.controls;
    controls.repeatDelayTicks = r.Byte("the start");
    controls.repeatIntervalTicks = r.Byte("the start");
    const std::uint8_t rollover = r.Byte("the start");
    if (controls.repeatDelayTicks > kReplayRepeatDelayLimit ||
        controls.repeatIntervalTicks > kReplayRepeatIntervalLimit || rollover > 1) {
      Damaged("its controls are out of range");
    }
    controls.keyRollover = rollover == 1;
  }
  const std::uint8_t finished = r.Byte("the result");
  if (finished > 1) {
    Damaged("its result is neither finished nor unfinished");
  }
  replay.result.finished = finished == 1;
  replay.result.score = static_cast<std::int32_t>(r.Fixed(4, "the result"));
  replay.result.blocks = static_cast<std::int32_t>(r.Fixed(4, "the result"));
  replay.result.ticks = static_cast<std::uint32_t>(r.Fixed(4, "the result"));
  if (replay.result.ticks > kReplayTickLimit) {
    Damaged("it claims a game of " + std::to_string(replay.result.ticks) + " ticks");
  }
  const std::uint64_t count = r.Fixed(4, "the header");
  // Every record takes a byte at least: a count beyond that is a lie.
  if (count > r.Left()) {
    Damaged("it claims " + std::to_string(count) + " records in " + std::to_string(r.Left()) +
            " bytes");
  }
  replay.records.reserve(count);
  std::uint64_t tick = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t word = r.Varint("a record");
    ReplayRecord record;
    const auto input = static_cast<std::uint8_t>(word & 0xF);
    if (input >= kReplayInputs) {
      Damaged("record " + std::to_string(i) + " is of no known kind");
    }
    // Summed in 64 bits and tested against the end each time round: a step is below 2^60 and the
    // sum so far fits 32 bits, so the addition can't overflow and the later cast loses nothing.
    tick += word >> 4;
    if (tick > replay.result.ticks) {
      Damaged("record " + std::to_string(i) + " comes after the game's end");
    }
    record.tick = static_cast<std::uint32_t>(tick);
    record.input = static_cast<ReplayInput>(input);
    if (record.input == ReplayInput::Check) {
      record.check = static_cast<std::uint32_t>(r.Fixed(4, "a record"));
    }
    replay.records.push_back(record);
  }
  if (r.Left() != 0) {
    Damaged(std::to_string(r.Left()) + " bytes follow its last record");
  }
  return replay;
}

}  // namespace veldran
