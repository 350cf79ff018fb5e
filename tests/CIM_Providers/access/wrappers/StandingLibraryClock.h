#pragma once
// The storage library's wall clock held at one instant for a scope (the
// library's own clock seam, which this program's framework build does not
// reach); the clock in use before comes back at the end.

#include <ctime>
#include <memory>

namespace accesstest {

class StandingLibraryClock {
 public:
  StandingLibraryClock(time_t seconds, unsigned milliseconds);
  ~StandingLibraryClock();
  StandingLibraryClock(const StandingLibraryClock&) = delete;
  StandingLibraryClock& operator=(const StandingLibraryClock&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace accesstest
