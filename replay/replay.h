// A recorded game: the dice it was dealt from, every input that changed it
// with the tick it came after, fingerprints of the field on the way, and the
// result. docs/replay-format.md describes the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {

// The layout of the file: 1 the first, 2 with the game's start (the high
// score it had to beat, the controls it was played with). A replay that
// needs nothing of 2 is written as 1, byte for byte as before.
inline constexpr std::uint8_t kReplayFormatVersion = 2;
// The rules a game was played by. Raised with any change to the engine or
// the window that can change a game's outcome: a replay is played only by
// the rules it was recorded under, never silently to another end.
inline constexpr std::uint8_t kReplayRulesVersion = 1;
// A ten-minute game of busy play takes a few kilobytes.
inline constexpr std::size_t kReplayFileLimit = 4 * 1024 * 1024;
// Longer than any game anyone plays: a day of ticks.
inline constexpr std::uint32_t kReplayTickLimit = 24 * 60 * 60 * 20;
// A fingerprint of the field is recorded after every this many ticks.
inline constexpr std::uint32_t kReplayCheckEvery = 100;

enum class ReplayMode : std::uint8_t {
  Endless = 0,
  TenMinutes = 1,
};

// What happened, in the order it happened, between two ticks.
enum class ReplayInput : std::uint8_t {
  NoActionKey = 0,  // a key of no action pressed with none held
  Left = 1,         // an action's key (or pad input) pressed with none held
  Down = 2,
  Right = 3,
  Rotate = 4,
  Down2 = 5,
  Release = 6,    // the held key (or pad input) let go
  FocusLost = 7,  // the window lost the focus
  Pause = 8,
  Resume = 9,
  Deadline = 10,  // the ten-minute deadline has passed from here on
  Check = 11,     // the field's fingerprint after the tick
};
inline constexpr std::uint8_t kReplayInputs = 12;

struct ReplayRecord {
  std::uint32_t tick = 0;  // the ticks the game had run when it happened
  ReplayInput input = ReplayInput::NoActionKey;
  std::uint32_t check = 0;  // Check only
  bool operator==(const ReplayRecord&) const = default;
};

struct ReplayResult {
  bool finished = false;    // played to its end, not left by closing the window
  std::int32_t score = 0;   // in score units, as the field holds it
  std::int32_t blocks = 0;  // blocks erased
  std::uint32_t ticks = 0;  // the ticks the game ran
  bool operator==(const ReplayResult&) const = default;
};

// How a held Left, Right or Down repeats, and whether a press acts while
// another action is held. The defaults are the game's own controls; a
// replay of format 1 was played with them.
struct ReplayControls {
  std::uint8_t repeatDelayTicks = 4;     // a press to its first repeat, 0 to 10
  std::uint8_t repeatIntervalTicks = 1;  // between repeats, 0 (at once to the wall) to 4
  bool keyRollover = false;
  bool operator==(const ReplayControls&) const = default;
};
inline constexpr std::uint8_t kReplayRepeatDelayLimit = 10;
inline constexpr std::uint8_t kReplayRepeatIntervalLimit = 4;

// What the game began with besides its dice.
struct ReplayStart {
  // The mode's high score as the game began, in score units; none in a
  // replay of format 1.
  std::optional<std::int32_t> highScore;
  ReplayControls controls;
  bool operator==(const ReplayStart&) const = default;
};

struct Replay {
  std::string gameVersion;
  ReplayMode mode = ReplayMode::Endless;
  std::uint64_t seed = 0;  // the dice's state when the game began
  ReplayStart start;
  std::vector<ReplayRecord> records;
  ReplayResult result;
  bool operator==(const Replay&) const = default;
};

// A file that cannot be used; what() says why, to follow the file's name.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string EncodeReplay(const Replay& replay);
// Throws ReplayError for anything but a whole, undamaged replay of a format
// and rules this game plays.
Replay DecodeReplay(std::string_view bytes);

// CRC-32 as zlib and PNG compute it: what the file ends with.
std::uint32_t ReplayChecksum(std::string_view bytes);

// "endless" or "ten-minute".
std::string_view ReplayModeName(ReplayMode mode);

}  // namespace veldran
