#pragma once
// Tells a slow wait from a stuck one. A test waits for the system under test
// as long as something it watches keeps changing (events received, a thread
// asleep, a child's CPU time); it gives up only when the watched value has
// stayed the same for the stall bound. On a machine whose cores are busy with
// other work a wait takes longer, yet still moves, so it is not cut off by a
// fixed total time; a system that has stopped still fails, naming how far it
// got. Free of the test framework: the provider's test clock and forked
// test children use it too (ProgressWait.h is the waits of the tests).

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace testsupport {

// How long a watched value may stand still before a wait gives up: long
// beside anything the tests wait for on a quiet machine (milliseconds), and
// beside what a machine with every core busy stretches that to.
inline constexpr std::chrono::milliseconds kStallBound{30000};

class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // `progress` names what the watched value counts ("indications
  // received"), so that a wait that gives up says what it watched.
  explicit StallWatch(std::string progress, std::chrono::milliseconds bound = kStallBound,
                      std::function<Clock::time_point()> now = &Clock::now)
      : progress_(std::move(progress)), bound_(bound), now_(std::move(now)), started_(now_()), lastChange_(started_) {}

  // Notes the watched value; true once it has not changed for the bound.
  template <typename Value>
  bool stalled(const Value& value) {
    std::ostringstream text;
    text << value;
    const Clock::time_point now = now_();
    if (!seen_ || text.str() != last_) {
      seen_ = true;
      last_ = text.str();
      lastChange_ = now;
      return false;
    }
    return now - lastChange_ >= bound_;
  }

  // "<condition>: gave up after M ms; progress counted: <progress>; last
  // seen: <value>, unchanged for N ms (stall bound B ms)".
  std::string report(const std::string& condition) const {
    const auto ms = [](Clock::duration d) {
      return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    const Clock::time_point now = now_();
    return condition + ": gave up after " + ms(now - started_) + " ms; progress counted: " + progress_ +
           "; last seen: " + (seen_ ? last_ : std::string("nothing")) + ", unchanged for " + ms(now - lastChange_) +
           " ms (stall bound " + ms(bound_) + " ms)";
  }

 private:
  const std::string progress_;
  const std::chrono::milliseconds bound_;
  const std::function<Clock::time_point()> now_;
  const Clock::time_point started_;
  Clock::time_point lastChange_;
  bool seen_ = false;
  std::string last_;
};

}  // namespace testsupport
