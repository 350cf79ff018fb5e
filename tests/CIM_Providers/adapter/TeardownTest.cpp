// The last terminating cleanup while the storage side's event thread hands
// indications to the framework in a loop, and while the object manager holds
// one of those deliveries. Each round loads the library afresh in a process
// of its own and must end within its time limit; after the cleanup no
// adapter exists, a late delivery creates none, and (under
// AddressSanitizer) nothing leaks at the child's exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"
#include "tests/support/ChildOutcome.h"
#include "tests/support/ProgressWait.h"

namespace cmpitest {
namespace {

// The rounds look often: a delivery is met as soon as it happens.
constexpr testsupport::ProgressBound kPromptly{testsupport::kStallBound, std::chrono::milliseconds(1)};

enum RoundResult {
  kPassed = 0,
  kNotLoaded = 10,
  kNothingDelivered,
  kAdapterAfterTeardown,
  kDeliveredAfterTeardown,
  kNothingHeld,
  kCleanupNotBounded,
  kHeldThreadNotBack,
};

// The object manager's shutdown as sfcb makes it: DisableIndications, then
// one terminating cleanup per MI.
void shutDownAsSfcb(LoadedProvider& p) {
  p.indication->ft->disableIndications(p.indication, p.broker.newContext());
  p.cleanUpEveryMI();
}

// Starts the event thread and subscribes, as the object manager does.
void subscribeWithEventThread(LoadedProvider& p) {
  p.script->eventThread = true;
  p.createAll();
  CMPIIndicationMI* xm = p.indication;
  CMPIObjectPath* classPath = p.broker.newPath(kNs, "QEL_AlertIndication");
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
  xm->ft->activateFilter(xm, p.broker.newContext("root"), filter, "QEL_AlertIndication", classPath, 1);
  xm->ft->enableIndications(xm, p.broker.newContext());
}

// One round, in the child; its result is the exit code.
int teardownRound(int round) {
  LoadedProvider p;
  if (!p.host.loaded()) return kNotLoaded;
  subscribeWithEventThread(p);
  // Deliveries run before the cleanup starts.
  if (!testsupport::waitForProgress("a delivery", [&] { return p.script->delivered.load() != 0; }, kPromptly))
    return kNothingDelivered;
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
  if (!testsupport::waitForProgress("a held delivery", [&] { return p.broker.awaitHeldDeliveries(1, kPromptly.poll); },
                                    kPromptly))
    std::exit(kNothingHeld);
  const uint64_t before = p.clockMs();
  shutDownAsSfcb(p);
  if (p.clockMs() - before < kDeliveryDrainMs) std::exit(kCleanupNotBounded);
  if (p.adapterPublished()) std::exit(kAdapterAfterTeardown);
  if (releaseAfterCleanup) {
    const int notified = p.script->notified.load();
    p.broker.releaseDeliveries();
    if (!testsupport::waitForProgress("the held thread back", [&] { return p.script->notified.load() != notified; },
                                      kPromptly))
      std::exit(kHeldThreadNotBack);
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

}  // namespace
}  // namespace cmpitest
