// The process ends (exit(), as an object manager ends it) beside the
// provider's last cleanup, with the real storage side over simulated
// controllers. Each case runs in a child process that loads the provider
// afresh; a use of a freed object fails the child under the sanitizers.
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SfcbProviderProcess.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimIndicationRequests.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/machine/SimEventRecord.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "sim/scenarios/SimDemoScenario.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/kalvorin/MethodAnswers.h"
#include "tests/CIM_Providers/kalvorin/TieringBeside.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"
#include "tests/support/ChildOutcome.h"
#include "tests/support/ChildSanitizerReports.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProgressWait.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "tests/support/ScaledClock.h"
#include "tests/support/StallWatch.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadStacks.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;
using namespace qel::rezsim;

enum ChildResult {
  kNotLoaded = 10,
  kClockNotHeld,
  kStopReturnedWhileEnding,
  kLogStalled,
  kClientsNotAnswered,
  kNoRequestHeld,
  kThreadOfOursAlive,
  kLeftRequestsNotBack,
  kNotSubscribed,
  kNoDeliveryHeld,
  kNoSlowCommand,
  kHeldThreadNotBack,
  kNotStaged,
  kTieringNotStarted,
  kFlashNotLeft,
  kCleanupRefused,
};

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
void loadProvider(const std::string& root) {
  for (const char* dir : {"var", "var/log", "var/lock", "tmp", "etc", "usr", "usr/Brevlan"})
    mkdir((root + "/" + dir).c_str(), 0755);
  std::ifstream catalogue(RAID_NLS_CATALOGUE);
  std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
  std::ofstream(root + "/var/log/SMIS.txt");  // the module writes its log only into an existing file
  std::ofstream(root + "/etc/passwd") << "root:x:0:0:root:/root:/bin/sh\n";  // the administrator of methods
  qel::setSystemRoot(root);
  qel::setSystemClock(&libraryClock);
  running = new RunningProvider();
  running->simulator.install();
  running->host = new SimProviderHost(running->broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  if (!running->host->loaded()) std::exit(kNotLoaded);
  running->call<void (*)(const char*)>("cmpiTestSetRoot")(root.c_str());
  running->call<void (*)()>("kalvorinTestUseManualClock")();
}

void startProvider(const std::string& root) {
  loadProvider(root);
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

void awaitLogLine(const std::string& root, const std::string& text, size_t count = 1);
// The child's root, for its threads that watch the module log while the
// process ends (kept reachable: the process ends with it).
std::string* rootOfTheChild = nullptr;
// Logged by the last cleanup once it has taken the teardown on.
constexpr const char* kTeardownBegunLine = "Entering FrameworkFacade deRegisterForEvent()";

// The cleanup runs on a worker thread and is held inside the teardown (it
// joins the event listener, asleep on the provider's held clock) while the
// main thread calls exit(); once the process's end waits for it, the clock
// runs again, in due order: the process's end then waits its seconds of the
// provider's time for the cleanup however slowly the cleanup's own work
// runs, as with a real clock.
[[noreturn]] void exitWhileTheCleanupRuns(const std::string& root) {
  startProvider(root);
  if (!running->call<bool (*)(int)>("kalvorinTestHoldClock")(2)) std::exit(kClockNotHeld);
  std::thread(cleanUpEveryMI).detach();
  awaitLogLine(root, kTeardownBegunLine);
  rootOfTheChild = new std::string(root);
  std::thread([] {
    awaitLogLine(*rootOfTheChild, "The process ends while a provider teardown runs");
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
void awaitLogLine(const std::string& root, const std::string& text, size_t count) {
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
  const std::string outcome = testsupport::childOutcomeWithReports(root.path(), [&] { round(root.path()); });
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

// --- stops with clients asking ------------------------------------------------

constexpr const char* kNs = "root/kyv/qel/smi_15";

// How a client asks: each way reaches its own up-calls into the object
// manager.
enum class Ask { Instances, Names, Associators, Method, Flash };

// The up-call the object manager holds the clients in from just before the
// stop (none: nothing held), and the way of asking that reaches it.
struct HeldUpCall {
  const char* call;
  Ask ask;
};
const HeldUpCall kHeldUpCalls[] = {
    {nullptr, Ask::Instances},          {"newInstance", Ask::Instances},  {"returnInstance", Ask::Instances},
    {"returnDone", Ask::Instances},     {"returnObjectPath", Ask::Names}, {"classPathIsA", Ask::Associators},
    {"returnData", Ask::Method},
};

// The classes six clients enumerate, one each.
constexpr const char* kClientClasses[] = {"QEL_ControllerView",      "QEL_DiskDriveView",
                                          "QEL_ConcreteStoragePool", "QEL_StorageExtent",
                                          "QEL_EnclosureChassis",    "QEL_ControllerComputerSystem"};
constexpr int kClients = sizeof kClientClasses / sizeof kClientClasses[0];

CMPIObjectPath* controllerPath(SimBroker& broker) {
  return broker.newPath(kNs, "QEL_ControllerComputerSystem",
                        {{"CreationClassName", broker.text("QEL_ControllerComputerSystem")},
                         {"Name", broker.text("qelController_0")}});
}

// The controller image the flashing client sends, as a client names it
// (staged in the child before the client starts).
std::string* stagedImage = nullptr;

// Controller 0's view, which takes the firmware methods.
CMPIObjectPath* controllerViewPath(SimBroker& broker) {
  return broker.newPath(kNs, "QEL_ControllerView",
                        {{"CSCreationClassName", broker.text("QEL_ControllerComputerSystem")},
                         {"CSName", broker.text("qelController_0")}});
}

// One request of a client, its objects freed at its end.
void ask(Ask how, const char* className) {
  SimBroker& broker = running->broker;
  ProviderMIs& mis = running->mis;
  SimResult* result = broker.newResult();
  switch (how) {
    case Ask::Instances:
      mis.instance->ft->enumerateInstances(mis.instance, broker.newContext(), &result->face,
                                           broker.newPath(kNs, className), nullptr);
      break;
    case Ask::Names:
      mis.instance->ft->enumerateInstanceNames(mis.instance, broker.newContext(), &result->face,
                                               broker.newPath(kNs, className));
      break;
    case Ask::Associators:
      mis.association->ft->associatorNames(mis.association, broker.newContext(), &result->face,
                                           controllerPath(broker), "CIM_HostedStoragePool", nullptr, nullptr,
                                           nullptr);
      break;
    case Ask::Method:
      mis.method->ft->invokeMethod(mis.method, broker.newContext("root"), &result->face, controllerPath(broker),
                                   "Rescan", broker.newArgs(), broker.newArgs());
      break;
    case Ask::Flash:
      mis.method->ft->invokeMethod(mis.method, broker.newContext("root"), &result->face, controllerViewPath(broker),
                                   "InstallOrUpgradeFirmware",
                                   broker.newArgs({{"fwImagesAbsPath", broker.text(*stagedImage)}}), broker.newArgs());
      break;
  }
  broker.endCall();
}

// One method on controller 0's view as the administrator; the rendered
// value of its out-argument `outName` (read before the request's objects go).
std::string callOnTheController(const char* method, const std::vector<std::pair<std::string, CMPIData>>& in,
                                const std::string& outName = "") {
  SimBroker& broker = running->broker;
  SimResult* result = broker.newResult();
  CMPIArgs* out = broker.newArgs();
  running->mis.method->ft->invokeMethod(running->mis.method, broker.newContext("root"), &result->face,
                                        controllerViewPath(broker), method, broker.newArgs(in), out);
  const std::string value = valueOf(static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args, outName);
  broker.endCall();
  return value;
}

// Stages a controller image of 64 KB, as a client stages it: each flash of
// it takes hundreds of controller commands.
bool stageAControllerImage() {
  SimBroker& broker = running->broker;
  const std::vector<CMPIData> names{broker.text("fw01.ufi")};
  const std::vector<std::string> staged = quoted(callOnTheController(
      "createSequencedFiles", {{"fwFileNames", SimBroker::array(CMPI_stringA, broker.newArray(CMPI_string, names))}},
      "fileNames"));
  if (staged.size() != 1) return false;
  stagedImage = new std::string(staged[0]);
  flashtest::UfiSet set;
  set.images = {{1, flashtest::pattern(64000, 5)}};
  const std::vector<uint8_t> image = set.assemble();
  constexpr size_t kPiece = 3000;
  for (size_t at = 0; at < image.size(); at += kPiece) {
    const std::vector<uint8_t> piece(image.begin() + static_cast<long>(at),
                                     image.begin() + static_cast<long>(std::min(image.size(), at + kPiece)));
    callOnTheController("appendFile", {{"fileName", broker.text(*stagedImage)},
                                       {"dataStream", broker.text(base64(piece))},
                                       {"dataSize", SimBroker::number(CMPI_uint32, piece.size())}});
  }
  return true;
}

// Clients asking in a loop until the stop has returned; made in the child
// and never destroyed (held clients stay held while the process ends).
struct Clients {
  std::atomic<bool> stopReturned{false};
  std::atomic<int> answered{0};
  std::atomic<int> ended{0};
  std::atomic<int> started{0};
  std::mutex idsLock;
  std::set<pid_t> ids;  // guarded by idsLock
  std::vector<std::thread> threads;

  void start(Ask how, int count = kClients) {
    for (int i = 0; i < count; ++i) {
      const char* className = kClientClasses[i];
      threads.emplace_back([this, how, className] {
        {
          std::lock_guard<std::mutex> lock(idsLock);
          ids.insert(static_cast<pid_t>(syscall(SYS_gettid)));
        }
        ++started;
        while (!stopReturned.load()) {
          ask(how, className);
          ++answered;
        }
        ++ended;
      });
    }
  }
  std::set<pid_t> threadIds() {
    std::lock_guard<std::mutex> lock(idsLock);
    return ids;
  }
};

// The Rescan client of sfcb's stop, for the exit handler that lets it go.
Clients* clientsOfTheStop = nullptr;

long long msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// One stop, in the child: the provider up over the rich controllers, six
// clients asking, the object manager holding them in an up-call from just
// before the stop (or holding nothing), the terminating cleanups, then
// exit() as the object manager ends the process. When the cleanups return,
// no thread the provider started is alive any more; the held clients are
// let go (they find the provider gone) or stay held while the process ends.
[[noreturn]] void stopWhileClientsAsk(const std::string& root, const HeldUpCall& held, bool letGo) {
  // A sanitizer's runtime starts a helper thread of its own with the
  // process's first thread: one thread started and joined first makes it
  // one of the threads that were there before the provider.
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  startProvider(root);
  auto* clients = new Clients();
  clients->start(held.ask);
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "every client answered",
          [&] { return clients->started.load() == kClients && clients->answered.load() >= 2 * kClients; },
          [&] { return clients->answered.load(); })))
    std::exit(kClientsNotAnswered);
  if (held.call != nullptr) {
    running->broker.hold(held.call);
    if (!running->broker.awaitHeld(held.call, 1, testsupport::kStallBound)) std::exit(kNoRequestHeld);
  }
  // The provider's threads: all but this one and the clients'.
  std::set<pid_t> ours;
  const std::set<pid_t> clientIds = clients->threadIds();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0 && clientIds.count(thread) == 0) ours.insert(thread);
  }
  const auto stopBegan = std::chrono::steady_clock::now();
  cleanUpEveryMI();
  const long long stopMs = msSince(stopBegan);
  clients->stopReturned = true;
  std::fprintf(stderr, "  held %s: the stop returned after %lld ms; %zu of the provider's %zu threads alive\n",
               held.call != nullptr ? held.call : "nothing", stopMs, testsupport::threadsAlive(ours), ours.size());
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the provider's threads gone", [&] { return testsupport::threadsAlive(ours) == 0; },
          [&] { return testsupport::threadsAlive(ours); }))) {
    testsupport::printThreadStacks();
    std::exit(kThreadOfOursAlive);
  }
  if (letGo || held.call == nullptr) {
    running->broker.releaseHeld();
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "the clients back", [&] { return clients->ended.load() == kClients; },
            [&] { return clients->ended.load(); })))
      std::exit(kLeftRequestsNotBack);
    for (std::thread& client : clients->threads) client.join();
  } else {
    // The clients not held end before the process does, as the object
    // manager's own work does.
    const auto settled = [&] {
      const int ended = clients->ended.load();
      return running->broker.awaitHeld(held.call, kClients - ended, std::chrono::milliseconds(0));
    };
    if (!testsupport::reportedByChild(
            testsupport::waitForProgress("the clients not held back", settled, [&] { return clients->ended.load(); })))
      std::exit(kLeftRequestsNotBack);
    for (std::thread& client : clients->threads) client.detach();
  }
  std::exit(0);
}

// Rounds of each case: KALVORIN_STOP_ROUNDS (every up-call both ways), else
// one of each up-call, its held requests let go or not in turn.
// KALVORIN_STOP_HELD names the one up-call to run ("nothing" for none).
int stopRounds() {
  const char* rounds = std::getenv("KALVORIN_STOP_ROUNDS");
  return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 0;
}
bool stopCaseChosen(const HeldUpCall& held) {
  const char* chosen = std::getenv("KALVORIN_STOP_HELD");
  return chosen == nullptr || std::string(chosen) == (held.call != nullptr ? held.call : "nothing");
}

// The provider stops while clients ask, with the object manager holding
// them in each of its up-calls or in none: the stop returns (after the
// gate's short bound when requests stay held), no thread of the provider is
// alive after it, and the process then ends cleanly whether the held
// requests come back or stay held (under the sanitizers: nothing reached
// after it was freed, nothing leaked).
TEST(KalvorinExit, AStopWithClientsAskingLeavesNoThreadOfTheProviderRunning) {
  const int asked = stopRounds();
  const int rounds = asked > 0 ? asked : 1;
  int kind = 0;
  for (const HeldUpCall& held : kHeldUpCalls) {
    ++kind;
    if (!stopCaseChosen(held)) continue;
    for (const bool letGo : {false, true}) {
      if (held.call == nullptr && letGo) continue;
      if (asked == 0 && held.call != nullptr && letGo != (kind % 2 == 0)) continue;
      int failed = 0;
      for (int round = 0; round < rounds; ++round) {
        const auto [outcome, log] =
            runChild([&](const std::string& root) { stopWhileClientsAsk(root, held, letGo); });
        EXPECT_EQ(outcome, "") << (held.call != nullptr ? held.call : "nothing held") << (letGo ? ", let go" : "")
                               << ", round " << round << "\n"
                               << tail(log);
        failed += outcome.empty() ? 0 : 1;
      }
      std::printf("  held %s%s: %d of %d rounds clean\n", held.call != nullptr ? held.call : "nothing",
                  letGo ? ", let go after the stop" : "", rounds - failed, rounds);
    }
  }
}

// --- stops with a delivery held --------------------------------------------

// What the object manager does with the listener's delivery it holds at the
// stop.
enum class HeldDelivery { Nothing, Kept, LetGoAfterTheCleanup, LetGoDuringExit };
// What clients do meanwhile.
enum class ClientLoad { Idle, Enumerating, RescanOnASlowController, FlashOnASlowController, SlowControllerAlone };

bool onASlowController(ClientLoad load) {
  return load == ClientLoad::RescanOnASlowController || load == ClientLoad::FlashOnASlowController ||
         load == ClientLoad::SlowControllerAlone;
}

// The providers in the process, and which the object manager stops first.
enum class Providers { Raid, BothRaidStoppedFirst, BothTieringStoppedFirst };

struct DeliveryStopRow {
  HeldDelivery held;
  ClientLoad load;
  ObjectManagerKind objectManager;
  Providers providers;
  // The up-call of the delivery the object manager holds: the delivery
  // itself, or the new instance the listener asks for before it.
  const char* heldCall = "deliverIndication";
};

const char* nameOf(HeldDelivery held) {
  switch (held) {
    case HeldDelivery::Nothing:
      return "nothing held";
    case HeldDelivery::Kept:
      return "a delivery held and kept";
    case HeldDelivery::LetGoAfterTheCleanup:
      return "a delivery held, let go after the cleanup";
    case HeldDelivery::LetGoDuringExit:
      return "a delivery held, let go during exit()";
  }
  return "?";
}
const char* nameOf(ClientLoad load) {
  switch (load) {
    case ClientLoad::Idle:
      return "idle";
    case ClientLoad::Enumerating:
      return "clients enumerating";
    case ClientLoad::RescanOnASlowController:
      return "a client's Rescan on a slow controller";
    case ClientLoad::FlashOnASlowController:
      return "a client's firmware flash on a slow controller";
    case ClientLoad::SlowControllerAlone:
      return "a slow controller, no client";
  }
  return "?";
}
const char* nameOf(ObjectManagerKind kind) { return kind == ObjectManagerKind::Sfcb ? "sfcb" : "OpenPegasus"; }
const char* nameOf(Providers providers) {
  switch (providers) {
    case Providers::Raid:
      return "RAID";
    case Providers::BothRaidStoppedFirst:
      return "RAID and tiering, RAID stopped first";
    case Providers::BothTieringStoppedFirst:
      return "RAID and tiering, tiering stopped first";
  }
  return "?";
}

// Each controller command of the slow controller keeps its caller waiting
// this long.
constexpr unsigned kSlowCommandUs = 200000;

// The provider's threads, for the exit handler that lets the held delivery
// go while the process ends.
std::set<pid_t>* providerThreads = nullptr;

// Runs after the module's static destructors (registered before the module
// was loaded): the held listener comes back into a module whose process is
// ending, and must find nothing of ours freed under it.
void letTheDeliveryGoDuringExit() {
  running->broker.releaseDeliveries();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the held listener ended", [&] { return testsupport::threadsAlive(*providerThreads) == 0; },
          [&] { return testsupport::threadsAlive(*providerThreads); })))
    _exit(kHeldThreadNotBack);
}

// A controller event the listener turns into an alert.
void queueAControllerEvent(int sequence) {
  running->simulator.locked([&] {
    queueEvent(running->simulator, 0,
               SimEventRecord(qel::REZ_EM_VANDRELL_VERIFY)
                   .word(0x008, 1)
                   .word(0x00C, 0x1000u + static_cast<uint32_t>(sequence))
                   .word(0x014, SimRichLayout::kSsdCache)
                   .word(0x018, 8));
  });
}

// Queues controller events until the object manager holds a delivery of
// one in `heldCall` (or, holding nothing, until one has been delivered).
bool aDeliveryHeld(bool holding, const char* heldCall) {
  int sequence = 0;
  const auto met = [&] {
    queueAControllerEvent(sequence++);
    if (holding) return running->broker.awaitHeld(heldCall, 1, std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !running->broker.indications().empty();
  };
  return testsupport::reportedByChild(testsupport::waitForProgress(
      "a delivery of a controller event", met, [&] { return running->simulator.aifDelivered(0); }));
}

// One stop, in the child: the provider up over the rich controllers,
// subscribed as the object manager subscribes, a delivery held (or none),
// the clients' load, then the object manager's shutdown and exit(). The
// cleanup returns without waiting for a delivery or a slow controller
// operation; every thread of ours ends, but for one the object manager
// holds (until it lets it go) and one a slow operation keeps (left to end
// on its own, as the log says); the process ends clean however the held
// delivery comes back.
[[noreturn]] void stopWithADeliveryHeld(const std::string& root, const DeliveryStopRow& row) {
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  if (row.held == HeldDelivery::LetGoDuringExit) std::atexit(letTheDeliveryGoDuringExit);
  startProvider(root);
  auto* subscriptions = new SimIndicationRequests(running->broker, running->mis.indication, row.objectManager, kNs);
  if (subscriptions->subscribe("A", {"QEL_EventIndication"}) != CMPI_RC_OK) std::exit(kNotSubscribed);
  TieringBeside* tiering = nullptr;
  if (row.providers != Providers::Raid) {
    tiering = new TieringBeside();
    if (!tiering->start(root)) std::exit(kTieringNotStarted);
    auto* tieringSubscriptions =
        new SimIndicationRequests(tiering->broker, tiering->mis.indication, row.objectManager, "root/PG_InterOp");
    if (tieringSubscriptions->subscribe("A", {"TVX_CIMIndication"}) != CMPI_RC_OK) std::exit(kNotSubscribed);
  }
  const bool holding = row.held != HeldDelivery::Nothing;
  if (holding) running->broker.hold(row.heldCall);
  if (!aDeliveryHeld(holding, row.heldCall)) std::exit(kNoDeliveryHeld);
  auto* clients = new Clients();
  switch (row.load) {
    case ClientLoad::Idle:
      break;
    case ClientLoad::Enumerating:
      clients->start(Ask::Instances);
      break;
    case ClientLoad::RescanOnASlowController:
      clients->start(Ask::Method, 1);
      break;
    case ClientLoad::FlashOnASlowController:
      if (!stageAControllerImage()) std::exit(kNotStaged);
      clients->start(Ask::Flash, 1);
      break;
    case ClientLoad::SlowControllerAlone:
      break;
  }
  const bool slowController =
      row.load == ClientLoad::RescanOnASlowController || row.load == ClientLoad::SlowControllerAlone;
  if (!clients->threads.empty() &&
      !testsupport::reportedByChild(testsupport::waitForProgress(
          "every client answered", [&] { return clients->answered.load() >= 2 * static_cast<int>(clients->threads.size()); },
          [&] { return clients->answered.load(); })))
    std::exit(kClientsNotAnswered);
  if (slowController) {
    // The controller turns slow with the client's Rescan (or only the
    // provider's own re-reads) going on: its commands keep them inside for
    // minutes.
    running->simulator.setFibLatency(kSlowCommandUs);
    const uint64_t fibs = running->simulator.fibCount();
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "three slow commands sent", [&] { return running->simulator.fibCount() >= fibs + 3; },
            [&] { return running->simulator.fibCount(); })))
      std::exit(kNoSlowCommand);
  }
  if (row.load == ClientLoad::FlashOnASlowController) {
    // The controller turns slow in the middle of a flash (between its
    // prepare and its finish): the flash then holds the storage library
    // for minutes.
    const auto flashCommands = [] {
      size_t count = 0;
      running->simulator.locked([&] { count = running->simulator.controller(0).spec().firmware.flash.commands.size(); });
      return count;
    };
    const auto writing = [] {
      bool pending = false;
      running->simulator.locked([&] { pending = running->simulator.controller(0).spec().firmware.flash.pendingArea != 0; });
      return pending;
    };
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            {"a flash writing", "flash commands"}, writing, flashCommands,
            testsupport::ProgressBound{testsupport::kStallBound, std::chrono::milliseconds(1)})))
      std::exit(kNoSlowCommand);
    running->simulator.setFibLatency(kSlowCommandUs);
    const size_t sent = flashCommands();
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "three slow flash commands sent", [&] { return flashCommands() >= sent + 3; }, flashCommands)))
      std::exit(kNoSlowCommand);
  }
  std::set<pid_t> ours;
  const std::set<pid_t> clientIds = clients->threadIds();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0 && clientIds.count(thread) == 0) ours.insert(thread);
  }
  providerThreads = new std::set<pid_t>(ours);
  const auto stopRaid = [&] {
    if (row.objectManager == ObjectManagerKind::Sfcb)
      running->mis.indication->ft->disableIndications(running->mis.indication, running->broker.newContext());
    cleanUpEveryMI();
  };
  const auto stopTiering = [&] {
    if (tiering == nullptr) return;
    if (row.objectManager == ObjectManagerKind::Sfcb)
      tiering->mis.indication->ft->disableIndications(tiering->mis.indication, tiering->broker.newContext());
    tiering->mis.cleanUpEveryMI(tiering->broker);
  };
  const auto stopBegan = std::chrono::steady_clock::now();
  if (row.providers == Providers::BothTieringStoppedFirst) stopTiering();
  stopRaid();
  if (row.providers == Providers::BothRaidStoppedFirst) stopTiering();
  const long long stopMs = msSince(stopBegan);
  clients->stopReturned = true;
  std::fprintf(stderr,
               "  %s in %s, %s, %s, %s: the cleanup returned after %lld ms; %zu of the providers' %zu threads alive\n",
               nameOf(row.held), holding ? row.heldCall : "nothing", nameOf(row.load), nameOf(row.objectManager),
               nameOf(row.providers), stopMs, testsupport::threadsAlive(ours), ours.size());
  if (onASlowController(row.load)) {
    // The cleanup did not wait for the slow operations: one still at work
    // (the client's rescan, the monitor's or the processor's re-read) was
    // left to its own thread, and the log says so. (A rescan may also end
    // within the bounds; then nothing is left. A flash of the staged image
    // takes longer than the stop's bound: it is always left.)
    const std::string log = moduleLog(root);
    const bool flashLeft = log.find("The storage library's guard is still held") != std::string::npos;
    const bool leftToItself = flashLeft || log.find("ends on its own thread") != std::string::npos ||
                              log.find("left to end on its own") != std::string::npos;
    if (row.load == ClientLoad::FlashOnASlowController && !flashLeft) std::exit(kFlashNotLeft);
    if (leftToItself) {
      for (std::thread& client : clients->threads) client.detach();
      std::exit(0);
    }
  }
  // Every thread of ours ends but the one the object manager holds.
  const size_t heldThreads = holding ? 1 : 0;
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the provider's threads gone but the held one", [&] { return testsupport::threadsAlive(ours) <= heldThreads; },
          [&] { return testsupport::threadsAlive(ours); }))) {
    testsupport::printThreadStacks();
    std::exit(kThreadOfOursAlive);
  }
  if (!clients->threads.empty()) {
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "the clients back", [&] { return clients->ended.load() == static_cast<int>(clients->threads.size()); },
            [&] { return clients->ended.load(); })))
      std::exit(kLeftRequestsNotBack);
    for (std::thread& client : clients->threads) client.join();
  }
  if (row.held == HeldDelivery::LetGoAfterTheCleanup) {
    running->broker.releaseDeliveries();
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "the held listener ended", [&] { return testsupport::threadsAlive(ours) == 0; },
            [&] { return testsupport::threadsAlive(ours); })))
      std::exit(kHeldThreadNotBack);
  }
  std::exit(0);
}

// Rounds of each row: KALVORIN_DELIVERY_STOP_ROUNDS (default 1).
int deliveryStopRounds() {
  const char* rounds = std::getenv("KALVORIN_DELIVERY_STOP_ROUNDS");
  return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 1;
}

// Whether a row of the table runs: KALVORIN_DELIVERY_STOP_ALL=1 runs every
// row; otherwise the rows that cost a process 20 s or more (a slow
// controller) and the two providers run once for each object manager, each
// way of holding or stopping in turn, so that the table's time stays short.
bool deliveryStopRowRuns(const DeliveryStopRow& row, bool everyRow) {
  const bool slow = onASlowController(row.load);
  if (slow && row.held != HeldDelivery::Nothing && row.held != HeldDelivery::Kept) return false;
  if (row.load == ClientLoad::Enumerating && row.held == HeldDelivery::Nothing) return false;
  if (row.providers != Providers::Raid && (row.load != ClientLoad::Idle || row.held == HeldDelivery::Nothing))
    return false;
  // The listener held in the new instance it asks for: idle, the RAID
  // provider alone, something held.
  if (std::string(row.heldCall) == "newInstance" &&
      (row.held == HeldDelivery::Nothing || row.load != ClientLoad::Idle || row.providers != Providers::Raid))
    return false;
  if (everyRow) return true;
  const bool sfcb = row.objectManager == ObjectManagerKind::Sfcb;
  if (slow) {
    const bool rescan = row.load == ClientLoad::RescanOnASlowController;
    return (row.held == HeldDelivery::Kept) == (sfcb == rescan);
  }
  if (row.providers != Providers::Raid) {
    const bool raidFirst = row.providers == Providers::BothRaidStoppedFirst;
    if (row.held == HeldDelivery::Kept) return raidFirst == sfcb;
    if (row.held == HeldDelivery::LetGoDuringExit) return raidFirst != sfcb;
    return false;
  }
  return true;
}

// The provider stops with the object manager holding a delivery of the
// event listener (kept, let go after the cleanup, let go while the process
// ends) or holding nothing, beside clients that are idle, enumerate, or
// rescan or flash a controller whose every command takes 200 ms, under
// either object manager's subscriptions and shutdown, alone or with the
// tiering provider in the same process (stopped before or after it): the
// cleanup runs every step and returns without waiting for the held delivery
// or the slow operation, and the process ends clean (under the sanitizers:
// nothing of ours reached after it was freed, nothing leaked, also by a
// storage-library call left running into exit()).
TEST(KalvorinExit, AStopWithADeliveryHeldRunsEveryStepAndLeavesNothingFreedUnderAThreadOfOurs) {
  const int rounds = deliveryStopRounds();
  const char* only = std::getenv("KALVORIN_DELIVERY_STOP_ROW");
  const char* all = std::getenv("KALVORIN_DELIVERY_STOP_ALL");
  const bool everyRow = all != nullptr && std::string(all) == "1";
  int rowsRun = 0;
  for (const ObjectManagerKind objectManager : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    for (const Providers providers :
         {Providers::Raid, Providers::BothRaidStoppedFirst, Providers::BothTieringStoppedFirst}) {
      for (const ClientLoad load : {ClientLoad::Idle, ClientLoad::Enumerating, ClientLoad::RescanOnASlowController,
                                    ClientLoad::FlashOnASlowController, ClientLoad::SlowControllerAlone}) {
        for (const HeldDelivery held : {HeldDelivery::Nothing, HeldDelivery::Kept,
                                        HeldDelivery::LetGoAfterTheCleanup, HeldDelivery::LetGoDuringExit}) {
          for (const char* heldCall : {"deliverIndication", "newInstance"}) {
            const DeliveryStopRow row{held, load, objectManager, providers, heldCall};
            if (!deliveryStopRowRuns(row, everyRow)) continue;
            const std::string name = std::string(nameOf(held)) + ", " + nameOf(load) + ", " +
                                     nameOf(objectManager) + ", " + nameOf(providers) +
                                     (std::string(heldCall) == "newInstance" ? ", held in newInstance" : "");
            if (only != nullptr && name.find(only) == std::string::npos) continue;
            ++rowsRun;
            int failed = 0;
            for (int round = 0; round < rounds; ++round) {
              const auto [outcome, log] =
                  runChild([&](const std::string& root) { stopWithADeliveryHeld(root, row); });
              EXPECT_EQ(outcome, "") << name << ", round " << round << "\n" << tail(log);
              failed += outcome.empty() ? 0 : 1;
            }
            std::printf("  %s: %d of %d rounds clean\n", name.c_str(), rounds - failed, rounds);
          }
        }
      }
    }
  }
  // A row filter that names no row of the table would pass with nothing run.
  EXPECT_GT(rowsRun, 0) << "no row's name contains \"" << (only != nullptr ? only : "") << "\"";
}

// --- sfcb's stop with a method left on a slow controller ---------------------------

// Runs after the module's static destructors (registered before the module
// was loaded): the controller answers at its own pace again, and the Rescan
// the stop left comes back into a module whose process is ending.
void letTheRescanGoDuringExit() {
  running->simulator.setFibLatency(0);
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the Rescan back", [] { return clientsOfTheStop->ended.load() == 1; },
          [] { return clientsOfTheStop->ended.load(); })))
    _exit(kLeftRequestsNotBack);
  // Ended, so joined: a thread that ends unjoined counts as leaked.
  for (std::thread& client : clientsOfTheStop->threads) client.join();
}

// In the child: the provider loaded as sfcb loads it (an MI of each kind a
// class's requests asked for, per class), a client's Rescan inside the
// provider on a controller whose every command takes 200 ms, then sfcb's
// stop: its cleanups on a thread of their own, then exit(), and the stop
// asked again on another thread while the process ends. The cleanups leave
// the provider up (more MIs were made than cleaned); the process's end tears
// it down, leaves the Rescan to its thread with what it uses, and the
// Rescan comes back (or stays) while the process ends.
[[noreturn]] void sfcbStopWithARescanLeft(const std::string& root, bool letGo) {
  clientsOfTheStop = new Clients();
  if (letGo) std::atexit(letTheRescanGoDuringExit);
  loadProvider(root);
  auto* process = new SfcbProviderProcess(*running->host, running->broker);
  process->load("QEL_ControllerView", SfcbProviderProcess::kInstance | SfcbProviderProcess::kMethod);
  process->load("QEL_DiskDriveView", SfcbProviderProcess::kInstance);
  process->load("QEL_HostedStoragePool", SfcbProviderProcess::kAssociation);
  process->load("QEL_EventIndication", SfcbProviderProcess::kIndication);
  const SfcbProviderProcess::ClassRecord& system =
      process->load("QEL_ControllerComputerSystem", SfcbProviderProcess::kInstance | SfcbProviderProcess::kMethod);
  running->mis.method = system.method;
  clientsOfTheStop->start(Ask::Method, 1);
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the client answered twice", [] { return clientsOfTheStop->answered.load() >= 2; },
          [] { return clientsOfTheStop->answered.load(); })))
    std::exit(kClientsNotAnswered);
  running->simulator.setFibLatency(kSlowCommandUs);
  const uint64_t fibs = running->simulator.fibCount();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "three slow commands sent", [&] { return running->simulator.fibCount() >= fibs + 3; },
          [&] { return running->simulator.fibCount(); })))
    std::exit(kNoSlowCommand);
  clientsOfTheStop->stopReturned = true;
  std::thread([process] {
    for (const CMPIStatus& status : process->cleanUp()) {
      if (status.rc != CMPI_RC_OK) _exit(kCleanupRefused);
    }
    std::exit(0);
  }).detach();
  awaitLogLine(root, "The process ends with the provider up: tearing it down");
  std::thread([process] {
    process->cleanUp();
    _exit(kStopReturnedWhileEnding);
  }).detach();
  for (;;) pause();
}

// sfcb's stop with a client's Rescan on a slow controller: every cleanup
// answers 0 and leaves the provider up; the process's end tears it down
// once, leaves the Rescan its objects, and a stop asked again never tears
// anything down a second time. The process ends clean whether the Rescan
// comes back during the process's end or stays.
TEST(KalvorinExit, SfcbsStopWithARescanLeftTearsDownOnceAtTheEndAndFreesNothingUnderTheRescan) {
  for (const bool letGo : {true, false}) {
    SCOPED_TRACE(letGo ? "the Rescan comes back during exit()" : "the Rescan stays");
    const auto [outcome, log] = runChild([&](const std::string& root) { sfcbStopWithARescanLeft(root, letGo); });
    EXPECT_EQ(outcome, "") << tail(log);
    EXPECT_EQ(occurrences(log, "The process ends with the provider up: tearing it down"), 1u) << tail(log);
    EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
    EXPECT_EQ(occurrences(log, "Provider CleanUp already done"), 4u) << tail(log);
    EXPECT_EQ(log.find("Entering CMPIAdapter::~CMPIAdapter()"), std::string::npos) << tail(log);
    EXPECT_EQ(log.find("Entering FrameworkFacade::~FrameworkFacade()"), std::string::npos) << tail(log);
  }
}

// --- sfcb's stop with a delivery held -------------------------------------------

// When the object manager lets the held delivery go while sfcb's stop ends
// the process: the exit teardown then runs with the listener inside it.
enum class SfcbRelease { Kept, WhileTheTeardownDrains, WhileTheTeardownStopsThreads, AfterTheModuleWent };

struct SfcbDeliveryRow {
  const char* name;
  SfcbRelease release;
};
const SfcbDeliveryRow kSfcbDeliveryRows[] = {
    {"kept", SfcbRelease::Kept},
    {"let go while the exit teardown drains the deliveries", SfcbRelease::WhileTheTeardownDrains},
    {"let go while the exit teardown stops the threads", SfcbRelease::WhileTheTeardownStopsThreads},
    {"let go after the module's objects went", SfcbRelease::AfterTheModuleWent},
};

// Watches the module log from a thread of the object manager's and lets the
// held delivery go once the line is there.
void letTheDeliveryGoAt(const std::string& root, const char* line) {
  rootOfTheChild = new std::string(root);
  std::thread([line] {
    awaitLogLine(*rootOfTheChild, line);
    running->broker.releaseDeliveries();
  }).detach();
}

// In the child: the provider loaded as sfcb loads it (one class's requests
// subscribed to its indications), a delivery of the listener held by the
// object manager, then sfcb's stop: the cleanups leave the provider up and
// exit() tears it down with the listener inside the delivery, which is kept
// or let go at a moment of the process's end.
[[noreturn]] void sfcbStopWithADeliveryHeld(const std::string& root, SfcbRelease release) {
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  if (release == SfcbRelease::AfterTheModuleWent) std::atexit(letTheDeliveryGoDuringExit);
  loadProvider(root);
  auto* process = new SfcbProviderProcess(*running->host, running->broker);
  process->load("QEL_ControllerView", SfcbProviderProcess::kInstance);
  process->load("QEL_DiskDriveView", SfcbProviderProcess::kInstance);
  const SfcbProviderProcess::ClassRecord& alerts =
      process->load("QEL_EventIndication", SfcbProviderProcess::kIndication);
  running->mis.indication = alerts.indication;
  auto* subscriptions = new SimIndicationRequests(running->broker, alerts.indication, ObjectManagerKind::Sfcb, kNs);
  if (subscriptions->subscribe("A", {"QEL_EventIndication"}) != CMPI_RC_OK) std::exit(kNotSubscribed);
  running->broker.hold("deliverIndication");
  if (!aDeliveryHeld(true, "deliverIndication")) std::exit(kNoDeliveryHeld);
  providerThreads = new std::set<pid_t>();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0) providerThreads->insert(thread);
  }
  if (release == SfcbRelease::WhileTheTeardownDrains) letTheDeliveryGoAt(root, kTeardownBegunLine);
  if (release == SfcbRelease::WhileTheTeardownStopsThreads)
    letTheDeliveryGoAt(root, "Indication deliveries still held by the CIM server");
  std::thread([process] {
    for (const CMPIStatus& status : process->cleanUp()) {
      if (status.rc != CMPI_RC_OK) _exit(kCleanupRefused);
    }
    std::exit(0);
  }).detach();
  for (;;) pause();
}

// sfcb's stop with a delivery of the listener held: the cleanups leave the
// provider up, the process's end tears it down once without waiting for the
// delivery, and the process ends clean whenever the delivery comes back.
TEST(KalvorinExit, SfcbsStopWithADeliveryHeldEndsCleanWheneverTheDeliveryComesBack) {
  for (const SfcbDeliveryRow& row : kSfcbDeliveryRows) {
    SCOPED_TRACE(row.name);
    const auto [outcome, log] = runChild([&](const std::string& root) { sfcbStopWithADeliveryHeld(root, row.release); });
    EXPECT_EQ(outcome, "") << tail(log);
    EXPECT_EQ(occurrences(log, "The process ends with the provider up: tearing it down"), 1u) << tail(log);
    EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
  }
}

// --- an unload refused, then the shutdown ----------------------------------------

enum RefusedUnloadResult { kRefusedUnloadPassed = 0, kUnloadNotRefused = 40, kNotAnsweredAfterTheRefusal,
                           kCleanupAgainFailed };

CMPIStatus enumerateControllers();

// The cleanups of every MI with terminating false, each one's status.
bool everyUnloadRefused() {
  SimBroker& broker = running->broker;
  ProviderMIs& mis = running->mis;
  const CMPIStatus statuses[] = {mis.instance->ft->cleanup(mis.instance, broker.newContext(), 0),
                                 mis.association->ft->cleanup(mis.association, broker.newContext(), 0),
                                 mis.method->ft->cleanup(mis.method, broker.newContext(), 0),
                                 mis.indication->ft->cleanup(mis.indication, broker.newContext(), 0)};
  for (const CMPIStatus& status : statuses) {
    if (status.rc != CMPI_RC_NEVER_UNLOAD) return false;
  }
  return true;
}

// In the child: the object manager asks to unload the idle provider (the
// cleanups with terminating false), which refuses; the provider answers
// on; then the object manager shuts down (sfcb first disables the
// indications) and calls every cleanup, then calls them once more, then
// ends the process.
[[noreturn]] void shutdownAfterARefusedUnload(const std::string& root, ObjectManagerKind objectManager) {
  startProvider(root);
  if (!everyUnloadRefused()) std::exit(kUnloadNotRefused);
  if (enumerateControllers().rc != CMPI_RC_OK) std::exit(kNotAnsweredAfterTheRefusal);
  if (objectManager == ObjectManagerKind::Sfcb) {
    running->mis.indication->ft->disableIndications(running->mis.indication, running->broker.newContext());
  }
  cleanUpEveryMI();
  SimBroker& broker = running->broker;
  ProviderMIs& mis = running->mis;
  if (mis.instance->ft->cleanup(mis.instance, broker.newContext(), 1).rc != CMPI_RC_OK ||
      mis.indication->ft->cleanup(mis.indication, broker.newContext(), 1).rc != CMPI_RC_OK)
    std::exit(kCleanupAgainFailed);
  std::exit(kRefusedUnloadPassed);
}

// An unload the provider refused leaves it up and answering; the shutdown
// after it tears it down once, a cleanup called again finds it done, and
// the process ends clean, under either object manager's order.
TEST(KalvorinExit, TheShutdownAfterARefusedUnloadTearsTheProviderDownOnce) {
  for (const ObjectManagerKind objectManager : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    const auto [outcome, log] =
        runChild([&](const std::string& root) { shutdownAfterARefusedUnload(root, objectManager); });
    EXPECT_EQ(outcome, "") << nameOf(objectManager) << "\n" << tail(log);
    EXPECT_EQ(occurrences(log, "Preventing provider from unloading this time"), 4u) << tail(log);
    EXPECT_EQ(occurrences(log, "EXIT  : terminate"), 1u) << tail(log);
    EXPECT_EQ(log.find("The process ends with the provider up"), std::string::npos) << tail(log);
  }
}

// --- the process ends while the provider starts ---------------------------------

// Where the provider's start is when the object manager ends the process:
// held in its up-call asking for the interop namespace (kept there, or let
// go while the process ends), or reading a slow controller for the first
// time.
enum class StartAtTheEnd { UpCallHeldAndKept, UpCallLetGoDuringExit, FirstScanOnASlowController };

const char* nameOf(StartAtTheEnd where) {
  switch (where) {
    case StartAtTheEnd::UpCallHeldAndKept:
      return "the start held in an up-call and kept";
    case StartAtTheEnd::UpCallLetGoDuringExit:
      return "the start held in an up-call, let go during exit()";
    case StartAtTheEnd::FirstScanOnASlowController:
      return "the start's first scan on a slow controller";
  }
  return "?";
}

std::atomic<bool> factoriesReturned{false};

// Runs after the module's static destructors: the start goes on into a
// module whose process is ending, and the process waits for it to return.
void letTheStartGoDuringExit() {
  running->broker.releaseHeld();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the factories returned", [] { return factoriesReturned.load(); },
          [] { return running->simulator.fibCount(); })))
    _exit(kHeldThreadNotBack);
}

// In the child: the first factory call starts the provider on a thread of
// the object manager, which ends the process (exit()) before the start has
// returned; no cleanup comes, since no MI was handed out yet. The process
// ends clean whether the start stays where it is or goes on during the
// process's end.
[[noreturn]] void exitWhileTheProviderStarts(const std::string& root, StartAtTheEnd where) {
  if (where == StartAtTheEnd::UpCallLetGoDuringExit) std::atexit(letTheStartGoDuringExit);
  loadProvider(root);
  if (where == StartAtTheEnd::FirstScanOnASlowController) {
    running->simulator.setFibLatency(kSlowCommandUs);
  } else {
    running->broker.hold("classPathIsA");
  }
  const uint64_t fibs = running->simulator.fibCount();
  std::thread([] {
    running->mis.createAll(*running->host);
    factoriesReturned = true;
  }).detach();
  if (where == StartAtTheEnd::FirstScanOnASlowController) {
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "three slow commands sent", [&] { return running->simulator.fibCount() >= fibs + 3; },
            [&] { return running->simulator.fibCount(); })))
      std::exit(kNoSlowCommand);
  } else if (!running->broker.awaitHeld("classPathIsA", 1, testsupport::kStallBound)) {
    std::exit(kNoRequestHeld);
  }
  std::exit(0);
}

// The process ends while the provider's start is held in an up-call or
// inside the storage library on a slow controller: the process ends clean.
TEST(KalvorinExit, TheProcessEndsCleanWhileTheProviderStarts) {
  for (const StartAtTheEnd where : {StartAtTheEnd::UpCallHeldAndKept, StartAtTheEnd::UpCallLetGoDuringExit,
                                    StartAtTheEnd::FirstScanOnASlowController}) {
    const auto began = std::chrono::steady_clock::now();
    const auto [outcome, log] = runChild([&](const std::string& root) { exitWhileTheProviderStarts(root, where); });
    EXPECT_EQ(outcome, "") << nameOf(where) << "\n" << tail(log);
    std::printf("  %s: the process ended after %lld ms\n", nameOf(where), msSince(began));
  }
}

// --- a start after the stop ---------------------------------------------------

enum SecondStartResult { kSecondStartPassed = 0, kFirstNotAnswered = 30, kSecondStartAnswered, kReloadNotAnswered };

CMPIStatus enumerateControllers() {
  SimBroker& broker = running->broker;
  SimResult* result = broker.newResult();
  const CMPIStatus status = running->mis.instance->ft->enumerateInstances(
      running->mis.instance, broker.newContext(), &result->face, broker.newPath(kNs, "QEL_ControllerView"), nullptr);
  broker.endCall();
  return status;
}

// In the child: the provider started, asked, stopped; the factories called
// again in the same process start nothing, and requests are refused with
// the reason; the process then ends clean.
[[noreturn]] void startAgainAfterTheStop(const std::string& root) {
  startProvider(root);
  if (enumerateControllers().rc != CMPI_RC_OK) std::exit(kFirstNotAnswered);
  cleanUpEveryMI();
  running->mis.createAll(*running->host);
  if (enumerateControllers().rc == CMPI_RC_OK) std::exit(kSecondStartAnswered);
  std::exit(kSecondStartPassed);
}

// A second start after the terminating cleanup in the same process is
// refused, and says so in the log and in every request's status.
TEST(KalvorinExit, AStartAfterTheStopIsRefusedWithItsReason) {
  const auto [outcome, log] = runChild(startAgainAfterTheStop);
  EXPECT_EQ(outcome, "") << tail(log);
  EXPECT_EQ(occurrences(log, "A start after the provider's stop is refused: The provider was stopped in this process"),
            4u)
      << tail(log);
  EXPECT_NE(log.find("The provider was stopped in this process: it starts again only when the CIM server loads it "
                     "afresh"),
            std::string::npos)
      << tail(log);
}

// In the child: the provider started, asked and stopped, then unloaded and
// loaded again as an object manager reloads a provider it unloaded; the
// fresh module answers, and what the first one owned was freed with it
// (the leak check at the child's end).
[[noreturn]] void reloadAfterTheUnload(const std::string& root) {
  startProvider(root);
  for (int round = 0; round < 2; ++round) {
    if (enumerateControllers().rc != CMPI_RC_OK) std::exit(round == 0 ? kFirstNotAnswered : kReloadNotAnswered);
    cleanUpEveryMI();
    running->host->unload();
    delete running->host;
    running->host = new SimProviderHost(running->broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
    if (!running->host->loaded()) std::exit(kNotLoaded);
    running->call<void (*)(const char*)>("cmpiTestSetRoot")(root.c_str());
    running->call<void (*)()>("kalvorinTestUseManualClock")();
    running->mis.createAll(*running->host);
  }
  cleanUpEveryMI();
  running->host->unload();
  std::exit(0);
}

// A provider unloaded after its stop and loaded again starts afresh and
// answers; the unloads leave nothing the module made behind.
TEST(KalvorinExit, AReloadAfterTheUnloadAnswersAndLeaksNothing) {
  const auto [outcome, log] = runChild(reloadAfterTheUnload);
  EXPECT_EQ(outcome, "") << tail(log);
  EXPECT_EQ(log.find("A start after the provider's stop is refused"), std::string::npos) << tail(log);
}

// --- an unload after a stop that left a thread inside --------------------------

// What the stop leaves inside the module when the object manager unloads it
// and loads it again: a delivery of the listener held (under either object
// manager's subscriptions), or a client's request held in an up-call.
struct LeftAtTheUnload {
  const char* name;
  const char* heldCall;
  ObjectManagerKind objectManager;
};
const LeftAtTheUnload kLeftAtTheUnload[] = {
    {"a delivery held, sfcb", "deliverIndication", ObjectManagerKind::Sfcb},
    {"a delivery held, OpenPegasus", "deliverIndication", ObjectManagerKind::Pegasus},
    {"a request held in returnInstance", "returnInstance", ObjectManagerKind::Sfcb},
    {"a request held in newInstance", "newInstance", ObjectManagerKind::Pegasus},
};

enum UnloadWithAThreadInsideResult { kReloadNeitherAnsweredNorRefused = 50 };

// In the child: the provider stopped while the object manager holds a
// thread inside it, then unloaded and loaded again, asked, and only then
// the held thread let go: it comes back through the module's code and
// ends; the reload answers or is refused with its reason, and the process
// ends clean.
[[noreturn]] void unloadWithAThreadInside(const std::string& root, const LeftAtTheUnload& left) {
  std::thread([] {}).join();
  const std::set<pid_t> before = testsupport::processThreads();
  startProvider(root);
  const bool delivery = std::string(left.heldCall) == "deliverIndication";
  auto* clients = new Clients();
  if (delivery) {
    auto* subscriptions = new SimIndicationRequests(running->broker, running->mis.indication, left.objectManager, kNs);
    if (subscriptions->subscribe("A", {"QEL_EventIndication"}) != CMPI_RC_OK) std::exit(kNotSubscribed);
    running->broker.hold(left.heldCall);
    if (!aDeliveryHeld(true, left.heldCall)) std::exit(kNoDeliveryHeld);
  } else {
    clients->start(Ask::Instances, 2);
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "every client answered", [&] { return clients->answered.load() >= 4; },
            [&] { return clients->answered.load(); })))
      std::exit(kClientsNotAnswered);
    running->broker.hold(left.heldCall);
    if (!running->broker.awaitHeld(left.heldCall, 1, testsupport::kStallBound)) std::exit(kNoRequestHeld);
  }
  std::set<pid_t> ours;
  const std::set<pid_t> clientIds = clients->threadIds();
  for (pid_t thread : testsupport::processThreads()) {
    if (before.count(thread) == 0 && clientIds.count(thread) == 0) ours.insert(thread);
  }
  if (delivery && left.objectManager == ObjectManagerKind::Sfcb)
    running->mis.indication->ft->disableIndications(running->mis.indication, running->broker.newContext());
  cleanUpEveryMI();
  clients->stopReturned = true;
  running->host->unload();
  delete running->host;
  running->host = new SimProviderHost(running->broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
  if (!running->host->loaded()) std::exit(kNotLoaded);
  running->call<void (*)(const char*)>("cmpiTestSetRoot")(root.c_str());
  running->call<void (*)()>("kalvorinTestUseManualClock")();
  running->mis.createAll(*running->host);
  const CMPIrc reloaded = enumerateControllers().rc;
  const bool refused = moduleLog(root).find("A start after the provider's stop is refused") != std::string::npos;
  if (reloaded != CMPI_RC_OK && !refused) std::exit(kReloadNeitherAnsweredNorRefused);
  running->broker.releaseHeld();
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the first load's threads gone", [&] { return testsupport::threadsAlive(ours) == 0; },
          [&] { return testsupport::threadsAlive(ours); })))
    std::exit(kHeldThreadNotBack);
  if (!testsupport::reportedByChild(testsupport::waitForProgress(
          "the clients back", [&] { return clients->ended.load() == static_cast<int>(clients->threads.size()); },
          [&] { return clients->ended.load(); })))
    std::exit(kLeftRequestsNotBack);
  for (std::thread& client : clients->threads) client.join();
  cleanUpEveryMI();
  running->host->unload();
  std::exit(0);
}

// The object manager unloads the provider after a stop that left a thread
// inside it (a held delivery of the listener, a client's request held in an
// up-call) and loads it again: the thread comes back through code that is
// still there, the reload answers or is refused with its reason, and the
// process ends clean.
TEST(KalvorinExit, AnUnloadAfterAStopThatLeftAThreadInsideLeavesItsCodeInPlace) {
  for (const LeftAtTheUnload& left : kLeftAtTheUnload) {
    const auto [outcome, log] = runChild([&](const std::string& root) { unloadWithAThreadInside(root, left); });
    EXPECT_EQ(outcome, "") << left.name << "\n" << tail(log);
  }
}

}  // namespace
}  // namespace kalvorintest
