// The last terminating cleanup while the tiering provider's event thread
// delivers indications, and while enumerations and methods keep arriving.
// Each round loads the library afresh in a process of its own and must end
// within its time limit; after the cleanup the event thread has ended,
// nothing more is delivered, no request reaches the driver and (under
// AddressSanitizer) nothing leaks at the child's exit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "tests/support/ChildOutcome.h"

namespace ostrimartest {
namespace {

using testsupport::reportedByChild;

enum RoundResult {
  kPassed = 0,
  kNotLoaded = 10,
  kNothingDelivered,
  kThreadLeft,
  kDeliveredAfterTeardown,
  kFaults,
  kNothingServed,
  kDriverAfterStop,
  kNotRefused,
  kNotStopped,
};

int teardownRound(int round) {
  LoadedOstrimar p;
  if (!p.host.loaded() || p.useSeams == nullptr) return kNotLoaded;
  p.createAll();
  p.subscribe();
  // Events keep arriving while the cleanup runs.
  std::atomic<bool> stop{false};
  std::thread driver([&] {
    while (!stop.load()) {
      jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  if (!reportedByChild(anIndicationDelivered(p.broker))) {
    stop = true;
    driver.join();
    return kNothingDelivered;
  }
  // Varied timing: the cleanup meets the poll at different points.
  std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 12)));
  // Counted while the event thread and the test's driver thread run (a
  // sanitizer's own threads have started by now): afterwards both are gone.
  const int threadsRunning = threadCount();
  p.cleanUpEveryMI();
  const size_t deliveredAtCleanup = p.broker.indications().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop = true;
  driver.join();
  if (p.broker.indications().size() != deliveredAtCleanup) return kDeliveredAfterTeardown;
  // A joined thread leaves the process's thread count a moment after the
  // join returns (the kernel counts it out last), so the count may lag.
  if (!reportedByChild(eventually(
          {"the event and driver threads gone", "threads of the process"},
          [&] { return threadCount() == threadsRunning - 2; }, [&] { return threadCount(); })))
    return kThreadLeft;
  if (!p.broker.faults().empty()) return kFaults;
  return kPassed;
}

// Runs each round in a child process of its own, which exits with the
// round's result (exit(): the leak check runs).
void expectRoundsPassInChildren(int rounds, int (*round)(int)) {
  for (int n = 0; n < rounds; ++n) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(round(n));
    EXPECT_EQ(testsupport::childOutcome(child), "") << "round " << n;
  }
}

TEST(OstrimarTeardown, LastCleanupWhileThePollerDelivers) { expectRoundsPassInChildren(24, teardownRound); }

// Enumerations on two threads and methods on a third, each in a loop, until
// told to stop; after the cleanup, requests are counted as refused when they
// fail (a request already inside may still complete).
class RequestStreams {
 public:
  explicit RequestStreams(LoadedOstrimar& p) : p_(p) {
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { loop([this] { return enumerate(); }); });
    threads_.emplace_back([this] { loop([this] { return invoke(); }); });
  }
  ~RequestStreams() { stop(); }
  void stop() {
    stop_ = true;
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }
  long served() const { return served_.load(); }
  long failed() const { return failed_.load(); }

 private:
  template <typename Request>
  void loop(Request request) {
    while (!stop_.load()) {
      (request().rc == CMPI_RC_OK ? served_ : failed_).fetch_add(1);
      p_.broker.endCall();
    }
  }
  CMPIStatus enumerate() {
    SimResult* result = p_.broker.newResult();
    return p_.instance->ft->enumerateInstances(p_.instance, p_.broker.newContext(), &result->face,
                                               p_.broker.newPath(kNs, "TVX_VirtualPool"), nullptr);
  }
  CMPIStatus invoke() {
    SimResult* result = p_.broker.newResult();
    CMPIArgs* in = p_.broker.newArgs({{"VirtualVolumeId", SimBroker::number(CMPI_uint32, 20)}});
    return p_.method->ft->invokeMethod(p_.method, p_.broker.newContext("root"), &result->face,
                                       p_.broker.newPath(kNs, "TVX_TierService"), "GetVirtualVolumeStats", in,
                                       p_.broker.newArgs());
  }

  LoadedOstrimar& p_;
  std::atomic<bool> stop_{false};
  std::atomic<long> served_{0};
  std::atomic<long> failed_{0};
  std::vector<std::thread> threads_;
};

int requestsRound(int round) {
  LoadedOstrimar p;
  if (!p.host.loaded() || p.useSeams == nullptr) return kNotLoaded;
  p.createAll();
  RequestStreams requests(p);
  if (!reportedByChild(eventually(
          {"4 requests served", "requests served"}, [&] { return requests.served() > 3; },
          [&] { return requests.served(); })))
    return kNothingServed;
  // Varied timing: the cleanup meets the requests at different points.
  std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 12)));
  p.cleanUpEveryMI();
  // The interface object stops once no request is inside (the last one out
  // may be the one to tear the provider down): from then on no request
  // reaches the driver, and the requests that go on arriving are refused.
  // The requests inside at the cleanup finish, as served.
  if (!reportedByChild(eventually(
          {"the interface object stopped", "requests served"},
          [&] { return p.logLines(" TVX Interface pointer deleted successfully") == 1; },
          [&] { return requests.served(); })))
    return kNotStopped;
  const long atStop = jovsim_journal_count();
  const long failedAtStop = requests.failed();
  if (!reportedByChild(eventually(
          {"7 requests refused after the stop", "requests refused"},
          [&] { return requests.failed() > failedAtStop + 6; }, [&] { return requests.failed(); })))
    return kNotRefused;
  requests.stop();
  if (jovsim_journal_count() != atStop) return kDriverAfterStop;
  if (!p.broker.faults().empty()) return kFaults;
  return kPassed;
}

TEST(OstrimarTeardown, RequestsKeepArrivingThroughTheCleanup) { expectRoundsPassInChildren(50, requestsRound); }

// The process ends (exit(), as an object manager ends it) while the poller
// delivers, before any cleanup came: the provider is torn down on the
// exiting thread before its objects go, and the process ends with status 0.
[[noreturn]] void exitWhileThePollerDelivers() {
  auto* p = new LoadedOstrimar();  // the process ends with it
  if (!p->host.loaded() || p->useSeams == nullptr) std::exit(kNotLoaded);
  p->createAll();
  p->subscribe();
  jovsim_push_event(1700000000, 0x1A3, "driver says [x]", 1, 2, 0);
  if (!reportedByChild(anIndicationDelivered(p->broker))) std::exit(kNothingDelivered);
  jovsim_push_event(1700000001, 0x1A3, "driver says [y]", 1, 2, 0);
  std::exit(0);
}

TEST(OstrimarTeardown, TheProcessEndsWhileThePollerDelivers) {
  for (int round = 0; round < 4; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) exitWhileThePollerDelivers();
    EXPECT_EQ(testsupport::childOutcome(child), "") << "round " << round;
  }
}

}  // namespace
}  // namespace ostrimartest
