// The last terminating cleanup while the storage side's event thread hands
// indications to the framework in a loop. Each round loads the library
// afresh in a process of its own and must end within its time limit; after
// the cleanup no adapter exists, a late delivery creates none, and (under
// AddressSanitizer) nothing leaks at the child's exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/CIM_Providers/adapter/ProviderTestSupport.h"

namespace cmpitest {
namespace {

enum RoundResult { kPassed = 0, kNotLoaded = 10, kNothingDelivered, kAdapterAfterTeardown, kDeliveredAfterTeardown };

// One round, in the child; its result is the exit code.
int teardownRound(int round) {
  LoadedProvider p;
  if (!p.host.loaded()) return kNotLoaded;
  p.script->eventThread = true;
  p.createAll();
  CMPIIndicationMI* xm = p.indication;
  CMPIObjectPath* classPath = p.broker.newPath(kNs, "QEL_AlertIndication");
  const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
  xm->ft->activateFilter(xm, p.broker.newContext("root"), filter, "QEL_AlertIndication", classPath, 1);
  xm->ft->enableIndications(xm, p.broker.newContext());
  // Deliveries run before the cleanup starts.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (p.script->delivered.load() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  if (p.script->delivered.load() == 0) return kNothingDelivered;
  // Varied timing: the cleanup meets the delivery at different points.
  for (int spin = 0; spin < (round % 8) * 500; ++spin) std::this_thread::yield();
  p.instance->ft->cleanup(p.instance, p.broker.newContext(), 1);
  p.association->ft->cleanup(p.association, p.broker.newContext(), 1);
  p.method->ft->cleanup(p.method, p.broker.newContext(), 1);
  p.indication->ft->cleanup(p.indication, p.broker.newContext(), 1);
  if (p.adapterPublished()) return kAdapterAfterTeardown;
  if (p.notify(kNs)) return kDeliveredAfterTeardown;
  if (p.adapterPublished()) return kAdapterAfterTeardown;
  return kPassed;
}

// Waits for the child up to the limit; a child still running is killed and
// counts as hung.
std::string outcome(pid_t child, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return "hung";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  const int code = WEXITSTATUS(status);
  return code == kPassed ? "" : "exit " + std::to_string(code);
}

TEST(Teardown, LastCleanupWhileTheEventThreadDelivers) {
  constexpr int kRounds = 40;
  int failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(teardownRound(round));  // exit(): the leak check runs
    const std::string result = outcome(child, std::chrono::seconds(30));
    EXPECT_EQ(result, "") << "round " << round;
    failed += result.empty() ? 0 : 1;
  }
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace cmpitest
