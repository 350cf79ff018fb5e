// The monitor's life on its thread: construction with the first
// configuration read, the start pass against the snapshot, the poll loop,
// and the stop request from another thread.
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/FieldText.h"
#include "CIM_Providers/monitor/cycle/ControllerEventRows.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Tree/System.h"

CIM_NAMESPACE_BEGIN

namespace {

// The banner line around the monitor's life in the debug log.
constexpr const char* kStarLine =
    "*******************************************************************************************************";

}  // namespace

RezRaidMonitor::RezRaidMonitor(STORLIB_NS::StorLibPlugin* lib)
    : BaseRaidMonitor(lib, "NRMREZDebug.log", "NRMREZEvents.log", "NRMREZConfig.xml"),
      RunningTaskTables(static_cast<BaseRaidMonitor&>(*this)),
      passThrough(*this, *this) {
  if (isDebugEnabled(kDebugBanners)) {
    logDebugMsg("%s\n\n", kStarLine);
    logDebugMsg("Constructing RezRaidMonitor(StorLib).\n\n");
  }
  if (lib != nullptr) {
    oldSystem.Set(lib->getSystem());
    newSystem.Set(lib->getSystem());
  }
  refreshConfig(true);
  oldAdapterList = newAdapterList;
  clockSleepMs(1000);
  for (STORLIB_NS::QelAdapter* adapter : newAdapterList) {
    if (adapter == nullptr) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::RezRaidMonitor() newAdapterList adapter NULL!!!\n");
      continue;
    }
    if (isDebugEnabled(kDebugMonitorSteps))
      logDebugMsg("Adapter ID: %d, Status: %d, Serial: %s\n", static_cast<int>(adapter->getAddr2().adapterID),
                  static_cast<int>(adapter->getAdapterStatus()), fieldText(adapter->serialNumber).c_str());
  }
  // Each report period starts now.
  isTimeToReportBadStripe();
  isTimeToReportUnsupportedDrives();
  isTimeToReportCriticalLogicalDrives();
  isTimeToReportSASDriveMap();
}

RezRaidMonitor::~RezRaidMonitor() {
  if (isDebugEnabled(kDebugBanners)) {
    logDebugMsg("Destructing RezRaidMonitor.\n\n");
    logDebugMsg("%s\n\n", kStarLine);
  }
  runningLDTasks.purge();
  runningPDTasks.purge();
  taskIdTable.purge();
  eventCollections.clear();
  oldAdapterList.clear();
  newAdapterList.clear();
  storedAdapterList.clear();
}

void RezRaidMonitor::start() {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("RezRaidMonitor::start().\n");
  if (running) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::start() Already running!!!!\n");
    return;
  }
  running = true;
  stopped = false;
  // A stop that came before the thread got here still counts.
  if (stopRequested) running = false;
  if (startTime.load() == 0) startTime = clockNow();
  initRunningTasksTable();
  if (!running) {
    stopped = true;
    return;
  }
  pollGuarded(CHECK_CONFIG);
  if (getControllerCount() == 0) raiseEvent(*eventCollection, kNoControllers, {}, EventSubject());
  run();
}

void RezRaidMonitor::run() {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Entering RezRaidMonitor::run().\n\n");
  while (running) {
    if (storLibPlugin != nullptr) pollGuarded(COMPARE_CONFIG);
    if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Sleeping...\n\n");
    sleepBetweenPolls();
    readConfig();
    eventCollection->setMaxSize(eventQueueSize);
    setDebugFlag(static_cast<EnumDebugNRM>(debugMask));
  }
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Exiting RezRaidMonitor::run().\n\n");
  stopped = true;
}

void RezRaidMonitor::pollGuarded(int mode) {
  // An exception out of a pass costs that pass only.
  try {
    poll(mode, *eventCollection);
  } catch (...) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: RezRaidMonitor::poll() pass ended by an exception; polling goes on.\n");
  }
}

void RezRaidMonitor::sleepBetweenPolls() {
  for (int32_t second = 0; second < pollInterval && running; ++second) clockSleepMs(1000);
}

void RezRaidMonitor::stop() {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("RezRaidMonitor::stop().\n");
  stopRequested = true;
  running = false;
  configDirty = true;
  startTime = 0;
  // A pass waiting for room in a full queue must not hold the stop up.
  eventCollection->stop();
}

CIM_NAMESPACE_END
