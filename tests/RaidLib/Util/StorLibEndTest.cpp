// The library's end at the process's exit, with a thread of the program
// still inside the library: the state it is in stays until it is done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorLibInit.h"
#include "support/ChildOutcome.h"
#include "support/ProgressWait.h"

using namespace STORLIB_NS;

namespace {

enum ChildExit { kClean = 0, kNeverInside = 20, kNeverDone };

// When the thread is in its traced call, relative to the library's end.
enum class TracedCall { BegunBefore, BegunAfter };

std::atomic<bool> inside{false};
std::atomic<bool> letGo{false};
std::atomic<bool> done{false};

void traceOneCall() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "LeftInTheLibrary()");
  QelTracePrintf("working");
  inside = true;
  while (!letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  QelErrorPrintf(__FILE__, __LINE__, "still working");
}

// Runs in exit() after the library's start-up object is destroyed: the
// thread goes on (or begins its call) and must find nothing freed.
void letTheThreadGoOn() {
  letGo = true;
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the thread's traced call ended", [] { return done.load(); }, [] { return done.load(); })))
    _exit(kNeverDone);
}

[[noreturn]] void exitWithAThreadInTheLibrary(TracedCall call) {
  StorDebugResetRegistry();
  StorLibInit::isInstance = false;  // this child's own start-up
  // Registered before the start-up object, so run after it is destroyed.
  std::atexit(letTheThreadGoOn);
  static StorLibInit startUp;
  std::thread([call] {
    if (call == TracedCall::BegunAfter) {
      inside = true;
      while (!letGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    traceOneCall();
    done = true;
  }).detach();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the thread inside", [] { return inside.load(); }, [] { return inside.load(); })))
    std::exit(kNeverInside);
  std::exit(kClean);
}

// A thread the program did not wait for is in a traced library call when
// the process ends (or begins one while it ends): the library's end leaves
// the trace state it uses in place, and the process ends clean under the
// sanitizers (nothing read after it was freed, nothing leaked).
TEST(StorLibEnd, AThreadInATracedCallWhileTheProcessEndsFindsItsStateInPlace) {
  for (const TracedCall call : {TracedCall::BegunBefore, TracedCall::BegunAfter}) {
    SCOPED_TRACE(call == TracedCall::BegunBefore ? "begun before exit()" : "begun after the library's end");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) exitWithAThreadInTheLibrary(call);
    ASSERT_GT(child, 0);
    EXPECT_EQ(testsupport::childOutcome(child), "");
  }
}

}  // namespace
