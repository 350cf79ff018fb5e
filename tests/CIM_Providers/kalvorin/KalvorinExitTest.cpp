// The process ends (exit(), as an object manager ends it) beside the
// provider's last cleanup, with the real storage side over simulated
// controllers. Each case runs in a child process that loads the provider
// afresh; a use of a freed object fails the child under the sanitizers.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "tests/support/ChildOutcome.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/StallWatch.h"
#include "tests/support/TempDir.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

enum ChildResult { kNotLoaded = 10, kClockNotHeld, kStopReturnedWhileEnding, kLogStalled };

// Never destroyed: the library's threads still sleep on it while the child's
// exit runs the static destructors.
testsupport::ScaledClock& libraryClock = *new testsupport::ScaledClock(20);

// The provider and what it runs over, made in the child and never destroyed:
// the process ends with them.
struct RunningProvider {
  ControllerSimulator simulator{simTwoRichControllers()};
  SimBroker broker;
  SimProviderHost* host = nullptr;
  cmpisim::ProviderMIs mis;

  template <typename Function>
  Function call(const char* name) {
    return reinterpret_cast<Function>(host->symbol(name));
  }
};
RunningProvider* running = nullptr;

// Loads and starts the provider under the root (its monitor, event listener
// and processor then run); the child's exit code when that fails.
void startProvider(const std::string& root) {
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc", "usr", "usr/Brevlan"})
    mkdir((root + "/" + dir).c_str(), 0755);
  std::ifstream catalogue(RAID_NLS_CATALOGUE);
  std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
  std::ofstream(root + "/var/log/SMIS.txt");  // the module writes its log only into an existing file
  qel::setSystemRoot(root);
  qel::setSystemClock(&libraryClock);
  running = new RunningProvider();
  running->simulator.install();
  running->host = new SimProviderHost(running->broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  if (!running->host->loaded()) std::exit(kNotLoaded);
  running->call<void (*)(const char*)>("cmpiTestSetRoot")(root.c_str());
  running->call<void (*)()>("kalvorinTestUseManualClock")();
  running->mis.createAll(*running->host);
}

void cleanUpEveryMI() { running->mis.cleanUpEveryMI(running->broker); }

// The object manager's cleanup comes only after exit() has run the module's
// static destructors: registered before the module is loaded, the handler
// runs after them.
[[noreturn]] void cleanupAfterTheModuleWent(const std::string& root) {
  std::atexit(cleanUpEveryMI);
  startProvider(root);
  std::exit(0);
}

// The cleanup runs on a worker thread and is held inside the teardown (it
// joins the event listener, asleep on the provider's held clock) while the
// main thread calls exit(); the clock runs again a little later, in due
// order: the process's end then waits its seconds of the provider's time
// for the cleanup however slowly the cleanup's own work runs, as with a real
// clock.
[[noreturn]] void exitWhileTheCleanupRuns(const std::string& root) {
  startProvider(root);
  if (!running->call<bool (*)(int)>("kalvorinTestHoldClock")(2)) std::exit(kClockNotHeld);
  std::thread(cleanUpEveryMI).detach();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    running->call<void (*)()>("kalvorinTestReleaseClockInDueOrder")();
  }).detach();
  std::exit(0);
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The module log, read with plain calls: the process may be ending.
std::string moduleLog(const std::string& root) {
  std::string log;
  const int fd = open((root + "/var/log/SMIS.txt").c_str(), O_RDONLY);
  char buffer[65536];
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<size_t>(n));
  if (fd >= 0) close(fd);
  return log;
}

// Waits while the module log keeps growing; the child fails when it stops
// short of the text.
void awaitLogLine(const std::string& root, const std::string& text, size_t count = 1) {
  testsupport::StallWatch watch("the module log's length in bytes");
  for (std::string log = moduleLog(root); occurrences(log, text) < count; log = moduleLog(root)) {
    if (watch.stalled(log.size())) {
      const std::string wanted = std::to_string(count) + " lines \"" + text + "\" in the module log";
      std::fprintf(stderr, "%s\n", watch.report(wanted).c_str());
      _exit(kLogStalled);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

constexpr const char* kStopLine = "CleanUp routein called due to cimserver shutdown";

// sfcb stops a provider process by asking again every second until the
// process has gone; each request is a new thread that calls every cleanup
// and then exit(). Here the second request comes while the first one's
// teardown is held on the provider's clock: in its cleanup (the MIs made
// once), or in the process's end (made twice, so the first stop's cleanups
// leave the provider up). The second stop must never get back to its own
// exit(): the child ends with kStopReturnedWhileEnding if it does.
[[noreturn]] void stopAskedAgainWhileTheFirstRuns(const std::string& root, bool tornDownAtTheEnd) {
  startProvider(root);
  cmpisim::ProviderMIs madeAgain;
  if (tornDownAtTheEnd) madeAgain.createAll(*running->host);
  if (!running->call<bool (*)(int)>("kalvorinTestHoldClock")(2)) std::exit(kClockNotHeld);
  std::thread([] {
    cleanUpEveryMI();
    std::exit(0);
  }).detach();
  awaitLogLine(root, kStopLine, 4);
  std::thread([] {
    cleanUpEveryMI();
    _exit(kStopReturnedWhileEnding);
  }).detach();
  awaitLogLine(root, "Provider stop asked again while a stop is under way");
  running->call<void (*)()>("kalvorinTestReleaseClockInDueOrder")();
  for (;;) pause();
}

// The child's outcome (empty when it exited 0) and its module log.
template <typename Round>
std::pair<std::string, std::string> runChild(Round round) {
  testsupport::TempDir root;
  const pid_t child = fork();
  if (child == 0) round(root.path());
  if (child < 0) return {"fork failed", ""};
  const std::string outcome = testsupport::childOutcome(child);
  return {outcome, moduleLog(root.path())};
}

std::string tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }

// The process's end tears the provider down before its objects go; the
// object manager's cleanup that comes after finds it done.
TEST(KalvorinExit, AProviderStillUpAtTheProcessEndIsTornDownOnceBeforeItsObjectsGo) {
  const auto [outcome, log] = runChild(cleanupAfterTheModuleWent);
  EXPECT_EQ(outcome, "");
  EXPECT_NE(log.find("The process ends with the provider up: tearing it down"), std::string::npos) << tail(log);
  EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
}

// The cleanup running when exit() is called ends before the storage side
// goes, and the process's end does not tear the provider down a second time.
TEST(KalvorinExit, TheProcessEndsAfterTheCleanupRunningBesideIt) {
  const auto [outcome, log] = runChild(exitWhileTheCleanupRuns);
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
  EXPECT_EQ(log.find("The process ends with the provider up"), std::string::npos) << tail(log);
  EXPECT_EQ(log.find("A provider teardown still runs after"), std::string::npos) << tail(log);
}

// A stop asked again on another thread waits for the one under way and for
// the process's end; the provider is torn down once and the process ends
// cleanly.
TEST(KalvorinExit, AStopAskedAgainWhileTheFirstRunsNeverReturnsIntoASecondExit) {
  for (const bool tornDownAtTheEnd : {false, true}) {
    SCOPED_TRACE(tornDownAtTheEnd ? "torn down at the process's end" : "torn down in the first stop's cleanup");
    const auto [outcome, log] = runChild([&](const std::string& root) { stopAskedAgainWhileTheFirstRuns(root, tornDownAtTheEnd); });
    EXPECT_EQ(outcome, "");
    EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
    EXPECT_EQ(occurrences(log, "Provider stop asked again while a stop is under way"), 1u) << tail(log);
    EXPECT_EQ(log.find("The process ends with the provider up") != std::string::npos, tornDownAtTheEnd) << tail(log);
  }
}

}  // namespace
}  // namespace kalvorintest
