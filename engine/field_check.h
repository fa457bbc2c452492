// Consistency check of a play field: the rules every engine operation must
// leave intact. Tests call it after each move; debug builds assert it on the
// way out of Advance, MoveBlock and RotateBlock.
#pragma once

#include <string>

#include "pzl_field.h"

namespace veldran {

// "" when the field is consistent, else a message naming the broken rule.
std::string CheckField(const TPzlField& field);

// Asserts CheckField when the scope is left, by whichever return. Advance has
// several exits, and one guard covers them all.
class FieldCheckOnExit {
 public:
  explicit FieldCheckOnExit(const TPzlField& field) : field_(field) {}
  ~FieldCheckOnExit();
  FieldCheckOnExit(const FieldCheckOnExit&) = delete;
  FieldCheckOnExit& operator=(const FieldCheckOnExit&) = delete;

 private:
  const TPzlField& field_;
};

}  // namespace veldran
