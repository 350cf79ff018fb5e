#pragma once
// The tiering provider loaded beside the RAID provider in one process, as an
// object manager that hosts both loads it: its own broker and MIs, its paths
// under the same root, a simulated tiering driver with one device, and a clock
// whose 5 s polls pass in a few real milliseconds.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/cmpi/SimProviderMIs.h"
#include "sim/jov/JovSimControl.h"

namespace kalvorintest {

// Each sleep moves the clock on by its length and lasts 2 ms.
struct QuickTieringClock {
  static void wallTime(void* self, timeval* now) {
    *now = timeval{static_cast<time_t>(1700000000 + static_cast<QuickTieringClock*>(self)->ms.load() / 1000), 0};
  }
  static uint64_t monotonicMs(void* self) { return static_cast<QuickTieringClock*>(self)->ms.load(); }
  static void sleepMs(void* self, uint64_t ms) {
    static_cast<QuickTieringClock*>(self)->ms += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::atomic<uint64_t> ms{0};
};

// Made in the child and never destroyed: the process ends with it.
struct TieringBeside {
  // False when the provider or its driver could not be set up.
  bool start(const std::string& root) {
    for (const char* dir : {"/dev", "/dev/mapper", "/jov"}) mkdir((root + dir).c_str(), 0700);
    std::ofstream(root + "/dev/mapper/jov_dev").flush();
    std::ofstream(root + "/var/log/TVX.txt").flush();
    char error[256] = "";
    if (jovsim_set_directory((root + "/jov").c_str()) != 0 || jovsim_reset() != 0) return false;
    if (jovsim_seed_text("info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 "
                         "chunks=0x888 levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n"
                         "device number=1 name=\"sdb\" serial=\"SER-1\" capacity=2097152 props=1 status=1\n",
                         error, sizeof error) != 0)
      return false;
    broker.setRegisteredProfiles({"SNIA+SMI-S+1.5.0", "SNIA+Server+1.5.0", "Other"});
    host = new cmpisim::SimProviderHost(broker, OSTRIMAR_LIBRARY, "Ostrimar");
    auto* useSeams = reinterpret_cast<void (*)(const char*, const OstrimarClock*)>(host->symbol("ostrimarUseSeams"));
    if (!host->loaded() || useSeams == nullptr) return false;
    const OstrimarClock functions{&clock, &QuickTieringClock::wallTime, &QuickTieringClock::monotonicMs,
                                  &QuickTieringClock::sleepMs};
    useSeams(root.c_str(), &functions);
    mis.createAll(*host);
    return true;
  }

  QuickTieringClock clock;
  cmpisim::SimBroker broker;
  cmpisim::SimProviderHost* host = nullptr;
  cmpisim::ProviderMIs mis;
};

}  // namespace kalvorintest
