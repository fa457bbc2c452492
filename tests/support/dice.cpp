// Scripted and seeded dice.
#include "dice.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "pzl_field.h"

namespace veldran::test {

// The search stops at the first match, so a digit that stands in the table more than once gets its
// lowest index.
std::vector<std::uint8_t> DigitIndices(std::initializer_list<int> digits) {
  std::vector<std::uint8_t> indices;
  for (const int digit : digits) {
    const auto it = std::find(DigitTable.begin(), DigitTable.end(), digit);
    if (it == DigitTable.end()) {
      throw std::invalid_argument("no piece ever carries a " + std::to_string(digit));
    }
    indices.push_back(static_cast<std::uint8_t>(it - DigitTable.begin()));
  }
  return indices;
}

// Draws given back earlier are dropped too, or they would come out ahead of the new script.
void ScriptedRandom::Script(std::vector<std::uint8_t> indices) {
  script_ = std::move(indices);
  next_ = 0;
  draws_ = 0;
  kept_ = {};
}

// `next_` stays put, so pieces can be added mid-game, even after the script has run out.
void ScriptedRandom::Deal(std::initializer_list<int> digits) {
  const std::vector<std::uint8_t> indices = DigitIndices(digits);
  script_.insert(script_.end(), indices.begin(), indices.end());
}

std::uint8_t ScriptedRandom::DrawDigitIndex() {
  ++draws_;
  // Runs only when no given-back draw is waiting, so a repeated draw leaves `next_` alone.
  return kept_.Next([this]() -> std::uint8_t {
    if (next_ < script_.size()) {
      return script_[next_++];
    }
    if (then_ != nullptr) {
      return then_->DrawDigitIndex();
    }
    return script_.empty() ? 0 : script_.back();
  });
}

void ScriptedRandom::GiveBack(int draws) {
  // Capped so the unsigned count cannot wrap: 3 given back after 1 draw counts as 1.
  const std::size_t back = std::min(static_cast<std::size_t>(draws), draws_);
  draws_ -= back;
  kept_.GiveBack(static_cast<int>(back));
}

}  // namespace veldran::test
