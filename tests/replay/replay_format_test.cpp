// The replay file: what it reads back, every way one can be damaged, and its
// size; and the cursor that hands its records back in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "replay.h"
#include "replay_cursor.h"

namespace veldran::test {
namespace {

std::string ErrorOf(std::string_view bytes) {
  try {
    DecodeReplay(bytes);
  } catch (const ReplayError& e) {
    return e.what();
  }
  return "(read)";
}

Replay Sample() {
  Replay replay;
  replay.gameVersion = "0.14";
  replay.mode = ReplayMode::TenMinutes;
  replay.seed = 0x0123456789ABCDEFu;
  replay.records = {{0, ReplayInput::Release, 0},     {11, ReplayInput::Left, 0},
                    {11, ReplayInput::Release, 0},    {100, ReplayInput::Check, 0xDEADBEEF},
                    {4000, ReplayInput::Pause, 0},    {4000, ReplayInput::Resume, 0},
                    {12000, ReplayInput::Deadline, 0}};
  replay.result = {true, 123, 45, 12001};
  return replay;
}

// The CRC-32 at the end made right again after a deliberate change, so the
// change itself is what the reader meets.
std::string Resealed(const std::string& bytes) {
  const std::string body = bytes.substr(0, bytes.size() - 4);
  const std::uint32_t crc = ReplayChecksum(body);
  std::string sealed = body;
  for (int i = 0; i < 4; ++i) {
    sealed += static_cast<char>(crc >> (8 * i));
  }
  return sealed;
}

TEST(ReplayFileTest, EncodesAndDecodesToTheSameReplay) {
  const Replay replay = Sample();
  const std::string bytes = EncodeReplay(replay);
  EXPECT_EQ(bytes.substr(0, 10), std::string("VRPL\r\n\x1A\n\x01\x01", 10));
  EXPECT_EQ(DecodeReplay(bytes), replay);
  EXPECT_LT(bytes.size(), 80u) << "a few bytes a record";

  Replay empty;
  empty.gameVersion = "0.14";
  EXPECT_EQ(DecodeReplay(EncodeReplay(empty)), empty);

  // The checksum is the common CRC-32: its published check value.
  EXPECT_EQ(ReplayChecksum("123456789"), 0xCBF43926u);
}

TEST(ReplayFileTest, WhatCannotBeUsedIsRefusedWithItsReason) {
  const std::string good = EncodeReplay(Sample());
  std::string newer = good;
  newer[8] = 3;
  std::string oldRules = good;
  oldRules[9] = 0;
  // A replay whose one record is the last byte before the checksum, and that
  // record written in ten bytes: the 64 bits a number can hold, and one more.
  Replay one = Sample();
  one.records = {{1, ReplayInput::Left, 0}};
  const std::string single = EncodeReplay(one);
  const auto withRecord = [&](std::string_view varint) {
    std::string bytes = single.substr(0, single.size() - 5);
    bytes += varint;
    return Resealed(bytes + "0000");
  };
  const std::string bit64("\x91\x80\x80\x80\x80\x80\x80\x80\x80\x01", 10);
  const std::string bit65("\x90\x80\x80\x80\x80\x80\x80\x80\x80\x7e", 10);
  ASSERT_EQ(single[single.size() - 5], '\x11');
  ASSERT_EQ(ErrorOf(withRecord("\x11")), "(read)");
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "it is empty"},
      {"a picture", "BM\x36\x00\x00\x00 a bitmap, not a replay", "it is not a VELDRAN replay"},
      {"text", "VELDRAN replay, honest\n", "it is not a VELDRAN replay"},
      {"the magic alone", good.substr(0, 8), "ends in the middle of the header"},
      {"cut short", good.substr(0, good.size() - 7), "checksum does not match"},
      {"one byte changed",
       [&] {
         std::string b = good;
         b[30] ^= 0x10;
         return b;
       }(),
       "checksum does not match"},
      {"a newer format", newer, "newer VELDRAN (replay format 3; this game reads format 2)"},
      {"other rules", Resealed(oldRules),
       "recorded under the rules of version 0, and this game plays rules version 1"},
      {"huge", good + std::string(kReplayFileLimit, '\0'), "more than the"},
      {"bytes after the records", Resealed(good + "xxxx"), "bytes follow its last record"},
      {"a record of 64 bits", withRecord(bit64), "record 0 comes after the game's end"},
      {"a record of more than 64 bits", withRecord(bit65), "a record is too long a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = ErrorOf(c.bytes);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// What a game began with is kept when there is any, and a replay without it
// is written in the first format, as it always was.
TEST(ReplayFileTest, TheStartIsKeptInTheSecondFormat) {
  const struct {
    const char* name;
    ReplayStart start;
    char format;
  } cases[] = {
      {"nothing but the dice", {}, 1},   {"a high score", {123456, {}}, 2},
      {"no high score yet", {0, {}}, 2}, {"the controls changed", {std::nullopt, {0, 0, true}}, 2},
      {"both", {-1, {10, 4, false}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay replay = Sample();
    replay.start = c.start;
    const std::string bytes = EncodeReplay(replay);
    EXPECT_EQ(bytes[8], c.format);
    EXPECT_EQ(DecodeReplay(bytes), replay);
  }
  Replay wild = Sample();
  wild.start.controls.repeatDelayTicks = kReplayRepeatDelayLimit + 1;
  EXPECT_NE(ErrorOf(EncodeReplay(wild)).find("controls are out of range"), std::string::npos);
}

// Every way of cutting or spoiling a byte is refused, never read past its end.
TEST(ReplayFileTest, NoPrefixAndNoSingleChangedByteIsTaken) {
  Replay second = Sample();
  second.start = {4321, {2, 0, true}};
  for (const std::string& good : {EncodeReplay(Sample()), EncodeReplay(second)}) {
    for (std::size_t length = 0; length < good.size(); ++length) {
      EXPECT_NE(ErrorOf(good.substr(0, length)), "(read)") << length;
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (const int bit : {0x01, 0x80}) {
        std::string spoiled = good;
        spoiled[at] = static_cast<char>(spoiled[at] ^ bit);
        EXPECT_NE(ErrorOf(spoiled), "(read)") << "byte " << at << " bit " << bit;
        // Even resealed, a spoiled header or record is read to a sane end.
        try {
          DecodeReplay(Resealed(spoiled));
        } catch (const ReplayError&) {
        }
      }
    }
  }
}

// Ten minutes of busy play, an input every other tick, fit in 16 KB.
TEST(ReplayFileTest, TenMinutesOfBusyPlayFitInSixteenKilobytes) {
  Replay replay = Sample();
  replay.records.clear();
  constexpr ReplayInput kInputs[] = {ReplayInput::Left, ReplayInput::Release, ReplayInput::Rotate,
                                     ReplayInput::Release, ReplayInput::Down2};
  for (std::uint32_t tick = 0; tick <= 12000; ++tick) {
    if (tick % 2 == 0) {
      replay.records.push_back({tick, kInputs[tick / 2 % 5], 0});
    }
    if (tick % kReplayCheckEvery == 0 && tick > 0) {
      replay.records.push_back({tick, ReplayInput::Check, 0x12345678});
    }
  }
  EXPECT_LT(EncodeReplay(replay).size(), 16u * 1024);
}

// Each record once, those of a tick before that tick runs, in their order.
TEST(ReplayCursorTest, HandsBackTheRecordsDueBeforeEachTick) {
  const std::vector<ReplayRecord> records = {{0, ReplayInput::Rotate, 0},
                                             {0, ReplayInput::Release, 0},
                                             {3, ReplayInput::Left, 0},
                                             {7, ReplayInput::Release, 0}};
  ReplayCursor cursor(records);
  const struct {
    std::uint32_t ticks;
    std::size_t due;
    std::size_t first;
  } cases[] = {{0, 2, 0}, {0, 0, 2}, {1, 0, 2}, {5, 1, 2}, {6, 0, 3}, {9, 1, 3}, {10, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ticks);
    const auto due = cursor.DueAt(c.ticks);
    ASSERT_EQ(due.size(), c.due);
    if (c.due > 0) {
      EXPECT_EQ(&due.front(), &records[c.first]);
    }
  }
  EXPECT_TRUE(cursor.Done());
}

}  // namespace
}  // namespace veldran::test
