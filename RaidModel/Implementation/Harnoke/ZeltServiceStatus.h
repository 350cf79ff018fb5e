#pragma once
// Asks the tiering service's script for its status.

#include <cstdint>
#include <functional>
#include <utility>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// How long the service script has to answer "status". Every caller gives a
// script up after it: a hung script would otherwise hold up its caller (a
// provider's poll, a brannet report) for as long as it hangs.
constexpr uint64_t kServiceScriptBoundMs = 5000;

// The bound of one run of the script, read on the caller's clock (each
// module has its own clock seam) from the moment it is made.
class ServiceScriptBound {
 public:
  explicit ServiceScriptBound(std::function<uint64_t()> monotonicMs)
      : monotonicMs_(std::move(monotonicMs)), startedMs_(monotonicMs_()) {}
  bool ranOut() const { return elapsedMs() >= kServiceScriptBoundMs; }
  uint64_t elapsedMs() const { return monotonicMs_() - startedMs_; }

 private:
  std::function<uint64_t()> monotonicMs_;
  uint64_t startedMs_;
};

// Runs the service script (under the path root) with the one argument
// "status", without a shell and with its output discarded, and answers
// whether it exited with status 0. A missing script means not running.
// `abandon`, when given, is asked while the script runs: once it answers
// true, the script and whatever it started are killed and the answer is
// false, so a caller that must stop never waits for a hung script.
// The script runs in a process group of its own. From the first run on,
// SIGINT, SIGTERM and SIGHUP to the process first kill the groups of the
// scripts that run at that moment, then act as they did before (the handler
// that was installed, or the default that ends the process), so neither
// brannet nor a provider's host leaves a hung script behind when it is
// stopped or its terminal hangs up. A handler the host installs later is
// wrapped in turn when the next script starts; a signal the process
// ignores stays ignored.
bool serviceScriptAnswersRunning(const std::function<bool()>& abandon = {});

STOR_NAMESPACE_END
