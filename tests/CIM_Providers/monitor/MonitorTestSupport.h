#pragma once
// Fixtures of the monitor tests: a temporary system root with the monitor's
// install and log directories, a manual clock, file helpers, a concrete
// monitor, and catalogues that echo their keys.

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"

namespace monitortest {

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The monitor's directories under a root of the test's own; the clock stands
// still at a fixed time (Sat Dec 12 22:30:24 2026 UTC) until the test moves it.
class MonitorRoot {
 public:
  static constexpr time_t kStartSeconds = 1797114624;

  MonitorRoot() : clock_(kStartSeconds) {
    for (const char* dir : {"usr", "usr/Brevlan", "var", "var/log", "tmp"}) mkdir(dir_.file(dir).c_str(), 0700);
    CIM_NS::setSystemRoot(dir_.path());
    CIM_NS::setSystemClock(&clock_);
    CIM_NS::NRMDebugFlag.store(0);
  }
  ~MonitorRoot() {
    CIM_NS::NRMDebugFlag.store(0);
    CIM_NS::setSystemClock(nullptr);
    CIM_NS::setSystemRoot("");
  }
  MonitorRoot(const MonitorRoot&) = delete;
  MonitorRoot& operator=(const MonitorRoot&) = delete;

  std::string install(const std::string& name) const { return dir_.file("usr/Brevlan/" + name); }
  std::string log(const std::string& name) const { return dir_.file("var/log/" + name); }
  CIM_NS::ManualClock& clock() { return clock_; }
  void advanceSeconds(uint64_t seconds) { clock_.advanceMs(seconds * 1000); }

 private:
  testsupport::TempDir dir_;
  CIM_NS::ManualClock clock_;
};

// A monitor with no poll cycle of its own.
class TestMonitor : public CIM_NS::BaseRaidMonitor {
 public:
  TestMonitor() : BaseRaidMonitor(nullptr, "NRMREZDebug.log", "NRMREZEvents.log", "NRMREZConfig.xml") {}
  void poll(int, CIM_NS::NRMEventCollection&) override {}
  void run() override {}
  void stop() override {}
  void start() override {}
  std::string getLogicalName(LogicalDrive*) override { return "Data"; }
};

// Every key's value spells the key and its ten placeholders, so a phrase
// shows which key it used and which arguments it passed in which order.
inline std::string rawEcho(const std::string& key) { return key + ":{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}"; }
inline std::string echoEntry(const std::string& key) { return key + " = " + rawEcho(key) + "\n"; }

// What an echo entry gives for these arguments (rawEcho: looked up without any).
inline std::string echo(const std::string& key, std::vector<std::string> args) {
  args.resize(10);
  std::string text = key + ":";
  for (size_t i = 0; i < args.size(); ++i) text += (i == 0 ? "" : "|") + args[i];
  return text;
}

}  // namespace monitortest
