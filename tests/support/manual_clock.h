// A clock that moves only when the test moves it, so deadlines are exact and
// nothing ever sleeps.
#pragma once

#include "engine_ports.h"

namespace veldran::test {

class ManualClock final : public Clock {
 public:
  // An arbitrary day and a quarter: the engine and the window only ever
  // compare times or take differences of them.
  static constexpr double kStartDay = 45000.25;

  double Now() const override { return days_; }
  void Set(double days) { days_ = days; }
  void AddSeconds(double seconds) { days_ += seconds / 86400.0; }

 private:
  double days_ = kStartDay;
};

}  // namespace veldran::test
