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
#include "RaidLib/Util/StorLib.h"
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

// --- library objects made and ended across the library's end ---------------

// A library object of the program's own, as an application makes one for
// each session with its controllers: its making and its end register with
// the debug-log sets under the library's lock.
class SessionLibrary : public StorLib {
 public:
  SessionLibrary() : StorLib(STORLIB_ZELT) {}
  System* newSystem() override { return nullptr; }
};

constexpr int kSessionThreads = 4;
constexpr long kSessionsEachSide = 200;

std::atomic<long> sessions{0};
std::atomic<bool> stopSessions{false};
std::atomic<int> sessionThreadsDone{0};

// Runs in exit() after the library's end: the threads go on making and
// ending sessions a while, then stop; none may be stuck on what the end
// freed.
void letTheSessionsGoOn() {
  const long atTheEnd = sessions.load();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "sessions after the library's end", [&] { return sessions.load() >= atTheEnd + kSessionsEachSide; },
          [] { return sessions.load(); })))
    _exit(kNeverDone);
  stopSessions = true;
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the session threads ended", [] { return sessionThreadsDone.load() == kSessionThreads; },
          [] { return sessions.load(); })))
    _exit(kNeverDone);
}

[[noreturn]] void exitWhileThreadsOpenSessions() {
  StorDebugResetRegistry();
  StorLibInit::isInstance = false;  // this child's own start-up
  std::atexit(letTheSessionsGoOn);
  static StorLibInit startUp;
  for (int i = 0; i < kSessionThreads; ++i) {
    std::thread([] {
      while (!stopSessions.load()) {
        SessionLibrary session;
        ++sessions;
      }
      ++sessionThreadsDone;
    }).detach();
  }
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "sessions made", [] { return sessions.load() >= kSessionsEachSide; }, [] { return sessions.load(); })))
    std::exit(kNeverInside);
  std::exit(kClean);
}

// Threads the program did not wait for keep making and ending library
// objects while the process ends: the library's end frees nothing they are
// registering with (its lock above all), however their calls fall beside
// it; each child's threads go on after the end and stop. The calls meet the
// end's narrow window in some of the children only, so there are several.
TEST(StorLibEnd, LibraryObjectsMadeAndEndedWhileTheProcessEndsFindTheirStateInPlace) {
  constexpr int kChildren = 20;
  int clean = 0;
  for (int child = 0; child < kChildren; ++child) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) exitWhileThreadsOpenSessions();
    ASSERT_GT(pid, 0);
    const std::string outcome = testsupport::childOutcome(pid);
    EXPECT_EQ(outcome, "") << "child " << child;
    clean += outcome.empty() ? 1 : 0;
  }
  std::printf("  %d of %d children clean\n", clean, kChildren);
}

}  // namespace
