// The last terminating cleanup while the storage side's event thread hands
// indications to the framework in a loop, and while the object manager holds
// one of those deliveries. Each round loads the library afresh in a process
// of its own and must end within its time limit; after the cleanup no
// adapter exists, a late delivery creates none, and (under
// AddressSanitizer) nothing leaks at the child's exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"
#include "tests/support/ChildOutcome.h"
#include "tests/support/ProgressWait.h"

namespace cmpitest {
namespace {

// The rounds look often: a delivery is met as soon as it happens.
constexpr testsupport::ProgressBound kPromptly{testsupport::kStallBound, std::chrono::milliseconds(1)};

// A wait of a round, in its child, on a condition with no value to watch:
// one that gives up names it by file and line on the child's standard error.
template <typename Done>
bool promptly(Done&& done, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  return testsupport::reportedByChild(testsupport::waitUntil(done, kPromptly, file, line));
}

enum RoundResult {
  kPassed = 0,
  kNotLoaded = 10,
  kNothingDelivered,
  kAdapterAfterTeardown,
  kDeliveredAfterTeardown,
  kNothingHeld,
  kCleanupNotBounded,
  kHeldThreadNotBack,
  kNoRequestHeld,
  kLaterRequestAnswered,
  kLeftRequestNotEnded,
  kLeftRequestAnswered,
};

// The object manager's shutdown as sfcb makes it: DisableIndications, then
// one terminating cleanup per MI.
void shutDownAsSfcb(LoadedProvider& p) {
  p.indication->ft->disableIndications(p.indication, p.broker.newContext());
  p.cleanUpEveryMI();
}

// Subscribes to the provider's alerts, as the object manager does.
void subscribe(LoadedProvider& p) {
  CMPIIndicationMI* xm = p.indication;
  CMPIObjectPath* classPath = p.broker.newPath(kNs, "QEL_AlertIndication");
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
  xm->ft->activateFilter(xm, p.broker.newContext("root"), filter, "QEL_AlertIndication", classPath, 1);
  xm->ft->enableIndications(xm, p.broker.newContext());
}

// Starts the event thread and subscribes.
void subscribeWithEventThread(LoadedProvider& p) {
  p.script->eventThread = true;
  p.createAll();
  subscribe(p);
}

// One round, in the child; its result is the exit code.
int teardownRound(int round) {
  LoadedProvider p;
  if (!p.host.loaded()) return kNotLoaded;
  subscribeWithEventThread(p);
  // Deliveries run before the cleanup starts.
  if (!promptly([&] { return p.script->delivered.load() != 0; })) return kNothingDelivered;
  // Varied timing: the cleanup meets the delivery at different points.
  for (int spin = 0; spin < (round % 8) * 500; ++spin) std::this_thread::yield();
  p.cleanUpEveryMI();
  if (p.adapterPublished()) return kAdapterAfterTeardown;
  if (p.notify(kNs)) return kDeliveredAfterTeardown;
  if (p.adapterPublished()) return kAdapterAfterTeardown;
  return kPassed;
}

// The bound the provider states for waiting on deliveries
// (FrameworkFacade::kDeliveryDrainSeconds).
constexpr uint64_t kDeliveryDrainMs = 2000;

// One round with a delivery held inside the object manager (as sfcb holds it
// while it shuts down), in the child: the cleanups return after the bound
// (the provider's manual clock runs it out at once), and the process ends
// with exit() as sfcb ends it, with the delivery still held or after it was
// released and its thread came back through the provider (and goes on
// running). The process ends from here: the object manager outlives the
// held thread.
[[noreturn]] void heldDeliveryRound(bool releaseAfterCleanup) {
  LoadedProvider p;
  if (!p.host.loaded()) std::exit(kNotLoaded);
  p.useManualClock();
  p.broker.holdDeliveries();
  subscribeWithEventThread(p);
  if (!promptly([&] { return p.broker.awaitHeldDeliveries(1, kPromptly.poll); })) std::exit(kNothingHeld);
  const uint64_t before = p.clockMs();
  shutDownAsSfcb(p);
  if (p.clockMs() - before < kDeliveryDrainMs) std::exit(kCleanupNotBounded);
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  if (releaseAfterCleanup) {
    const int notified = p.script->notified.load();
    p.broker.releaseDeliveries();
    if (!promptly([&] { return p.script->notified.load() != notified; })) std::exit(kHeldThreadNotBack);
  }
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  std::exit(kPassed);
}

// The bound the gate states for requests held inside an up-call
// (TeardownGate::kHeldUpCallWaitMs), and its full bound (kExitWaitMs).
constexpr uint64_t kHeldUpCallWaitMs = 1000;
constexpr uint64_t kExitWaitMs = 10000;

CMPIStatus enumerateHosts(LoadedProvider& p) {
  SimResult* result = p.broker.newResult();
  const CMPIStatus status = p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &result->face,
                                                               p.broker.newPath(kNs, "QEL_HostComputerSystem"),
                                                               nullptr);
  p.broker.endCall();
  return status;
}

CMPIStatus invokeOnAHost(LoadedProvider& p) {
  SimResult* result = p.broker.newResult();
  CMPIObjectPath* host = p.broker.newPath(kNs, "QEL_HostComputerSystem",
                                          {{"Name", p.broker.text("host1")},
                                           {"CreationClassName", p.broker.text("QEL_HostComputerSystem")}});
  const CMPIStatus status = p.method->ft->invokeMethod(p.method, p.broker.newContext("root"), &result->face, host,
                                                       "RequestStateChange", p.broker.newArgs(), p.broker.newArgs());
  p.broker.endCall();
  return status;
}

// A request and the up-call the object manager holds it in.
struct HeldRequest {
  const char* call;
  CMPIStatus (*request)(LoadedProvider&);
};

// One round with two requests that the object manager holds inside an
// up-call (as sfcb holds a class look-up while it stops), the second waiting
// behind the first, in the child: the cleanup leaves them to the
// process's end after the short bound instead of the full one (the manual
// clock runs the bounds out at once), a later request is refused, and held
// requests that come back end with a failure and free the provider on their
// way out; or the process ends with them still held.
[[noreturn]] void heldUpCallRound(const HeldRequest& held, bool releaseAfterCleanup) {
  const char* call = held.call;
  LoadedProvider p;
  if (!p.host.loaded()) std::exit(kNotLoaded);
  p.useManualClock();
  p.createAll();
  p.broker.hold(call);
  CMPIStatus answers[2] = {{CMPI_RC_OK, nullptr}, {CMPI_RC_OK, nullptr}};
  std::atomic<int> ended{0};
  std::thread requests[2];
  for (int i = 0; i < 2; ++i) {
    requests[i] = std::thread([&, i] {
      answers[i] = held.request(p);
      ++ended;
    });
    if (!promptly([&] { return p.broker.awaitHeld(call, i + 1, kPromptly.poll); })) std::exit(kNoRequestHeld);
  }
  const uint64_t before = p.clockMs();
  shutDownAsSfcb(p);
  const uint64_t waited = p.clockMs() - before;
  if (waited < kHeldUpCallWaitMs || waited >= kExitWaitMs) std::exit(kCleanupNotBounded);
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  if (enumerateHosts(p).rc == CMPI_RC_OK) std::exit(kLaterRequestAnswered);
  if (!releaseAfterCleanup) {
    for (std::thread& request : requests) request.detach();
    std::exit(kPassed);
  }
  p.broker.releaseHeld();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          {"the held requests back", "held requests back"}, [&] { return ended.load() == 2; },
          [&] { return ended.load(); }, kPromptly)))
    std::exit(kLeftRequestNotEnded);
  for (std::thread& request : requests) request.join();
  for (const CMPIStatus& answer : answers) {
    if (answer.rc == CMPI_RC_OK) std::exit(kLeftRequestAnswered);
  }
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  std::exit(kPassed);
}

// The bound of the provider's whole stop, from its start to the cleanup's
// return (kProviderStopWaitMs): the drain's 2 s, the gate's 10 s and the
// storage side's 10 s in turn. It ends on the provider's clock and in real
// time.
constexpr uint64_t kProviderStopWaitMs = 22000;
// How often the stop's waits look again (the drain's and the joins' polls).
constexpr uint64_t kLookMs = 10;

// What keeps the storage side's event thread at the stop.
enum class EventThreadAtTheStop { Working, HeldInADelivery };

// A stop whose first wait (the drain, for a delivery the object manager
// holds) is woken `lateByMs` later than it asked, as on a busy machine.
struct LateWokenStop {
  const char* name;
  EventThreadAtTheStop eventThread;
  uint64_t lateByMs;
};

// One late-woken stop, in the child: the cleanup returns when the stop's
// whole bound has passed on the provider's clock (or at once, when the late
// wake came after it), never a step's own bound after the late step.
[[noreturn]] void lateWokenStopRound(const LateWokenStop& stop) {
  LoadedProvider p;
  if (!p.host.loaded()) std::exit(kNotLoaded);
  p.useLateWakeClock();
  p.broker.holdDeliveries();
  p.script->eventThread = true;
  if (stop.eventThread == EventThreadAtTheStop::Working) {
    // The thread hands its first alert over before anyone subscribed, then
    // waits its interval in real time: the stop finds it at work.
    p.script->eventIntervalMs = 600000;
    p.createAll();
    if (!promptly([&] { return p.script->notified.load() != 0; })) std::exit(kNothingDelivered);
    subscribe(p);
    // The delivery the drain waits for, on a thread of the object manager's.
    std::thread([&p] { p.notify(kNs); }).detach();
  } else {
    p.createAll();
    subscribe(p);
  }
  if (!promptly([&] { return p.broker.awaitHeldDeliveries(1, kPromptly.poll); })) std::exit(kNothingHeld);
  p.holdClock();
  const uint64_t began = p.clockMs();
  std::atomic<bool> returned{false};
  std::thread cleanup([&] {
    p.cleanUpEveryMI();
    returned = true;
  });
  if (!promptly([&] { return p.clockSleepers() == 1; })) std::exit(kNothingHeld);
  // The bound also ends in real time: the stop must have lasted it before
  // its end is counted on the provider's clock alone.
  std::this_thread::sleep_for(std::chrono::milliseconds(kProviderStopWaitMs));
  p.wakeLate(stop.lateByMs);
  if (!promptly([&] { return returned.load(); })) std::exit(kCleanupNotBounded);
  cleanup.join();
  const uint64_t took = p.clockMs() - began;
  // The drain's look that woke late, and the storage side's last look.
  const uint64_t due = std::max(kProviderStopWaitMs, stop.lateByMs);
  if (took < due || took > due + 2 * kLookMs) {
    std::fprintf(stderr, "%s: the cleanup returned %llu ms into the stop, due at %llu ms\n", stop.name,
                 static_cast<unsigned long long>(took), static_cast<unsigned long long>(due));
    std::exit(kCleanupNotBounded);
  }
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  std::exit(kPassed);
}

TEST(Teardown, LastCleanupWhileTheEventThreadDelivers) {
  constexpr int kRounds = 40;
  int failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(teardownRound(round));  // exit(): the leak check runs
    const std::string result = testsupport::childOutcome(child);
    EXPECT_EQ(result, "") << "round " << round;
    failed += result.empty() ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
}

// The teardown never hangs on a delivery that the object manager holds, and
// the process then ends with status 0: no joinable thread is destroyed and
// nothing the held thread returns into was freed.
TEST(Teardown, CleanupWhileTheObjectManagerHoldsADelivery) {
  for (bool releaseAfterCleanup : {false, true}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) heldDeliveryRound(releaseAfterCleanup);
    EXPECT_EQ(testsupport::childOutcome(child), "") << "released after the cleanup: " << releaseAfterCleanup;
  }
}

// The teardown never waits its full bound for requests that the object
// manager holds inside an up-call (a class look-up, a returned instance, a
// method's return value): it
// leaves them to the process's end, and (under the sanitizers) nothing they
// return into was freed and nothing leaks.
TEST(Teardown, CleanupWhileTheObjectManagerHoldsRequestsInAnUpCall) {
  const HeldRequest cases[] = {
      {"newInstance", enumerateHosts}, {"returnInstance", enumerateHosts}, {"returnData", invokeOnAHost}};
  for (const HeldRequest& held : cases) {
    for (bool releaseAfterCleanup : {false, true}) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) heldUpCallRound(held, releaseAfterCleanup);
      EXPECT_EQ(testsupport::childOutcome(child), "") << held.call << ", released after the cleanup: "
                                                      << releaseAfterCleanup;
    }
  }
}

// A stop woken late in its first step still returns within its whole
// bound: the steps after it get what is left of it, whether the storage
// side's thread is at work or held in a delivery. Each case's child lasts
// the bound in real time, so the cases run side by side.
TEST(Teardown, AStopWokenLateInItsFirstStepReturnsWithinItsWholeBound) {
  const LateWokenStop cases[] = {
      {"the event thread at work, the drain woken 20 s late", EventThreadAtTheStop::Working, 20000},
      {"the event thread held in a delivery, the drain woken 30 s late", EventThreadAtTheStop::HeldInADelivery,
       30000},
  };
  std::vector<pid_t> children;
  for (const LateWokenStop& stop : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) lateWokenStopRound(stop);
    children.push_back(child);
  }
  for (size_t i = 0; i < children.size(); ++i)
    EXPECT_EQ(testsupport::childOutcome(children[i]), "") << cases[i].name;
}

}  // namespace
}  // namespace cmpitest
