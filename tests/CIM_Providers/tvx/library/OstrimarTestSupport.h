#pragma once
// The tiering provider's library loaded by the test object manager: a root
// of its own (provider log, driver node, event descriptions), a simulated
// driver seeded with the tiering tests' configuration, a clock whose 5 s
// polls pass in a few real milliseconds, and the object manager's
// registered profiles.
#include <dlfcn.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/jov/JovSimControl.h"
#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "tests/support/ProgressWait.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "tests/support/TempDir.h"

namespace ostrimartest {

using namespace cmpisim;

constexpr const char* kNs = "root/kyv/tvx/smi_15";

// Virtual time that runs 5 s polls in about 2 ms of real time: a thread's
// sleep moves the clock on for every thread. A test whose outcome rides on
// a bound of one thread (a request's wait for the service script, the
// teardown's wait for a request) while others poll switches it to real pace
// for that stretch (RealPace).
struct FastClock {
  using Real = std::chrono::steady_clock;
  static FastClock& the() {
    static FastClock clock;
    return clock;
  }
  static void wallTime(void* self, timeval* now) {
    *now = timeval{static_cast<time_t>(1700000000 + static_cast<FastClock*>(self)->nowMs() / 1000), 0};
  }
  static uint64_t monotonicMs(void* self) { return static_cast<FastClock*>(self)->nowMs(); }
  static void sleepMs(void* self, uint64_t ms) {
    auto* clock = static_cast<FastClock*>(self);
    if (!clock->realPace.load()) clock->ms += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  OstrimarClock functions() { return OstrimarClock{this, &wallTime, &monotonicMs, &sleepMs}; }

  // At real pace the clock moves with real time only, from where it stood;
  // sleeps still last 2 ms, so polls stay quick.
  void setRealPace(bool on) {
    std::lock_guard<std::mutex> lock(paceLock);
    if (on == realPace.load()) return;
    if (on) {
      paceStart = Real::now();
      realPace = true;
    } else {
      ms = pacedMs();
      realPace = false;
    }
  }
  uint64_t nowMs() {
    if (!realPace.load()) return ms.load();
    std::lock_guard<std::mutex> lock(paceLock);
    return realPace.load() ? pacedMs() : ms.load();
  }
  // Holding paceLock, at real pace.
  uint64_t pacedMs() const {
    return ms.load() + static_cast<uint64_t>(
                           std::chrono::duration_cast<std::chrono::milliseconds>(Real::now() - paceStart).count());
  }

  std::atomic<uint64_t> ms{0};
  std::atomic<bool> realPace{false};
  std::mutex paceLock;
  Real::time_point paceStart;
};

// The fast clock at real pace for the life of the object.
class RealPace {
 public:
  RealPace() { FastClock::the().setRealPace(true); }
  ~RealPace() { FastClock::the().setRealPace(false); }
  RealPace(const RealPace&) = delete;
  RealPace& operator=(const RealPace&) = delete;
};

inline void makeDirs(const std::string& root, const std::string& fixedPath) {
  std::string partial = root;
  std::stringstream parts(fixedPath);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty()) continue;
    partial += "/" + part;
    mkdir(partial.c_str(), 0700);
  }
}

inline std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline bool endsWith(const std::string& line, const std::string& text) {
  return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
}

// The number of threads of this process.
inline int threadCount() {
  for (const std::string& line : fileLines("/proc/self/status")) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

// A status's message; empty when it has none.
inline std::string messageOf(const CMPIStatus& status) {
  if (status.msg == nullptr) return "";
  const char* text = status.msg->ft->getCharPtr(status.msg, nullptr);
  return text == nullptr ? "" : text;
}

// The waits on the provider look every 2 ms. A wait follows what it awaits
// (indications delivered, script runs, requests answered); the poller's
// rounds over the driver are no progress of it.
inline constexpr testsupport::ProgressBound kLookOften{testsupport::kStallBound, std::chrono::milliseconds(2)};
template <typename Done, typename Progress>
::testing::AssertionResult eventually(const testsupport::Waited& waited, Done&& done, Progress&& progress) {
  return testsupport::waitForProgress(waited, done, progress, kLookOften);
}
// A condition with no value to watch, named by where the test writes it.
template <typename Condition>
::testing::AssertionResult eventually(Condition&& done, const char* file = __builtin_FILE(),
                                      int line = __builtin_LINE()) {
  return testsupport::waitUntil(done, kLookOften, file, line);
}

// Allocations made while it lives are not reported as leaks.
class ScopedLeakCheckOff {
 public:
#if defined(__SANITIZE_ADDRESS__)
  ScopedLeakCheckOff() { __lsan_disable(); }
  ~ScopedLeakCheckOff() { __lsan_enable(); }
#else
  ScopedLeakCheckOff() {}
  ~ScopedLeakCheckOff() {}
#endif
  ScopedLeakCheckOff(const ScopedLeakCheckOff&) = delete;
  ScopedLeakCheckOff& operator=(const ScopedLeakCheckOff&) = delete;
};

// The loaded library (the provider, or a test build of it) with its seams
// set; the factories and cleanups are the test's.
class LoadedOstrimar : public cmpisim::ProviderMIs {
 public:
  explicit LoadedOstrimar(const std::string& library = OSTRIMAR_LIBRARY,
                          std::vector<std::string> profiles = {"SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0", "Other"})
      : host(broker, library, "Ostrimar") {
    makeDirs(root_.path(), "/var/log");
    std::ofstream(log()).flush();
    makeDirs(root_.path(), "/usr/Brevlan");
    makeDirs(root_.path(), "/etc");
    std::ofstream(root_.path() + "/etc/passwd") << "root:x:0:0:root:/root:/bin/bash\n"
                                                   "oper:x:1002:1002::/home/oper:/bin/sh\n";
    makeDirs(root_.path(), "/dev/mapper");
    std::ofstream(root_.path() + "/dev/mapper/jov_dev").flush();
    EXPECT_EQ(jovsim_set_directory(driver_.path().c_str()), 0);
    EXPECT_EQ(jovsim_reset(), 0);
    char error[256] = "";
    EXPECT_EQ(jovsim_seed_text(kSeededDriver, error, sizeof error), 0) << error;
    broker.setRegisteredProfiles(profiles);
    useSeams = reinterpret_cast<void (*)(const char*, const OstrimarClock*)>(host.symbol("ostrimarUseSeams"));
    if (useSeams != nullptr) {
      const OstrimarClock clock = FastClock::the().functions();
      // The test's clock stays for the module's life (a thread may still be
      // inside it): the test's own, not counted as the module's leak.
      const ScopedLeakCheckOff ownClock;
      useSeams(root_.path().c_str(), &clock);
    }
  }
  ~LoadedOstrimar() { jovsim_set_directory(""); }

  void createAll() { ProviderMIs::createAll(host); }
  void cleanUpEveryMI() { ProviderMIs::cleanUpEveryMI(broker); }
  void subscribe() {
    CMPIObjectPath* classPath = broker.newPath("root/PG_InterOp", "TVX_CIMIndication");
    const CMPISelectExp* filter = reinterpret_cast<const CMPISelectExp*>(classPath);
    indication->ft->activateFilter(indication, broker.newContext("root"), filter, "TVX_CIMIndication", classPath, 1);
    indication->ft->enableIndications(indication, broker.newContext());
  }

  std::string root() const { return root_.path(); }
  std::string log() const { return root_.path() + "/var/log/TVX.txt"; }
  // Lines of the provider log that end with `text`.
  int logLines(const std::string& text) const {
    int n = 0;
    for (const std::string& line : fileLines(log())) n += endsWith(line, text) ? 1 : 0;
    return n;
  }
  // The indexes, in the log, of the lines that end with each text (-1 when
  // missing), to check their order.
  std::vector<int> linePositions(const std::vector<std::string>& texts) const {
    const std::vector<std::string> lines = fileLines(log());
    std::vector<int> out;
    for (const std::string& text : texts) {
      int at = -1;
      for (size_t i = 0; i < lines.size() && at < 0; ++i) {
        if (endsWith(lines[i], text)) at = static_cast<int>(i);
      }
      out.push_back(at);
    }
    return out;
  }
  void writeDescriptions(const std::string& text) const {
    std::ofstream(root_.path() + "/usr/Brevlan/TVXEvents.properties", std::ios::binary) << text;
  }

  testsupport::TempDir root_;
  testsupport::TempDir driver_;
  SimBroker broker;
  SimProviderHost host;
  void (*useSeams)(const char*, const OstrimarClock*) = nullptr;
};

// The provider has delivered an indication; those delivered are the wait's
// progress.
inline ::testing::AssertionResult anIndicationDelivered(SimBroker& broker) {
  return eventually(
      {"an indication delivered", "indications delivered"}, [&] { return !broker.indications().empty(); },
      [&] { return broker.indications().size(); });
}

}  // namespace ostrimartest
