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

// The last draws a test's source handed out, a piece's worth, so that those
// given back come again, in their order.
class DrawsGivenBack {
 public:
  // `draw` once nothing given back is left to hand out again.
  template <typename Draw>
  std::uint8_t Next(Draw draw) {
    std::uint8_t index = 0;
    if (again_.empty()) {
      index = draw();
    } else {
      index = again_.back();
      again_.pop_back();
    }
    recent_.push_back(index);
    if (recent_.size() > 3) {
      recent_.erase(recent_.begin());
    }
    return index;
  }
  void GiveBack(int draws) {
    for (; draws > 0 && !recent_.empty(); --draws) {
      again_.push_back(recent_.back());
      recent_.pop_back();
    }
  }

 private:
  std::vector<std::uint8_t> recent_;
  std::vector<std::uint8_t> again_;  // the next to hand out at the back
};

// The draw indices that deal these digits (a piece draws bottom, middle,
// top). Throws std::invalid_argument for a digit no piece carries.
std::vector<std::uint8_t> DigitIndices(std::initializer_list<int> digits);

// A real generator with a fixed seed, for statistics and whole random games.
class RepeatableRandom final : public RandomSource {
 public:
  explicit RepeatableRandom(std::uint32_t seed) : engine_(seed) {}
  std::uint8_t DrawDigitIndex() override {
    return kept_.Next([this] { return static_cast<std::uint8_t>(digit_(engine_)); });
  }
  void GiveBack(int draws) override { kept_.GiveBack(draws); }
  // A whole number from 0 to count - 1 from the same stream, for whatever a
  // scripted player decides by chance.
  int Below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(engine_); }

 private:
  std::mt19937 engine_;
  std::uniform_int_distribution<int> digit_{0, 9};
  DrawsGivenBack kept_;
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
  void GiveBack(int draws) override;
  // Draws since the last Script.
  std::size_t draws() const { return draws_; }

 private:
  std::vector<std::uint8_t> script_;
  std::size_t next_ = 0;
  std::size_t draws_ = 0;
  RandomSource* then_ = nullptr;
  DrawsGivenBack kept_;
};

}  // namespace veldran::test
