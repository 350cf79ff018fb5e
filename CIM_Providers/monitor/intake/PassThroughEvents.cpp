/*
 * Turns controller records that say by themselves what happened into raised events, with no look
 * at an earlier state. Constant rows hold the fixed part of each event, and two passes over the
 * records add the arguments and the subject. PassThroughEvents raises the SSD events and reports
 * whether a backup-unit record was seen; PassThroughEventsNeedRefresh raises the backup-unit,
 * hot-spare, temperature and connector events. The backup-unit code is the one both switches name,
 * and the first pass merely notes it, so handing the same records to both raises no event twice.
 * Hot-spare and temperature records also need their hard drive, found through recordDrive.
 */
#include "CIM_Providers/monitor/intake/PassThroughEvents.h"

#include <string>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/intake/RecordDrive.h"
#include "CIM_Providers/monitor/tasks/RunningTaskTables.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Controller event codes handled here.
constexpr int32_t kSsdContainerWriteCacheOffline = 0x2000000a;
constexpr int32_t kSsdReplacedInPool = 0x40000000;
constexpr int32_t kBigSsdForReplacement = 0x4000000a;
constexpr int32_t kSsdWearoutThreshold = 0x40000a;
constexpr int32_t kBackupUnitManager = 0x8001000;
constexpr int32_t kHotSpareChange = 0x1001;
constexpr int32_t kSmart = 0x100000;
constexpr int32_t kConnectorModeChange = 0x100003;
constexpr int32_t kMixedModeDeviceDrop = 0x100004;

// Fills in what the rows here have in common, so that a row states only what differs. The values
// go to EventRow by position: a change in the order of its fields must be followed here.
constexpr EventRow row(int32_t type, int32_t code, const char* shortName, const char* key, const char* eventName,
                       EnumObjectType objectType, bool component, const char* actionKey = nullptr,
                       bool source = true) {
  return EventRow{type,      code,      false, shortName, key,   nullptr, -1,   eventName, objectType, true, source,
                  component, actionKey, true,  false,     false, false};
}

// Raised with two arguments, the controller's phrase and then the logical drive's.
constexpr EventRow kWriteCacheOffline =
    row(1, 758, "LOGICAL_OFFLINE_VANDRELL_WRITE_CACHE_FAILURE", "agentEventErrLogicalOfflineVandrellFailed",
        "EVENT_GORVANTER_LOGICALDRIVE_OFFLINE", OBJECT_TYPE_LOGICAL_DRIVE, true, "raErrLogicalOfflineVandrellFailed");
constexpr EventRow kSsdReplaced = row(3, 755, "SSD_REPLACED", "agentEvnetInfSSDReplaced",
                                      "EVENT_GORVANTER_SSD_REPLACED", OBJECT_TYPE_PHYSICAL_DRIVE, false);
constexpr EventRow kBigSsdReplaced = row(3, 756, "BIG_SSD_REPLACED", "agentEventInfBigSSDReplaced",
                                         "EVENT_GORVANTER_BIG_SSD_REPLACED", OBJECT_TYPE_PHYSICAL_DRIVE, false);
// Carries an action key, unlike the two replacement rows above, and like them takes the
// controller's phrase alone.
constexpr EventRow kWearoutReached =
    row(2, 757, "SSD_THRESHOLD_REACHED", "agentEventInfSSDWearoutThresholdReached",
        "EVENT_GORVANTER_THRESHOLD_REACHED", OBJECT_TYPE_PHYSICAL_DRIVE, false, "raInfSSDWearoutThresholdReached");

// The backup-unit manager's events by sub-code 1 to 10.
constexpr EventRow kBackupUnitRows[] = {
    row(2, 906, "TOLVAR_BU_TEMP_THRESHOLD_REACHED", "agentEventWarnrezBuTemperatureAlert", "", OBJECT_TYPE_ADAPTER,
        true, "raWarnrezBuTemperatureAlert"),
    row(2, 914, "TOLVAR_TEMP_WARNING", "tolvarTemperatureWarnEvent", "", OBJECT_TYPE_ADAPTER, true,
        "raTemperatureWarnEvent"),
    row(3, 908, "TOLVAR_BU_HEALTH_LOW", "agentEventInfrezBuHealthLowAlert", "", OBJECT_TYPE_ADAPTER, true),
    row(1, 907, "TOLVAR_BU_HEALTH_BAD", "agentEventCritrezBuHealthBadAlert", "", OBJECT_TYPE_ADAPTER, true,
        "raCritrezBuHealthBadAlert"),
    row(1, 909, "TOLVAR_BU_FATAL", "agentEventInfrezBuFatalErrorAlert", "", OBJECT_TYPE_ADAPTER, true,
        "raCritrezBuHealthBadAlert"),
    row(3, 910, "TOLVAR_BU_READY", "agentEventInfrezBuReady", "", OBJECT_TYPE_ADAPTER, true),
    row(3, 911, "TOLVAR_BU_NOT_READY", "agentEventInfrezBuNotReady", "", OBJECT_TYPE_ADAPTER, true, "raInfrezBuNotReady"),
    row(3, 912, "TOLVAR_BU_TEMP_NORMAL", "agentEventInfrezBuTemperatureNormal", "", OBJECT_TYPE_ADAPTER, true),
    row(3, 913, "TOLVAR_BU_SELF_TEST_FAILED", "agentEventInfrezBuSelfTestFailed", "", OBJECT_TYPE_ADAPTER, false,
        nullptr, false),
    row(1, 930, "TOLVAR_BU_CACHE_DATA_LOSS", "agentEventErrrezBuCacheDataLoss", "", OBJECT_TYPE_ADAPTER, true,
        "raWrnBadStripes"),
};

// Hot-spare changes by sub-code 1 to 4.
constexpr const char* kHotSpareEvent = "EVENT_GORVANTER_HOTSPARE_CHANGE";
// Sub-code n uses index n - 1. Global and dedicated changes share the codes 428 (added) and 429
// (deleted), so the short name and key tell them apart. The last two rows take the logical drive's
// number and name ahead of the drive's phrase.
constexpr EventRow kHotSpareRows[] = {
    row(3, 428, "DRIVE_GLOBAL_HOTSPARE_CREATE", "agentEventInfGlobalHotSpareAdded", kHotSpareEvent,
        OBJECT_TYPE_PHYSICAL_DRIVE, true),
    row(3, 429, "DRIVE_GLOBAL_HOTSPARE_DELETE", "agentEventInfGlobalHotSpareDeleted", kHotSpareEvent,
        OBJECT_TYPE_PHYSICAL_DRIVE, true),
    row(3, 428, "DRIVE_DEDICATED_HOTSPARE_CREATE", "agentEventInfDedicatedHotSpareAdded", kHotSpareEvent,
        OBJECT_TYPE_PHYSICAL_DRIVE, true),
    row(3, 429, "DRIVE_DEDICATED_HOTSPARE_DELETE", "agentEventInfDedicatedHotSpareDeleted", kHotSpareEvent,
        OBJECT_TYPE_PHYSICAL_DRIVE, true),
};
// Raised for sub-code 3 of a kSmart record, with the drive's phrase as its argument.
constexpr EventRow kDriveTemperature = row(3, 823, "DRIVE_TEMPERATURE_CHANGED", "agentEventInfDriveTemperature",
                                           "EVENT_GORVANTER_DRIVE_TEMPERATURE_CHANGE", OBJECT_TYPE_PHYSICAL_DRIVE, true);
// Takes three arguments in this order: controller phrase, connector number, text of the new mode.
constexpr EventRow kConnectorMode = row(3, 222, "HBA_CONN_MODE_CHANGE", "agentEventInfHbaConnModeChange",
                                        "EVENT_HBA_CONN_MODE_CHANGE", OBJECT_TYPE_ADAPTER, true);
// The object type is a physical drive, yet no drive is looked up: the controller's phrase is the
// sole argument.
constexpr EventRow kMixedModeDrop = row(3, 438, "DRIVE_MIXED_MODE_DROP", "agentEventInfHbaMixedModeDeviceDropped",
                                        "EVENT_HBA_MIXED_MODE_DEVICE_DROP", OBJECT_TYPE_PHYSICAL_DRIVE, false);

}  // namespace

// Gathers the 7 single rows, then the 10 backup-unit rows and the 4 hot-spare rows, 21 in all. A
// new single row must be added to the list by hand, while the loops pick up rows added to either
// table.
std::vector<EventRow> passThroughRows() {
  std::vector<EventRow> rows{kWriteCacheOffline, kSsdReplaced,      kBigSsdReplaced, kWearoutReached,
                             kDriveTemperature,  kConnectorMode,    kMixedModeDrop};
  for (const EventRow& r : kBackupUnitRows) rows.push_back(r);
  for (const EventRow& r : kHotSpareRows) rows.push_back(r);
  return rows;
}

// Both arguments are kept as references, so the monitor and the task tables must outlive this
// object.
PassThroughEventRaiser::PassThroughEventRaiser(BaseRaidMonitor& owner, RunningTaskTables& taskTables)
    : monitor(owner), tasks(taskTables) {}

// Raises events in the order of the records. A null adapter raises nothing and asks for no
// refresh.
bool PassThroughEventRaiser::PassThroughEvents(NRMEventCollection& events, STORLIB_NS::Adapter* adapter,
                                               std::vector<RezEventNRM>& rezEvents) {
  if (adapter == nullptr) return false;
  if (isDebugEnabled(kDebugMonitorSteps))
    monitor.logDebugMsg("\tEntering PassThroughEvents(&ecIN, %d), with %d events\n",
                        static_cast<int>(adapter->getAddr2().adapterID), static_cast<int>(rezEvents.size()));
  bool refreshWanted = false;
  // Built once before the loop, as each event raised in this pass names the same controller.
  const std::vector<std::string> controllerOnly{monitor.getEventID(adapter)};
  EventSubject subject;
  subject.adapter = adapter;
  for (const RezEventNRM& record : rezEvents) {
    switch (record.eventCode) {
      case kSsdContainerWriteCacheOffline: {
        // The record's address is resolved to a container through the task tables. If that finds
        // nothing, or something other than a logical drive, the break leaves just the switch: this
        // record is dropped and the next one is still handled.
        STORLIB_NS::RaidObject* container = tasks.getPrimaryContainer(adapter, record.address);
        if (container == nullptr || !container->isInstanceOf("LogicalDrive")) break;
        // A copy, so that the logical drive does not stay in the subject that later records share.
        EventSubject onDrive = subject;
        onDrive.logicalDrive = static_cast<STORLIB_NS::LogicalDrive*>(container);
        monitor.raiseEvent(events, kWriteCacheOffline, {controllerOnly[0], monitor.getEventID(onDrive.logicalDrive)},
                           onDrive);
        break;
      }
      case kSsdReplacedInPool:
        monitor.raiseEvent(events, kSsdReplaced, controllerOnly, subject);
        break;
      case kBigSsdForReplacement:
        monitor.raiseEvent(events, kBigSsdReplaced, controllerOnly, subject);
        break;
      case kSsdWearoutThreshold:
        monitor.raiseEvent(events, kWearoutReached, controllerOnly, subject);
        break;
      case kBackupUnitManager:
        // Nothing is raised yet; PassThroughEventsNeedRefresh does that from the same kind of
        // record. The flag is not cleared again, so one such record among many is enough to make
        // the result true.
        refreshWanted = true;
        break;
      default:
        break;
    }
  }
  return refreshWanted;
}

// Raises events in the order of the records and ignores the SSD codes, which belong to
// PassThroughEvents. A null adapter raises nothing.
void PassThroughEventRaiser::PassThroughEventsNeedRefresh(NRMEventCollection& events, STORLIB_NS::Adapter* adapter,
                                                          std::vector<RezEventNRM>& rezEvents) {
  if (adapter == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    monitor.logDebugMsg("\tEntering PassThroughEventsNeedRefresh(&ecIN, %d), with %d events\n",
                        static_cast<int>(adapter->getAddr2().adapterID), static_cast<int>(rezEvents.size()));
  EventSubject subject;
  subject.adapter = adapter;
  for (const RezEventNRM& record : rezEvents) {
    switch (record.eventCode) {
      case kBackupUnitManager:
        // The range check keeps the index inside the ten-row table and must change with its size.
        // Sub-code 4, for example, takes index 3, the TOLVAR_BU_HEALTH_BAD row with code 907; 0 or
        // 11 is dropped without a log line.
        if (record.subEventCode >= 1 && record.subEventCode <= 10)
          monitor.raiseEvent(events, kBackupUnitRows[record.subEventCode - 1], {monitor.getEventID(adapter)}, subject);
        break;
      case kHotSpareChange:
        raiseHotSpareChange(events, adapter, record);
        break;
      case kSmart:
        raiseDriveTemperature(events, adapter, record);
        break;
      case kConnectorModeChange:
        // Only the new connector mode is reported; the old mode in the record is not used.
        monitor.raiseEvent(events, kConnectorMode,
                           {monitor.getEventID(adapter), std::to_string(record.hbaConnectorID),
                            monitor.getConnectorMode(record.hbaNewConnectorMode)},
                           subject);
        break;
      case kMixedModeDeviceDrop:
        monitor.raiseEvent(events, kMixedModeDrop, {monitor.getEventID(adapter)}, subject);
        break;
      default:
        break;
    }
  }
}

// Raises one hot-spare event for the drive the record names. Sub-code 3 on logical drive 2, for
// example, gives the arguments "2", that drive's name and the hard drive's phrase, and uses the
// row at index 2, code 428. Sub-code 1 gives the hard drive's phrase alone.
void PassThroughEventRaiser::raiseHotSpareChange(NRMEventCollection& events, STORLIB_NS::Adapter* adapter,
                                                 const RezEventNRM& record) {
  STORLIB_NS::HardDrive* drive = recordDrive(adapter, record);
  // The hard drive supplies both the last argument and the subject's device, so without it the
  // record is dropped before its sub-code is checked.
  if (drive == nullptr) return;
  // A sub-code the table does not list raises nothing: it has neither text nor code.
  if (record.subEventCode < 1 || record.subEventCode > 4) {
    if (isDebugEnabled(kDebugMonitorSteps))
      monitor.logDebugMsg("\t\tHot-spare change with unknown sub-code %d ignored.\n", record.subEventCode);
    return;
  }
  std::vector<std::string> arguments;
  // Sub-codes 3 and 4 are the dedicated changes, whose events also name a logical drive.
  if (record.subEventCode >= 3) {
    // Only the controller and the logical drive are set, the controller from the adapter and not
    // from the record.
    STORLIB_NS::Addr address;
    address.adapterID = adapter->getAddr2().adapterID;
    address.logicalDriveID = record.address.logicalDriveID;
    STORLIB_NS::RaidObject* found = adapter->getObject(address);
    // Without the logical drive the phrases keep their places: its number
    // from the record and "Unknown" as its name.
    const bool isDrive = found != nullptr && found->isInstanceOf("LogicalDrive");
    // The signed cast writes an id of 0xffffffff as -1.
    arguments.push_back(std::to_string(static_cast<int32_t>(record.address.logicalDriveID)));
    arguments.push_back(isDrive ? monitor.getLogicalName(static_cast<STORLIB_NS::LogicalDrive*>(found)) : "Unknown");
  }
  // Pushed after the logical drive's arguments, so it comes first for a global change and third
  // for a dedicated one.
  arguments.push_back(monitor.getEventID(drive));
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = drive;
  // The check above leaves 1 to 4 here, so the index stays within 0 to 3.
  monitor.raiseEvent(events, kHotSpareRows[record.subEventCode - 1], arguments, subject);
}

// Needs both a drive found on the controller and sub-code 3; a kSmart record with another sub-code
// raises nothing here.
void PassThroughEventRaiser::raiseDriveTemperature(NRMEventCollection& events, STORLIB_NS::Adapter* adapter,
                                                   const RezEventNRM& record) {
  STORLIB_NS::HardDrive* drive = recordDrive(adapter, record);
  if (drive == nullptr || record.subEventCode != 3) return;
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = drive;
  monitor.raiseEvent(events, kDriveTemperature, {monitor.getEventID(drive)}, subject);
}

CIM_NAMESPACE_END
