// The tiering provider's start and stop never wait without a bound: a slow
// policy-engine service script at the start, a hung one with an identity
// request inside at the last cleanup, and a delivery the object manager
// holds when the process ends. Outcomes are checked by progress and by the
// provider's log, never by time; the times are printed for the record.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "sim/cmpi/SimIndicationRequests.h"
#include "tests/support/ChildOutcome.h"
#include "tests/support/ChildSanitizerReports.h"
#include "tests/support/TempDir.h"
#include "tests/support/ProcessState.h"

namespace ostrimartest {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

using testsupport::processState;

// The policy engine's service script under the provider's root: each run
// appends its process id to a file, then sleeps `seconds`.
class ServiceScript {
 public:
  ServiceScript(const std::string& root, int seconds) : runs_(root + "/etc/script-runs") {
    makeDirs(root, "/etc/init.d");
    const std::string script = root + "/etc/init.d/kyv_wem_service";
    std::ofstream(script) << "#!/bin/sh\necho $$ >> \"" << runs_ << "\"\nexec sleep " << seconds << "\n";
    chmod(script.c_str(), 0700);
  }
  // Ends every run still there, so that a provider that waits for one
  // without a bound goes on and the test can report it.
  ~ServiceScript() { endRuns(); }
  std::vector<pid_t> runs() const {
    std::vector<pid_t> out;
    for (const std::string& line : fileLines(runs_)) out.push_back(static_cast<pid_t>(std::stol(line)));
    return out;
  }
  size_t stillRunning() const {
    size_t running = 0;
    for (pid_t run : runs()) running += processState(run) != "gone" ? 1 : 0;
    return running;
  }
  bool anyRunning() const { return stillRunning() != 0; }
  // The runs started so far have ended; those still there are the wait's
  // progress.
  ::testing::AssertionResult runsEnded() const {
    return eventually(
        {"every run of the script ended", "runs still there"}, [&] { return !anyRunning(); },
        [&] { return stillRunning(); });
  }
  // Waits until a run of the script is a child of the given thread of this
  // process: the kernel lists a thread's children under the thread that
  // started them, so the run a request started is told from the listener's.
  ::testing::AssertionResult runStartedBy(const std::atomic<pid_t>& thread) const {
    return eventually(
        {"a run of the script started by the request's thread", "runs started"},
        [&] { return thread.load() != 0 && startedBy(thread.load()); }, [&] { return runs().size(); });
  }
  ::testing::AssertionResult runsStarted(size_t count) const {
    return eventually(
        {std::to_string(count) + " runs of the script started", "runs started"}, [&] { return runs().size() >= count; },
        [&] { return runs().size(); });
  }
  bool startedBy(pid_t thread) const {
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    const std::vector<pid_t> started = runs();
    for (pid_t child; children >> child;) {
      if (std::find(started.begin(), started.end(), child) != started.end()) return true;
    }
    return false;
  }
  void endRuns() const {
    for (pid_t run : runs()) kill(run, SIGKILL);
  }

 private:
  std::string runs_;
};

CMPIStatus enumerate(LoadedOstrimar& p, const char* className, SimResult*& result) {
  result = p.broker.newResult();
  return p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &result->face,
                                            p.broker.newPath(kNs, className), nullptr);
}

// A 4-second script: the factories return while it still runs, and the
// first pool enumeration answers.
TEST(OstrimarStopBounds, ASlowServiceScriptHoldsUpNoStart) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded());
  ServiceScript script(p.root(), 4);
  std::atomic<bool> started{false};
  const Clock::time_point begin = Clock::now();
  std::thread start([&] {
    p.createAll();
    started = true;
  });
  const bool returned = eventually([&] { return started.load(); });
  const long long factoriesMs = msSince(begin);
  if (!returned) script.endRuns();
  start.join();
  ASSERT_TRUE(returned);
  // The listener reads the engine's state in the background: its run of the
  // script is still there after the start returned.
  ASSERT_TRUE(script.runsStarted(1));
  EXPECT_TRUE(script.anyRunning());
  SimResult* pools = nullptr;
  const Clock::time_point asked = Clock::now();
  EXPECT_EQ(enumerate(p, "TVX_VirtualPool", pools).rc, CMPI_RC_OK);
  EXPECT_EQ(pools->ofKind("instance").size(), 1u);
  printf("  factories returned after %lld ms, the first pool enumeration answered after %lld ms more\n",
         factoriesMs, msSince(asked));
  p.broker.endCall();
  p.cleanUpEveryMI();
  // The stop ended the script's run.
  EXPECT_TRUE(script.runsEnded());
}

// A hung script with an identity enumeration inside it at the last cleanup:
// the teardown ends the script, the request answers, the cleanup waits for
// no bound, and a later request is refused.
TEST(OstrimarStopBounds, AnIdentityRequestOnAHungScriptEndsAtTheLastCleanup) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded());
  ServiceScript script(p.root(), 600);
  p.createAll();
  // The request's bound on the script and the teardown's bounds on the
  // request are the outcome here. On the fast clock the listener's polls
  // would run them out in a few milliseconds, while the request works.
  RealPace realPace;
  std::atomic<bool> answered{false};
  CMPIStatus identityStatus{CMPI_RC_ERR_FAILED, nullptr};
  std::string identityMessage;
  std::atomic<pid_t> identityThread{0};
  std::thread identity([&] {
    identityThread = gettid();
    SimResult* result = nullptr;
    identityStatus = enumerate(p, "TVX_VandrellProIdentity", result);
    identityMessage = messageOf(identityStatus);
    answered = true;
  });
  // Inside: the request's own run of the script (the listener's runs beside
  // it come and go on the provider's clock).
  const bool inside = script.runStartedBy(identityThread);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(answered.load());
  const Clock::time_point cleanupBegan = Clock::now();
  p.cleanUpEveryMI();
  const long long cleanupMs = msSince(cleanupBegan);
  // The teardown ends the script's runs, and the request inside one answers.
  const bool ended = eventually(
      {"the identity request answered", "runs of the script still there"}, [&] { return answered.load(); },
      [&] { return script.stillRunning(); });
  const long long requestMs = msSince(cleanupBegan);
  if (!ended) script.endRuns();
  identity.join();
  ASSERT_TRUE(inside && ended);
  printf("  the last cleanup returned after %lld ms, the identity request %lld ms after it began\n", cleanupMs,
         requestMs);
  EXPECT_EQ(identityStatus.rc, CMPI_RC_OK) << identityMessage;
  EXPECT_TRUE(script.runsEnded());
  const std::string given = "The provider stops: the policy engine's service script, running for ";
  int lines = 0;
  for (const std::string& line : fileLines(p.log())) lines += line.find(given) != std::string::npos ? 1 : 0;
  EXPECT_GE(lines, 1);
  // The teardown did not wait its bound out for the request.
  for (const std::string& line : fileLines(p.log())) EXPECT_EQ(line.find("Requests still inside after"), std::string::npos);
  SimResult* later = nullptr;
  EXPECT_NE(enumerate(p, "TVX_VandrellProIdentity", later).rc, CMPI_RC_OK);
  p.broker.endCall();
}

// The same with the object manager holding the identity request's class
// look-up (the new instance for its answer) once the script has ended, as
// sfcb holds it while it stops: the cleanup leaves the request to the
// process's end after the gate's short bound and says so, the provider's
// own threads have ended when it returns, a later request is refused, and
// the request, let go, ends with a failure and frees the provider on its way
// out.
TEST(OstrimarStopBounds, AnIdentityRequestHeldInAClassLookUpIsLeftAtTheLastCleanup) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded());
  ServiceScript script(p.root(), 600);
  const std::set<pid_t> before = testsupport::processThreads();
  p.createAll();
  std::set<pid_t> ours;
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0) ours.insert(thread);
  }
  p.broker.hold("newInstance");
  // The bounds of the request and of the teardown on the provider's clock,
  // as in the case above; here the short one for a request held in an
  // up-call is waited out in real time.
  RealPace realPace;
  std::atomic<bool> answered{false};
  CMPIStatus identityStatus{CMPI_RC_OK, nullptr};
  std::string identityMessage;
  std::atomic<pid_t> identityThread{0};
  std::thread identity([&] {
    identityThread = gettid();
    SimResult* result = nullptr;
    identityStatus = enumerate(p, "TVX_VandrellProIdentity", result);
    identityMessage = messageOf(identityStatus);
    p.broker.endCall();
    answered = true;
  });
  const bool inside = script.runStartedBy(identityThread);
  const Clock::time_point cleanupBegan = Clock::now();
  if (inside) p.cleanUpEveryMI();
  const long long cleanupMs = msSince(cleanupBegan);
  const bool held = p.broker.awaitHeld("newInstance", 1, std::chrono::milliseconds(0));
  const bool providerThreadsEnded = eventually(
      {"the provider's threads gone", "the provider's threads alive"},
      [&] { return testsupport::threadsAlive(ours) == 0; }, [&] { return testsupport::threadsAlive(ours); });
  SimResult* later = nullptr;
  const CMPIrc laterRc = inside ? enumerate(p, "TVX_VandrellProIdentity", later).rc : CMPI_RC_OK;
  p.broker.endCall();
  const bool stillHeld = !answered.load();
  p.broker.releaseHeld();
  const bool ended = eventually([&] { return answered.load(); });
  if (!ended) script.endRuns();
  identity.join();
  ASSERT_TRUE(inside && ended);
  printf("  the last cleanup returned after %lld ms with the identity request held in the class look-up\n",
         cleanupMs);
  EXPECT_TRUE(held);
  EXPECT_FALSE(ours.empty());
  EXPECT_TRUE(providerThreadsEnded);
  EXPECT_TRUE(stillHeld);
  EXPECT_NE(laterRc, CMPI_RC_OK);
  EXPECT_NE(identityStatus.rc, CMPI_RC_OK);
  EXPECT_NE(identityMessage.find("The provider stopped while the CIM server held the request in newInstance"),
            std::string::npos)
      << identityMessage;
  int left = 0;
  for (const std::string& line : fileLines(p.log())) {
    left += line.find("Requests held inside the CIM server's up-calls for 1000 ms: the teardown goes on") !=
                std::string::npos &&
            line.find("EnumInstances on thread") != std::string::npos &&
            line.find("(in the CIM server's newInstance for") != std::string::npos;
  }
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(script.runsEnded());
}

enum HeldResult { kHeldPassed = 0, kHeldNotLoaded = 10, kNotHeld, kNotDrained };

// In a child: a delivery the object manager holds at the last cleanup, then
// the process's end. The cleanup returns after the delivery drain, and the
// end leaves the held listener to itself instead of joining it.
[[noreturn]] void stopWithAHeldDelivery(int reportFd) {
  auto* p = new LoadedOstrimar();  // the process ends with it
  if (!p->host.loaded() || p->useSeams == nullptr) std::exit(kHeldNotLoaded);
  const std::string root = p->root();
  if (write(reportFd, root.c_str(), root.size()) != static_cast<ssize_t>(root.size())) std::exit(kHeldNotLoaded);
  close(reportFd);
  p->createAll();
  p->subscribe();
  p->broker.holdDeliveries();
  jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
  if (!p->broker.awaitHeldDeliveries(1, std::chrono::seconds(60))) std::exit(kNotHeld);
  p->cleanUpEveryMI();
  if (p->logLines("Indication deliveries still held by the CIM server after 2 seconds") != 1) std::exit(kNotDrained);
  std::exit(0);
}

TEST(OstrimarStopBounds, ADeliveryTheObjectManagerHoldsAtTheStopIsLeftToTheProcessEnd) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const Clock::time_point begin = Clock::now();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    stopWithAHeldDelivery(report[1]);
  }
  close(report[1]);
  char rootPath[512] = {};
  const ssize_t n = read(report[0], rootPath, sizeof rootPath - 1);
  close(report[0]);
  EXPECT_EQ(testsupport::childOutcome(child), "");
  printf("  the child with the held delivery ended %lld ms after its start\n", msSince(begin));
  ASSERT_GT(n, 0);
  const std::string root(rootPath, static_cast<size_t>(n));
  int left = 0;
  for (const std::string& line : fileLines(root + "/var/log/TVX.txt")) {
    left += line.find("The tiering event listener thread") != std::string::npos &&
            line.find("is held inside an indication delivery by the CIM server") != std::string::npos;
  }
  EXPECT_EQ(left, 1);
  const std::string remove = "rm -rf '" + root + "'";
  EXPECT_EQ(system(remove.c_str()), 0);
}

// --- the table of held deliveries -----------------------------------------

enum class HeldDelivery { Kept, LetGoAfterTheCleanup, LetGoDuringExit };
const char* nameOf(HeldDelivery held) {
  switch (held) {
    case HeldDelivery::Kept:
      return "kept";
    case HeldDelivery::LetGoAfterTheCleanup:
      return "let go after the cleanup";
    case HeldDelivery::LetGoDuringExit:
      return "let go during exit()";
  }
  return "?";
}

enum TableResult { kTablePassed = 0, kTableNotLoaded = 10, kTableNotHeld, kTableThreadAlive, kTableNotBack,
                   kTableNotSubscribed };

LoadedOstrimar* heldProvider = nullptr;
std::set<pid_t>* tieringThreads = nullptr;

// After the module's static destructors (registered before it was loaded):
// the held listener comes back while the process ends.
void letTheTieringDeliveryGoDuringExit() {
  heldProvider->broker.releaseDeliveries();
  if (!testsupport::reportedByChild(eventually(
          {"the held listener ended", "the provider's threads alive"},
          [&] { return testsupport::threadsAlive(*tieringThreads) == 0; },
          [&] { return testsupport::threadsAlive(*tieringThreads); })))
    _exit(kTableNotBack);
}

// In a child: subscribed as the object manager subscribes, a driver event's
// delivery held, the object manager's shutdown, then the held delivery
// kept, let go after the cleanup or let go while the process ends. Every
// thread of the provider but the held one has ended when the cleanup
// returns; the process ends clean.
[[noreturn]] void stopWithATieringDeliveryHeld(HeldDelivery held, ObjectManagerKind objectManager) {
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  if (held == HeldDelivery::LetGoDuringExit) std::atexit(letTheTieringDeliveryGoDuringExit);
  heldProvider = new LoadedOstrimar();  // the process ends with it
  LoadedOstrimar& p = *heldProvider;
  if (!p.host.loaded() || p.useSeams == nullptr) std::exit(kTableNotLoaded);
  p.createAll();
  auto* subscriptions = new SimIndicationRequests(p.broker, p.indication, objectManager, "root/PG_InterOp");
  if (subscriptions->subscribe("A", {"TVX_CIMIndication"}) != CMPI_RC_OK) std::exit(kTableNotSubscribed);
  p.broker.holdDeliveries();
  jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
  if (!p.broker.awaitHeldDeliveries(1, std::chrono::seconds(60))) std::exit(kTableNotHeld);
  tieringThreads = new std::set<pid_t>();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0) tieringThreads->insert(thread);
  }
  if (objectManager == ObjectManagerKind::Sfcb) p.indication->ft->disableIndications(p.indication, p.broker.newContext());
  p.cleanUpEveryMI();
  if (!testsupport::reportedByChild(eventually(
          {"the provider's threads gone but the held one", "the provider's threads alive"},
          [&] { return testsupport::threadsAlive(*tieringThreads) <= 1; },
          [&] { return testsupport::threadsAlive(*tieringThreads); })))
    std::exit(kTableThreadAlive);
  if (held == HeldDelivery::LetGoAfterTheCleanup) {
    p.broker.releaseDeliveries();
    if (!testsupport::reportedByChild(eventually(
            {"the held listener ended", "the provider's threads alive"},
            [&] { return testsupport::threadsAlive(*tieringThreads) == 0; },
            [&] { return testsupport::threadsAlive(*tieringThreads); })))
      std::exit(kTableNotBack);
  }
  std::exit(kTablePassed);
}

// The tiering provider's stop with a driver event's delivery held, kept or
// let go at either moment, under either object manager's subscriptions and
// shutdown: the cleanup runs every step, no thread but the held one is left,
// and the process ends clean (OSTRIMAR_DELIVERY_STOP_ROUNDS=N repeats each
// row).
TEST(OstrimarStopBounds, AStopWithADeliveryHeldLeavesNothingFreedUnderTheListener) {
  const char* asked = std::getenv("OSTRIMAR_DELIVERY_STOP_ROUNDS");
  const int rounds = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 1;
  for (const ObjectManagerKind objectManager : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    for (const HeldDelivery held :
         {HeldDelivery::Kept, HeldDelivery::LetGoAfterTheCleanup, HeldDelivery::LetGoDuringExit}) {
      int failed = 0;
      for (int round = 0; round < rounds; ++round) {
        const testsupport::TempDir stderrDir;
        const std::string outcome = testsupport::childOutcomeWithReports(
            stderrDir.path(), [&] { stopWithATieringDeliveryHeld(held, objectManager); });
        EXPECT_EQ(outcome, "") << nameOf(held) << (objectManager == ObjectManagerKind::Sfcb ? ", sfcb" : ", OpenPegasus")
                               << ", round " << round;
        failed += outcome.empty() ? 0 : 1;
      }
      std::printf("  a delivery held, %s, %s: %d of %d rounds clean\n", nameOf(held),
                  objectManager == ObjectManagerKind::Sfcb ? "sfcb" : "OpenPegasus", rounds - failed, rounds);
    }
  }
}

// --- the process ends while the provider starts --------------------------

enum StartResult { kStartPassed = 0, kStartNotLoaded = 10, kStartNotHeld, kStartNotBack };

std::atomic<bool> tieringFactoriesReturned{false};

// After the module's static destructors: the start goes on into a module
// whose process is ending, and the process waits for the factories.
void letTheTieringStartGoDuringExit() {
  heldProvider->broker.releaseHeld();
  if (!testsupport::reportedByChild(eventually(
          {"the factories returned", "lines of the provider log"}, [] { return tieringFactoriesReturned.load(); },
          [] { return fileLines(heldProvider->log()).size(); })))
    _exit(kStartNotBack);
}

// In a child: the first factory call starts the provider, which asks the
// object manager for its registered profiles; the object manager holds
// that up-call and ends the process (no MI was handed out yet, so no
// cleanup comes). The process ends clean whether the start stays held or
// goes on while the process ends.
[[noreturn]] void exitWhileTheTieringProviderStarts(bool letGoDuringExit) {
  if (letGoDuringExit) std::atexit(letTheTieringStartGoDuringExit);
  heldProvider = new LoadedOstrimar();  // the process ends with it
  LoadedOstrimar& p = *heldProvider;
  if (!p.host.loaded() || p.useSeams == nullptr) std::exit(kStartNotLoaded);
  p.broker.hold("enumerateInstanceNames");
  std::thread([] {
    heldProvider->createAll();
    tieringFactoriesReturned = true;
  }).detach();
  if (!p.broker.awaitHeld("enumerateInstanceNames", 1, std::chrono::seconds(60))) std::exit(kStartNotHeld);
  std::exit(kStartPassed);
}

TEST(OstrimarStopBounds, TheProcessEndsCleanWhileTheProviderStarts) {
  for (const bool letGoDuringExit : {false, true}) {
    const testsupport::TempDir stderrDir;
    const std::string outcome = testsupport::childOutcomeWithReports(
        stderrDir.path(), [&] { exitWhileTheTieringProviderStarts(letGoDuringExit); });
    EXPECT_EQ(outcome, "") << (letGoDuringExit ? "the start let go during exit()" : "the start kept held");
  }
}

// --- a driver call that does not return ------------------------------------

enum DriverResult { kDriverPassed = 0, kDriverNotLoaded = 10, kListenerNotInTheDriver, kRequestNotBegun,
                    kDriverThreadAlive, kDriverNotBack };

std::atomic<bool>* poolsAnswered = nullptr;

// After the module's static destructors: the driver answers the held calls
// while the process ends.
void letTheDriverGoDuringExit() {
  jovsim_hold_requests(0);
  if (!testsupport::reportedByChild(eventually(
          {"the held request answered and the listener ended", "the provider's threads alive"},
          [&] { return poolsAnswered->load() && testsupport::threadsAlive(*tieringThreads) == 0; },
          [&] { return testsupport::threadsAlive(*tieringThreads); })))
    _exit(kDriverNotBack);
}

// In a child: the driver stops answering (a long operation of its own)
// with the event listener's poll and a client's pool enumeration inside
// it, then the object manager's shutdown: the cleanup returns all the same,
// every thread of the provider but the held listener has ended, and the
// process ends clean whether the driver keeps the calls, answers them
// after the cleanup, or while the process ends.
[[noreturn]] void stopWithADriverCallHeld(HeldDelivery held) {
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  if (held == HeldDelivery::LetGoDuringExit) std::atexit(letTheDriverGoDuringExit);
  heldProvider = new LoadedOstrimar();  // the process ends with it
  LoadedOstrimar& p = *heldProvider;
  if (!p.host.loaded() || p.useSeams == nullptr) std::exit(kDriverNotLoaded);
  p.createAll();
  tieringThreads = new std::set<pid_t>();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0) tieringThreads->insert(thread);
  }
  // The listener's poll is held in the driver with the library's lock; the
  // client's request then waits for that lock.
  jovsim_hold_requests(1);
  if (!testsupport::reportedByChild(eventually(
          {"the listener's poll inside the driver", "driver calls held"}, [] { return jovsim_held_requests() >= 1; },
          [] { return jovsim_held_requests(); })))
    std::exit(kListenerNotInTheDriver);
  poolsAnswered = new std::atomic<bool>(false);
  std::thread([&p] {
    SimResult* pools = nullptr;
    enumerate(p, "TVX_VirtualPool", pools);
    p.broker.endCall();
    *poolsAnswered = true;
  }).detach();
  if (!testsupport::reportedByChild(eventually(
          {"the client's enumeration begun", "lines of the provider log"},
          [&p] { return p.logLines("Entering CMPIMI tvxCmpiMIEnumInstances()") >= 1; },
          [&p] { return fileLines(p.log()).size(); })))
    std::exit(kRequestNotBegun);
  const Clock::time_point cleanupBegan = Clock::now();
  p.cleanUpEveryMI();
  std::fprintf(stderr, "  the driver's calls held, %s: the cleanup returned after %lld ms\n", nameOf(held),
               msSince(cleanupBegan));
  if (!testsupport::reportedByChild(eventually(
          {"the provider's threads gone but the held listener", "the provider's threads alive"},
          [&] { return testsupport::threadsAlive(*tieringThreads) <= 1; },
          [&] { return testsupport::threadsAlive(*tieringThreads); })))
    std::exit(kDriverThreadAlive);
  if (held == HeldDelivery::LetGoAfterTheCleanup) {
    jovsim_hold_requests(0);
    if (!testsupport::reportedByChild(eventually(
            {"the held request answered and the listener ended", "the provider's threads alive"},
            [&] { return poolsAnswered->load() && testsupport::threadsAlive(*tieringThreads) == 0; },
            [&] { return testsupport::threadsAlive(*tieringThreads); })))
      std::exit(kDriverNotBack);
  }
  std::exit(kDriverPassed);
}

// The tiering provider's stop with the driver not answering the listener's
// poll and a client's request: the cleanup waits for neither beyond its
// bound, and the process ends clean however the driver's calls come back.
TEST(OstrimarStopBounds, AStopWithTheDriverNotAnsweringReturnsAndLeavesNothingFreedUnderItsCallers) {
  for (const HeldDelivery held :
       {HeldDelivery::Kept, HeldDelivery::LetGoAfterTheCleanup, HeldDelivery::LetGoDuringExit}) {
    const testsupport::TempDir stderrDir;
    const std::string outcome =
        testsupport::childOutcomeWithReports(stderrDir.path(), [&] { stopWithADriverCallHeld(held); });
    EXPECT_EQ(outcome, "") << "the driver's calls held, " << nameOf(held);
  }
}

}  // namespace
}  // namespace ostrimartest
