// Sources of chance for tests, benchmarks and tools: dealt from a script, so a
// test knows every piece that comes, or from a fixed seed, so a long run of
// pieces is the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine_ports.h"

namespace veldran::test {

// The draw indices that deal these digits (a piece draws bottom, middle,
// top). Throws std::invalid_argument for a digit no piece carries.
std::vector<std::uint8_t> DigitIndices(std::initializer_list<int> digits);

// A real generator with a fixed seed, for statistics and whole random games.
class RepeatableRandom final : public RandomSource {
 public:
  explicit RepeatableRandom(std::uint32_t seed) : engine_(seed) {}
  std::uint8_t DrawDigitIndex() override { return static_cast<std::uint8_t>(digit_(engine_)); }
  // A whole number from 0 to count - 1 from the same stream, for whatever a
  // scripted player decides by chance.
  int Below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(engine_); }

 private:
  std::mt19937 engine_;
  std::uniform_int_distribution<int> digit_{0, 9};
};

// Hands out the scripted draw indices in order. Once they run out it repeats
// the last one (0 if none was ever scripted), or, when it was given one, lets
// `then` draw instead.
class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(RandomSource& then) : then_(&then) {}

  // Replaces whatever was left of the script and restarts the draw count.
  void Script(std::vector<std::uint8_t> indices);
  // Adds one piece to the script by the digits it shows, bottom first.
  void Deal(std::initializer_list<int> digits);

  std::uint8_t DrawDigitIndex() override;
  // Draws since the last Script.
  std::size_t draws() const { return draws_; }

 private:
  std::vector<std::uint8_t> script_;
  std::size_t next_ = 0;
  std::size_t draws_ = 0;
  RandomSource* then_ = nullptr;
};

}  // namespace veldran::test
