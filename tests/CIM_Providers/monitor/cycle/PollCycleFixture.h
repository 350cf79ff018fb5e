#pragma once
// The monitor over simulated controllers through the real library: the
// monitor's root and clock, the shipped catalogue, a storage gateway that
// only lends its guard, and helpers to read the queued events.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/framework/StorageSide.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "MonitorTestSupport.h"
#include "tests/CIM_Providers/monitor/cycle/MonitorSimulation.h"

namespace monitortest {

// Stands for the provider's storage gateway: only its guard is used.
class GuardGateway : public CIM_NS::fwf::StorageGateway {
 public:
  GuardGateway() : guard_(KyvMutexInit()) {}
  ~GuardGateway() { KyvMutexDelete(&guard_); }
  KyvMutexHandle getStorlibGuard() override { return guard_; }
  uint32_t initialize(bool, bool, bool, bool) override { return 0; }
  uint32_t terminate() override { return 0; }
  uint32_t modifyInstance(CIM_NS::fwf::_eQELObjectType, std::vector<CIM_NS::fwf::CIMProperty>&,
                          std::vector<CIM_NS::fwf::CIMProperty>&) override {
    return 1;
  }
  static GuardGateway*& installed() {
    static GuardGateway* gateway = nullptr;
    return gateway;
  }

 private:
  KyvMutexHandle guard_;
};

class PollCycleTest : public ::testing::Test {
 protected:
  explicit PollCycleTest(const STORLIB_NS::rezsim::SimScenario& scenario = STORLIB_NS::rezsim::SimScenario::bothProfiles())
      : sim_(scenario) {
    writeFile(root_.install("RaidNLS.properties"), readFile(RAID_NLS_CATALOGUE));
    GuardGateway::installed() = &gateway_;
    CIM_NS::fwf::StorageSide::Accessors accessors;
    accessors.gateway = [] { return static_cast<CIM_NS::fwf::StorageGateway*>(GuardGateway::installed()); };
    CIM_NS::fwf::StorageSide::install(accessors);
  }
  ~PollCycleTest() override {
    monitor_.reset();
    library_.reset();
    CIM_NS::fwf::StorageSide::install(CIM_NS::fwf::StorageSide::Accessors());
    GuardGateway::installed() = nullptr;
  }

  // A monitor as the holder makes it: its own library object, the first
  // read done; then the start pass against the snapshot.
  // busyReads: how many configuration reads answer busy first.
  CIM_NS::RezRaidMonitor& startMonitor(int busyReads = 0) {
    monitor_.reset();
    library_.reset(MonitorSimulation::makeLibrary());
    library_->answerBusy(busyReads);
    monitor_ = std::make_unique<CIM_NS::RezRaidMonitor>(library_.get());
    monitor_->initRunningTasksTable();
    monitor_->poll(CIM_NS::RezRaidMonitor::CHECK_CONFIG, *monitor_->eventCollection);
    return *monitor_;
  }
  void comparePass() { monitor_->poll(CIM_NS::RezRaidMonitor::COMPARE_CONFIG, *monitor_->eventCollection); }
  std::vector<CIM_NS::NRMEvent> takeEvents() { return monitor_->getEvents(0); }
  // The events of these codes, in order.
  static std::vector<CIM_NS::NRMEvent> withCodes(const std::vector<CIM_NS::NRMEvent>& events,
                                                 const std::vector<int>& codes) {
    std::vector<CIM_NS::NRMEvent> out;
    for (const CIM_NS::NRMEvent& event : events) {
      for (int code : codes) {
        if (event.code == code) out.push_back(event);
      }
    }
    return out;
  }
  std::string debugLog() const { return readFile(root_.log("NRMREZDebug.log")); }
  std::string snapshotPath() const { return root_.install("NRMREZConfig.xml"); }

  MonitorRoot root_;
  MonitorSimulation sim_;
  GuardGateway gateway_;
  std::unique_ptr<ScriptedLibrary> library_;
  std::unique_ptr<CIM_NS::RezRaidMonitor> monitor_;
};

}  // namespace monitortest
