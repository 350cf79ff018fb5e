// The RAID monitor watching the lab machine: the monitor thread starts as
// the provider starts it, a consumer takes its records as the provider's
// event listener does, a drive fails on the simulated controller, and the
// monitor's events-log line for it is shown.
//
//   monitor_demo FOLDER
//
// The monitor's events log and debug log are copied to FOLDER.
// Its 5 s polls pass in a tenth of a second, the library's waits ten times
// faster than real.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/holder/QELRaidEventMonitor.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "demo/MonitorDemoMachine.h"
#include "demo/TemporaryFolder.h"
#include "sim/clock/ScaledClockOf.h"

namespace {

using qel::cim::NRMEvent;

std::string readText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void copyFile(const std::string& from, const std::string& to) {
  std::ofstream(to) << readText(from);
}

// The copy of a file the run needs: false, with the reason on standard
// error, when the file cannot be read, is empty or its copy cannot be
// written whole.
bool copyNeededFile(const std::string& from, const std::string& to, const char* what) {
  const std::string text = readText(from);
  if (text.empty()) {
    std::fprintf(stderr, "monitor_demo: cannot read %s %s (missing or empty)\n", what, from.c_str());
    return false;
  }
  std::ofstream out(to);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "monitor_demo: cannot write %s (a full or read-only disk?)\n", to.c_str());
    return false;
  }
  return true;
}

using DemoClock = simclock::ScaledWallClockOf<qel::cim::ClockSource>;

// How long the records of a pass may keep the listener waiting: three of the
// monitor's 5 s polls on its clock. The records of one pass reach the queue
// step by step; once three polls have passed without a new one, every pass
// that raised records has ended, however slowly the machine ran it.
constexpr uint64_t kQuietMs = 15000;

// The records the listener takes, every 50 ms of real time, until at least
// one has arrived and the monitor's clock has counted kQuietMs since the
// last; empty when none arrives within `limitMs` of the clock.
std::vector<NRMEvent> takeUntilQuiet(DemoClock& clock, uint64_t limitMs) {
  std::vector<NRMEvent> taken;
  const uint64_t started = clock.monotonicMs();
  uint64_t lastRecord = started;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    qel::cim::RezRaidMonitor* monitor = qel::cim::QELRaidEventMonitor::getInstance()->getMonitor();
    if (monitor == nullptr) break;
    const std::vector<NRMEvent> now = monitor->getEvents(monitor->getNumberOfEvents());
    if (!now.empty()) lastRecord = clock.monotonicMs();
    taken.insert(taken.end(), now.begin(), now.end());
    const uint64_t at = clock.monotonicMs();
    if (!taken.empty() && at - lastRecord >= kQuietMs) break;
    if (taken.empty() && at - started >= limitMs) break;
  }
  return taken;
}

// The events-log line of a record: the log's line that ends with its text.
std::string eventsLogLine(const std::string& log, const NRMEvent& event) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() >= event.description.size() &&
        line.compare(line.size() - event.description.size(), std::string::npos, event.description) == 0)
      return line;
  }
  return "(no events-log line found)";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER [CATALOGUE]\n", argv[0]);
    return 2;
  }
  const std::string files = argv[1];
  const std::string root = demo::makeTemporaryFolder("monitor_demo", "monitor");
  if (root.empty()) return 1;
  for (const char* dir : {"/usr", "/usr/Brevlan", "/var", "/var/log", "/var/lock", "/tmp", "/etc"})
    mkdir((root + dir).c_str(), 0755);
  // The catalogue of event texts (without it every record would be shown
  // with another's text), and the setting that writes the events log.
  const char* catalogue = argc > 2 ? argv[2] : RAID_NLS_CATALOGUE;
  if (!copyNeededFile(catalogue, root + "/usr/Brevlan/RaidNLS.properties", "the monitor's message catalogue")) {
    std::system(("rm -rf '" + root + "'").c_str());
    return 1;
  }
  std::ofstream(root + "/usr/Brevlan/NRMConfig.conf") << "nrm.debugMask = 1\n";
  qel::cim::setSystemRoot(root);
  // Every second of the monitor's clock passes in 20 ms; its wall time
  // (the records' dates, the reminders' periods) moves with it from now.
  static DemoClock quick(50);
  qel::cim::setSystemClock(&quick);

  int status = 0;
  {
    demo::MonitorDemoMachine lab(root);
    qel::cim::QELRaidEventMonitor* holder = qel::cim::QELRaidEventMonitor::getInstance();
    holder->start();
    const std::vector<NRMEvent> first = takeUntilQuiet(quick, 60000);
    std::printf("  the monitor thread started; its first passes described the lab machine in %zu records\n",
                first.size());

    std::printf("  kes0's drive at channel 0, device 3 fails on the simulated controller\n");
    lab.failDrive(0, 3);
    const std::vector<NRMEvent> after = takeUntilQuiet(quick, 60000);
    holder->stop();
    const std::string log = readText(root + "/var/log/NRMREZEvents.log");
    if (after.empty()) {
      std::printf("  no record reached the listener\n");
      status = 1;
    }
    for (const NRMEvent& event : after) {
      std::printf("  record %d reached the listener; its line in the events log (%s/monitor-NRMREZEvents.log):\n",
                  event.code, files.c_str());
      std::printf("    %s\n", eventsLogLine(log, event).c_str());
    }
  }
  for (const char* name : {"NRMREZEvents.log", "NRMREZDebug.log"})
    copyFile(root + "/var/log/" + name, files + "/monitor-" + name);
  qel::cim::setSystemClock(nullptr);
  qel::cim::setSystemRoot("");
  std::system(("rm -rf '" + root + "'").c_str());
  return status;
}
