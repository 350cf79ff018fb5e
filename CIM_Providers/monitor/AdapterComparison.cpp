// The comparison of one controller between the previous configuration and
// the current one: status, alarm, settings, cache protection, SSD cache,
// bad stripes, rescan, temperature and global drive settings, in the order
// the checks are reported.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

CIM_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::FeatureEnum;

// The result of compareAdapter.
constexpr int kNoPreviousController = 10;
// The status came back to 0 from another value; the checks after the status were not run.
constexpr int kControllerReplaced = 11;
// The status was 0 before and is 0 now, and the later checks were run.
constexpr int kComparedOptimal = 12;
// Not proof of a full comparison: it is also the result for a null new controller and for a change
// from 0 to 1, both of which end early.
constexpr int kComparedOther = 13;

constexpr EventRow kStateChange = adapterEventRow(3, 299, "CONTROLLER_STATE_CHANGE", "agentEventInfControllerStateChange",
                                                  "EVENT_GORVANTER_STATE_CHANGE", "raErrController", true);
constexpr EventRow kFailure = adapterEventRow(1, 202, "CONTROLLER_FAIL", "agentEventErrController",
                                              "EVENT_GORVANTER_STATE_FAILED", "raErrController", true);
constexpr EventRow kReplacement =
    adapterEventRow(3, 208, "CONTROLLER_REPLACED", "agentEventInfControllerReplace", "EVENT_GORVANTER_STATE_REPLACED");

constexpr const char* kAlarmEvent = "EVENT_GORVANTER_CONTROLLER_ALARM_STATE_CHANGE";
// Indexed by the alarm state itself, so the order matters: states 1 to 5 take entries 1 to 5, and
// entry 0 serves the rest.
constexpr EventRow kAlarmRows[] = {
    // Any other state: no text, a code of its own.
    fixedCodeAdapterEventRow(3, 811, "", kAlarmEvent),
    adapterEventRow(3, 811, "CONTROLLER_ALARM_ENABLED", "agentEventInfAlarmStateEnabled", kAlarmEvent),
    adapterEventRow(3, 811, "CONTROLLER_ALARM_DISABLED", "agentEventInfAlarmStateDisabled", kAlarmEvent),
    adapterEventRow(3, 811, "CONTROLLER_ALARM_QUIET", "agentEventInfAlarmStateQuiet", kAlarmEvent),
    adapterEventRow(3, 811, "CONTROLLER_ALARM_SOUND", "agentEventInfAlarmStateSound", kAlarmEvent),
    adapterEventRow(3, 811, "CONTROLLER_ALARM_STOP", "agentEventInfAlarmStateSoundStop", kAlarmEvent),
};

// An event chosen by a value: the row for each listed value.
struct ValueRow {
  int64_t value;
  EventRow row;
};

constexpr const char* kPerformanceEvent = "EVENT_GORVANTER_PERFMODE_CHANGE";
// The values have gaps (0, 3, 11, 29), so a row is found by search and not by index.
constexpr ValueRow kPerformanceRows[] = {
    {0, adapterEventRow(3, 800, "CONTROLLER_PERF_MODE_DYNAMIC", "agentEventInfPerformanceModeDynamic", kPerformanceEvent)},
    {3, adapterEventRow(3, 800, "CONTROLLER_PERF_MODE_OLTP", "agentEventInfPerformanceModeOltp", kPerformanceEvent)},
    {11, adapterEventRow(3, 800, "CONTROLLER_PERF_MODE_DATA_CENTER", "agentEventInfPerformanceModeDataCenter",
                         kPerformanceEvent)},
    {29, adapterEventRow(3, 800, "CONTROLLER_PERF_MODE_USER_DEF", "agentEventInfPerformanceModeUserDef",
                         kPerformanceEvent)},
};

constexpr const char* kFunctionalEvent = "EVENT_GORVANTER_FUNCMODE_CHANGE";
constexpr ValueRow kFunctionalRows[] = {
    {0, adapterEventRow(3, 808, "CONTROLLER_FUNC_MODE_RAID", "agentEventInfFunctionalModeRAID", kFunctionalEvent)},
    {1, adapterEventRow(3, 808, "CONTROLLER_FUNC_MODE_AUTO_VOLUME", "agentEventInfFunctionalModeAutoVolume",
                        kFunctionalEvent)},
    {2, adapterEventRow(3, 808, "CONTROLLER_FUNC_MODE_HBA", "agentEventInfFunctionalModeHBA", kFunctionalEvent)},
    {3, adapterEventRow(3, 808, "CONTROLLER_FUNC_MODE_LEGACY_RAID", "agentEventInfFunctionalModeLegacyRAID",
                        kFunctionalEvent)},
};
// Kept out of kFunctionalRows because mode 4 is reported only for a controller with the simple
// volume feature, which a plain value lookup cannot test.
constexpr EventRow kSimpleVolumeMode =
    adapterEventRow(3, 808, "CONTROLLER_FUNC_MODE_SIMPLE_VOLUME", "agentEventInfFunctionalModeSimpleVolume",
                    "EVENT_CONTROLLER_FUNCMODE_CHANGE");

// A setting that is on or off: the rows for on and for off.
struct SwitchRows {
  EventRow on;
  EventRow off;
};

constexpr SwitchRows kNCQ = {
    adapterEventRow(3, 812, "CONTROLLER_NCQ_ENABLED", "agentEventInfNCQEnabled", "EVENT_GORVANTER_CONTROLLER_NCQ_MODE"),
    adapterEventRow(3, 812, "CONTROLLER_NCQ_DISABLED", "agentEventInfNCQDisabled", "EVENT_GORVANTER_CONTROLLER_NCQ_MODE")};
constexpr SwitchRows kDDRPreservation = {
    adapterEventRow(3, 819, "CONTROLLER_DDR_PRESERVED_CACHE_STATUS_ENABLED", "agentEventInfDDRPreservedCacheEnabled",
                    "EVENT_CONTROLLER_DDR_PRESERVED_CACHE_STATUS_CHANGE"),
    adapterEventRow(3, 819, "CONTROLLER_DDR_PRESERVED_CACHE_STATUS_DISABLED", "agentEventinfDDRPreservdeCacheDisabled",
                    "EVENT_CONTROLLER_DDR_PRESERVED_CACHE_STATUS_CHANGE")};
constexpr SwitchRows kStatistics = {
    adapterEventRow(3, 813, "CONTROLLER_STATISTICS_COLLECTION_ENABLED", "agentEventInfStatisticsDataCollectionEnabled",
                    "EVENT_GORVANTER_CONTROLLER_STATISTICS_COLLECTION_MODE"),
    adapterEventRow(3, 813, "CONTROLLER_STATISTICS_COLLECTION_DISABLED",
                    "agentEventInfStatisticsDataCollectionDisabled",
                    "EVENT_GORVANTER_CONTROLLER_STATISTICS_COLLECTION_MODE")};
constexpr SwitchRows kStayAwake = {
    adapterEventRow(3, 814, "CONTROLLER_PM_STAYAWAKE_MAIN_ENABLED", "agentEventInfPMStayAwakeMainEnabled",
                    "EVENT_GORVANTER_CONTROLLER_PM_STAYAWAKE_SETTING"),
    adapterEventRow(3, 814, "CONTROLLER_PM_STAYAWAKE_MAIN_DISABLED", "agentEventInfPMStayAwakeMainDisabled",
                    "EVENT_GORVANTER_CONTROLLER_PM_STAYAWAKE_SETTING")};
// For a change of start, stop or days while the main setting stays on; switching it on or off
// takes a kStayAwake row.
constexpr EventRow kStayAwakeValues =
    adapterEventRow(3, 815, "CONTROLLER_PM_STAYAWAKE_VALUE_CHANGE", "agentEventInfPMStayAwakeValuesChange",
                    "EVENT_GORVANTER_CONTROLLER_PM_STAYAWAKE_VALUE_CHANGE");
constexpr EventRow kSpinupInternal =
    adapterEventRow(3, 818, "CONTROLLER_PM_SPINUP_LIMIT_VALUE_CHANGE_INTERNAL",
                    "agentEventInfPMSpinupLimitInternalValueChanged",
                    "EVENT_GORVANTER_CONTROLLER_PM_PM_SPINUP_LIMIT_VALUE_CHANGE");
constexpr EventRow kSpinupExternal =
    adapterEventRow(3, 818, "CONTROLLER_PM_SPINUP_LIMIT_VALUE_CHANGE_EXTERNAL",
                    "agentEventInfPMSpinupLimitExternalValueChanged",
                    "EVENT_GORVANTER_CONTROLLER_PM_PM_SPINUP_LIMIT_VALUE_CHANGE");
constexpr SwitchRows kDataScrub = {
    adapterEventRow(3, 816, "CONTROLLER_DATA_SCRUB_ENABLED", "agentEventInfDataScrubEnabled",
                    "EVENT_GORVANTER_CONTROLLER_DATA_SCRUB_SETTING"),
    adapterEventRow(3, 816, "CONTROLLER_DATA_SCRUB_DISABLED", "agentEventInfDataScrubDisabled",
                    "EVENT_GORVANTER_CONTROLLER_DATA_SCRUB_SETTING")};
constexpr EventRow kDataScrubRate =
    adapterEventRow(3, 817, "CONTROLLER_DATA_SRUB_RATE_CHANGE", "agentEventInfDataScrubRateChanged",
                    "EVENT_GORVANTER_CONTROLLER_DATA_SCRUB_CHANGE");
constexpr SwitchRows kFailover = {
    adapterEventRow(3, 809, "CONTROLLER_FAILOVER_ENABLED", "agentEventInfFailoverSettingEnabled",
                    "EVENT_GORVANTER_CONTROLLER_FAILOVER_CHANGE"),
    adapterEventRow(3, 809, "CONTROLLER_FAILOVER_DISABLED", "agentEventInfFailoverSettingDisabled",
                    "EVENT_GORVANTER_CONTROLLER_FAILOVER_CHANGE")};
constexpr const char* kPriorityEvent = "EVENT_GORVANTER_CONTROLLER_GLOBAL_PRIORITY_CHANGE";
constexpr ValueRow kPriorityRows[] = {
    {0, adapterEventRow(3, 810, "CONTROLLER_GLOBAL_PRIORITY_LOW", "agentEventInfGlobalPriorityLow", kPriorityEvent)},
    {1, adapterEventRow(3, 810, "CONTROLLER_GLOBAL_PRIORITY_MEDIUM", "agentEventInfGlobalPriorityMedium", kPriorityEvent)},
    {2, adapterEventRow(3, 810, "CONTROLLER_GLOBAL_PRIORITY_HIGH", "agentEventInfGlobalPriorityHigh", kPriorityEvent)},
};

// Source and component name the controller; no object type, no IDs, no serial.
constexpr EventRow controllerNamedOnly(int32_t code, const char* shortName, const char* key, const char* eventName) {
  // The fields are filled by position, so a change to the order of EventRow's members has to be
  // carried over here.
  return EventRow{3,       code,  false, shortName, key, nullptr, -1, eventName, OBJECT_TYPE_NONE, false, true, true,
                  nullptr, false, false, false,     false, false,  true, OBJECT_TYPE_ADAPTER};
}
constexpr EventRow kRescanStarted = controllerNamedOnly(807, "RESCAN_STARTED", "agentEventInfRescanStarted",
                                                        "EVENT_GORVANTER_CONTROLLER_RESCAN_STARTED");
constexpr EventRow kTemperature = controllerNamedOnly(822, "CONTROLLER_TEMPERATURE_CHANGED", "agentEventInfTemperature",
                                                      "EVENT_CONTROLLER_TEMPERATURE_CHANGED");
constexpr EventRow kLinkRate = controllerNamedOnly(929, "GLOBAL_MAX_PHY_LINK_RATE_CHANGED",
                                                   "agentEventInfGlobalMaxSASPhyLinkRate",
                                                   "EVENT_CONTROLLER_GLOBAL_MAX_PHY_LINK_RATE_CHANGED");
constexpr EventRow kWriteCachePolicy =
    adapterEventRow(3, 928, "CONTROLLER_GLOBAL_PHYSICAL_DEVICE_WRITE_CACHE_POLICY_CHANGE",
                    "agentEventInfControllerPhysicalDevicesWriteCachePolicyChanged",
                    "EVENT_CONTROLLER_GLOBAL_PD_CACHE_SETTING_CHANGED");

// The cache protection: backup unit, battery, flash backup unit.
constexpr EventRow kBackupUnitFailed = fixedCodeAdapterEventRow(1, 221, "agentEventErrBBCBLBU", "", "raErrBBCBLBU");
constexpr EventRow kBackupUnitNormal = fixedCodeAdapterEventRow(3, 221, "agentEventInfBBCBLBU", "");
// Serves two cases: a unit that is present with status 4, and a unit that was present before and
// is not now.
constexpr EventRow kBackupUnitGone = fixedCodeAdapterEventRow(1, 221, "agentEventUinstBBCBLBU", "");
constexpr EventRow kDeadBattery =
    adapterEventRow(1, 203, "DEAD_BATTERY", "agentEventErrBBCNewBattery", "", "raErrBBCNewBattery");
constexpr EventRow kBatteryLow =
    adapterEventRow(2, 214, "CONTROLLER_BATTERY_LOW", "agentEventWrnBatteryLow", "", "raWrnBatteryLow");
constexpr EventRow kBatteryNormal = adapterEventRow(3, 217, "BATTERY_VOLTAGE_NORMAL", "agentEventInfBatteryNormal", "");
constexpr EventRow kBatteryTempNormal =
    adapterEventRow(3, 216, "BATTERY_TEMP_NORMAL", "agentEventInfBatteryTempNormal", "");
constexpr EventRow kBatteryOvertemp =
    adapterEventRow(2, 211, "BATTERY_OVERTEMP", "agentEventWrnBatteryOvertemp", "", "raWrnBatteryOvertemp");
constexpr EventRow kUnitLost = adapterEventRow(1, 900, "TOLVAR_BU_LOST", "agentEventErrTOLVARlost", "", "raErrTOLVARlost", true);
constexpr EventRow kUnitAdded = adapterEventRow(3, 901, "TOLVAR_BU_ADDED", "agentEventInfTOLVARadded", "");
constexpr EventRow kUnitStatus = adapterEventRow(3, 902, "TOLVAR_BU_STS_CHNG", "agentEventInfTOLVARStatusChange", "");
constexpr EventRow kUnitStorage =
    adapterEventRow(3, 903, "TOLVAR_BU_STOR_STS_CHNG", "agentEventInfTOLVARStorStsChange", "");
constexpr EventRow kUnitFuel = adapterEventRow(3, 904, "TOLVAR_BU_FUEL_STS_CHNG", "agentEventInfTOLVARFuelStsChange", "");

// The SSD cache and the bad stripes.
constexpr EventRow kDirtyPageThreshold =
    adapterEventRow(3, 759, "DIRTY_PAGE_THRESHOLD", "agentEventInfVandrellDirtyPageThreshold",
                    "EVENT_GORVANTER_STATE_REPLACED");
constexpr EventRow kBadStripesReminder = adapterEventRow(2, 215, "CONTROLLER_BAD_STRIPES", "agentEventWrnBadStripes",
                                                         "EVENT_GORVANTER_CONTROLLER_BAD_STRIPES");
constexpr EventRow kRateSet = adapterEventRow(3, 752, "FLUSH_AND_FETCH_RATE_SET", "agentEventFlushAndFetchRateSet",
                                              "EVENT_GORVANTER_CONTROLLER_FLUSH_AND_FETCH_RATE");
constexpr EventRow kRateUpdated =
    adapterEventRow(3, 752, "FLUSH_AND_FETCH_RATE_UPDATED", "agentEventFlushAndFetchRateUpdated",
                    "EVENT_GORVANTER_CONTROLLER_FLUSH_AND_FETCH_RATE");
constexpr SwitchRows kDirtyStatus = {
    adapterEventRow(3, 762, "VANDRELL_DIRTY_STATUS_IS_DIRTY", "agentEventInfVandrellDirtyStatusIsDirty",
                    "EVENT_VANDRELL_DIRTY_STATUS"),
    adapterEventRow(3, 762, "VANDRELL_DIRTY_STATUS_IS_CLEAN", "agentEventInfVandrellDirtyStatusIsClean",
                    "EVENT_VANDRELL_DIRTY_STATUS")};

// Returns a pointer into the table, which stays valid because the tables are constants of the
// program. A value without a row gives null, and the callers then raise nothing.
const EventRow* rowFor(const ValueRow* rows, size_t count, int64_t value) {
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].value == value) return &rows[i].row;
  }
  return nullptr;
}

template <size_t N>
const EventRow* rowFor(const ValueRow (&rows)[N], int64_t value) {
  // Takes the count from the array type, so it cannot disagree with the table.
  return rowFor(rows, N, value);
}

// One overload for each signedness, so a negative value keeps its sign. An int argument would fit
// both equally well and not compile, so values must be passed at one of these two 64-bit types.
std::string changeText(uint64_t value) { return std::to_string(value); }
std::string changeText(int64_t value) { return std::to_string(value); }

// Any non-zero feature value counts as present; a caller that needs one particular value must call
// getFeature itself.
bool hasFeature(BaseRaidMonitor::Adapter* adapter, FeatureEnum feature) { return adapter->getFeature(feature) != 0; }

}  // namespace

// Lists the rows that a comparison can raise, without needing a controller. Single rows and switch
// pairs are named by hand, so a new one must be added here as well; a row added to one of the
// value tables is picked up by its loop. The state change appears with type 3 only, not as the
// copy with type 1 that compareAdapter can make.
std::vector<EventRow> adapterComparisonRows() {
  std::vector<EventRow> rows{kStateChange, kFailure, kReplacement, kSimpleVolumeMode, kStayAwakeValues,
                             kSpinupInternal, kSpinupExternal, kDataScrubRate, kRescanStarted, kTemperature, kLinkRate,
                             kWriteCachePolicy, kBackupUnitFailed, kBackupUnitNormal, kBackupUnitGone, kDeadBattery,
                             kBatteryLow, kBatteryNormal, kBatteryTempNormal, kBatteryOvertemp, kUnitLost, kUnitAdded,
                             kUnitStatus, kUnitStorage, kUnitFuel, kDirtyPageThreshold, kBadStripesReminder, kRateSet,
                             kRateUpdated};
  for (const EventRow& row : kAlarmRows) rows.push_back(row);
  for (const ValueRow& row : kPerformanceRows) rows.push_back(row.row);
  for (const ValueRow& row : kFunctionalRows) rows.push_back(row.row);
  for (const ValueRow& row : kPriorityRows) rows.push_back(row.row);
  // Goes over pointers to the pairs, which spares a copy of both rows for every pair.
  for (const SwitchRows* pair : {&kNCQ, &kDDRPreservation, &kStatistics, &kStayAwake, &kDataScrub, &kFailover,
                                 &kDirtyStatus}) {
    rows.push_back(pair->on);
    rows.push_back(pair->off);
  }
  return rows;
}

// The monitor's state of one comparison: the events' target and subject and
// the adapter list every event without a list of its own takes.
struct BaseRaidMonitor::AdapterComparison {
  // A reference to the caller's collection: events are added there directly and remain even when a
  // later step throws.
  NRMEventCollection& events;
  Adapter* newAdapter;
  // Null for a controller seen for the first time; compareAdapter returns before anything reads
  // through it.
  Adapter* oldAdapter;
  EventSubject subject;
  // Holds the controller's event ID as its single entry. It must not be empty, because the steps
  // read adapterList[0] when they build their own argument lists.
  std::vector<std::string> adapterList;
};

// Tells whether the previous state really carries a value for the attribute, so that a field which
// was not filled is not taken for a change. Only an NRMAdapter can be asked; another kind of
// controller counts as holding everything.
bool BaseRaidMonitor::previousHolds(AdapterComparison& c, const char* attribute) {
  if (!c.oldAdapter->isInstanceOf("NRMAdapter")) return true;
  // The cast itself checks nothing and relies on the isInstanceOf test above.
  return static_cast<NRMAdapter*>(c.oldAdapter)->holdsValue(attribute);
}

// For events whose only argument is the controller's ID.
void BaseRaidMonitor::raise(AdapterComparison& c, const EventRow& row) {
  raiseEvent(c.events, row, c.adapterList, c.subject);
}

// For events with arguments of their own; the controller's ID is not added here, so the caller
// must put it in the list.
void BaseRaidMonitor::raise(AdapterComparison& c, const EventRow& row, const std::vector<std::string>& arguments) {
  raiseEvent(c.events, row, arguments, c.subject);
}

// Raises at most one event, chosen by the new value: false to true takes the on row, true to false
// the off row, and an unchanged setting takes none.
void BaseRaidMonitor::raiseSwitch(AdapterComparison& c, const SwitchRowsRef& rows, bool oldValue, bool newValue) {
  if (oldValue == newValue) return;
  raise(c, newValue ? *rows.on : *rows.off);
}

// Compares the status first, because a failure or a replacement ends the comparison with just the
// status events. Otherwise the steps run in a fixed order, which is also the order of their events
// in the collection. They share one AdapterComparison and rely on both controllers being non-null,
// which the early returns ensure. The result tells how the comparison ended, not whether events
// were raised.
int BaseRaidMonitor::compareAdapter(NRMEventCollection& ecIN, Adapter* newAdapterIN, Adapter* oldAdapterIN) {
  // Must come first, since the trace lines and the event ID below read the new controller.
  if (newAdapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::compareAdapter newAdapterIN is NULL!!!\n");
    return kComparedOther;
  }
  if (isDebugEnabled(kDebugMonitorSteps)) {
    if (oldAdapterIN != nullptr)
      logDebugMsg("\tEntering compareAdapter(&ecIN, ADPT: %s vs %s)\n", newAdapterIN->serialNumber,
                  oldAdapterIN->serialNumber);
    else
      logDebugMsg("\tEntering compareAdapter(&ecIN, ADPT: %s vs NULL)\n", newAdapterIN->serialNumber);
  }
  // The initialisers follow the member order of AdapterComparison; the last one makes the
  // one-entry adapter list.
  AdapterComparison c{ecIN, newAdapterIN, oldAdapterIN, EventSubject(), {getEventID(newAdapterIN)}};
  c.subject.adapter = newAdapterIN;
  // Without an earlier state nothing counts as a change, so a new controller raises no event here.
  if (oldAdapterIN == nullptr) return kNoPreviousController;

  const int newStatus = static_cast<int>(newAdapterIN->getAdapterStatus());
  const int oldStatus = static_cast<int>(oldAdapterIN->getAdapterStatus());
  if (newStatus != oldStatus) {
    // A copy, because the type depends on the new status and the shared row is constant.
    EventRow stateChange = kStateChange;
    if (newStatus == 1) stateChange.type = 1;
    raise(c, stateChange);
  }
  // Comes on top of the state change: 0 to 1 raises a state change of type 1 and then the failure.
  // A change from 2 to 1 raises only the state change, and the checks go on.
  if (newStatus == 1 && oldStatus == 0) {
    raise(c, kFailure);
    // Leaves before the settings are compared, so a failed controller's other values raise no
    // events.
    return kComparedOther;
  }
  // A change from 1 to 0 raises a state change of type 3 and then the replacement. The remaining
  // differences are not reported, since the old values belong to the controller that was replaced.
  if (newStatus == 0 && oldStatus != 0) {
    raise(c, kReplacement);
    return kControllerReplaced;
  }

  compareModesAndAlarm(c);
  compareSettings(c);
  compareDirtyPageThreshold(c);
  compareCacheProtection(c);
  // Only this step is guarded. An exception ends the flash backup unit checks, but events already
  // raised stay in the collection and the steps below still run.
  try {
    compareFlashBackupUnit(c);
  } catch (...) {
    logDebugMsg("Failed to get QelAdapter Pointer from Adapter\n");
  }
  compareSSDCacheAndBadStripes(c);
  compareReportedValues(c);
  // Takes the two controllers and not the shared comparison state, so it gets neither the event
  // collection nor the subject from here.
  compareRelativeChanges(newAdapterIN, oldAdapterIN);
  // A new status of 0 means the old one was 0 too, because any other old status returned above as
  // a replacement.
  return newStatus == 0 ? kComparedOptimal : kComparedOther;
}

// Reports performance mode, functional mode and alarm state independently, so one run can raise up
// to three events. A new mode without a row is passed over, but an unknown alarm state still takes
// the general row.
void BaseRaidMonitor::compareModesAndAlarm(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  if (now->performanceMode != before->performanceMode) {
    // A change from 0 to 11 raises the data center row; a change to 5 finds no row and raises
    // nothing.
    if (const EventRow* row = rowFor(kPerformanceRows, now->performanceMode)) raise(c, *row);
  }
  if (now->functionalMode != before->functionalMode) {
    if (const EventRow* row = rowFor(kFunctionalRows, now->functionalMode)) {
      raise(c, *row);
    } else if (now->functionalMode == 4 && hasFeature(now, STORLIB_NS::featSimpleVolumeMode)) {
      // Reached only when the table has no row for the mode. Mode 4 on a controller without the
      // feature raises nothing.
      raise(c, kSimpleVolumeMode);
    }
  }
  if (now->alarmState != before->alarmState) {
    const int state = now->alarmState;
    // The range test keeps the index inside the table: state 3 takes entry 3, while 7 or -1 takes
    // entry 0.
    raise(c, kAlarmRows[state >= 1 && state <= 5 ? state : 0]);
  }
}

// Compares the on/off settings and the values that belong to them. A value tied to a setting is
// looked at only while that setting is on, so switching off does not also report its values.
void BaseRaidMonitor::compareSettings(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  // The row pair is passed as two pointers into the constant tables, so the temporary around them
  // owns nothing.
  raiseSwitch(c, {&kNCQ.on, &kNCQ.off}, before->sataNCQEnabled, now->sataNCQEnabled);
  raiseSwitch(c, {&kDDRPreservation.on, &kDDRPreservation.off}, before->ddrCachePreservationEnabled,
              now->ddrCachePreservationEnabled);
  raiseSwitch(c, {&kStatistics.on, &kStatistics.off}, before->StatisticDataCollectionEnabled,
              now->StatisticDataCollectionEnabled);
  raiseSwitch(c, {&kStayAwake.on, &kStayAwake.off}, before->pmStayAwakeMainEnabled, now->pmStayAwakeMainEnabled);
  // The setting must be on in both states: when it has just been switched on, the switch event
  // alone is raised. Changes to start, stop and days together make one event.
  if (now->pmStayAwakeMainEnabled && before->pmStayAwakeMainEnabled &&
      (now->pmStayAwakeStart != before->pmStayAwakeStart || now->pmStayAwakeStop != before->pmStayAwakeStop ||
       now->pmStayAwakeDays != before->pmStayAwakeDays))
    raise(c, kStayAwakeValues);
  // A limit going from 4 to 6 gives the arguments "4", "6" and the controller's ID. The internal
  // and external limits are checked apart and can both be reported.
  if (now->pmSpinupLimitInternal != before->pmSpinupLimitInternal)
    raise(c, kSpinupInternal,
          {changeText(before->pmSpinupLimitInternal), changeText(now->pmSpinupLimitInternal), c.adapterList[0]});
  if (now->pmSpinupLimitExternal != before->pmSpinupLimitExternal)
    raise(c, kSpinupExternal,
          {changeText(before->pmSpinupLimitExternal), changeText(now->pmSpinupLimitExternal), c.adapterList[0]});
  raiseSwitch(c, {&kDataScrub.on, &kDataScrub.off}, before->dataScrubbingActive, now->dataScrubbingActive);
  // Scrubbing must be on now but need not have been on before, so switching it on with a different
  // rate raises both the switch and the rate event.
  if (now->dataScrubbingActive && previousHolds(c, "dataScrubRate") && now->dataScrubRate != before->dataScrubRate)
    raise(c, kDataScrubRate, {changeText(before->dataScrubRate), changeText(now->dataScrubRate), c.adapterList[0]});
  // Either attribute name is enough to show that the previous state holds the setting; with
  // neither, the old value is not compared.
  if (previousHolds(c, "autoFailoverEnabled") || previousHolds(c, "automaticFailOver"))
    raiseSwitch(c, {&kFailover.on, &kFailover.off}, before->automaticFailOver, now->automaticFailOver);
  // Unlike the other feature tests, this one asks the previous controller and needs exactly 1, not
  // just any non-zero value.
  if (before->getFeature(STORLIB_NS::featDefaultLDTaskPriority) == 1 &&
      now->defaultLDTaskPriority != before->defaultLDTaskPriority) {
    // Priorities 0, 1 and 2 have rows; a change to another value raises nothing.
    if (const EventRow* row = rowFor(kPriorityRows, now->defaultLDTaskPriority)) raise(c, *row);
  }
}

// Both features must be present on the current controller; with one of them missing, a changed
// threshold is not reported. The arguments are the old value, the new value and the controller's
// ID.
void BaseRaidMonitor::compareDirtyPageThreshold(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  if (hasFeature(now, STORLIB_NS::featVandrellSupport) && hasFeature(now, STORLIB_NS::featVandrellWriteCacheSupport) &&
      now->dirtyPageThresholdValue != before->dirtyPageThresholdValue)
    raise(c, kDirtyPageThreshold,
          {changeText(before->dirtyPageThresholdValue), changeText(now->dirtyPageThresholdValue), c.adapterList[0]});
}

// Looks at the backup unit first and at the battery only when no backup unit is present, so
// battery events do not come from a controller whose backup unit is present.
void BaseRaidMonitor::compareCacheProtection(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  // A change to a status other than 3, 1 or 4 raises nothing.
  if (now->blbuPresent && now->blbuStatus != before->blbuStatus) {
    if (now->blbuStatus == 3) raise(c, kBackupUnitFailed);
    else if (now->blbuStatus == 1) raise(c, kBackupUnitNormal);
    else if (now->blbuStatus == 4) raise(c, kBackupUnitGone);
  }
  // Cannot repeat the event above for the same run, because that one needs the unit to be present
  // now.
  if (!now->blbuPresent && before->blbuPresent) raise(c, kBackupUnitGone);

  // The old state plays no part here: a unit removed since the last run lets the battery checks
  // run at once, after the event for its removal.
  if (!isBatteryCacheInstalled(now) || now->blbuPresent) return;
  if (now->batStatus != before->batStatus) {
    // The order decides which single event a status change gets: 6, then 8, then a return to
    // normal. A change between the normal states 5 and 7 raises nothing.
    if (now->batStatus == 6) raise(c, kDeadBattery);
    else if (now->batStatus == 8) raise(c, kBatteryLow);
    // Asked with the new state first: true when it is a normal state (5
    // or 7) that the old one was not.
    else if (batteryStatusChangedToNormal(now->batStatus, before->batStatus)) raise(c, kBatteryNormal);
  }
  // Kept apart from the status change, so a battery can report both in one run. The two
  // temperature tests exclude each other, as each needs the opposite change.
  if (!now->batTempWarning && before->batTempWarning) raise(c, kBatteryTempNormal);
  if (now->batTempWarning && !before->batTempWarning) raise(c, kBatteryOvertemp);
}

// Reports the most general change only: a lost unit, an added unit or a new status ends the check.
// Storage and fuel status are compared only when the unit's status stayed the same, so they do not
// add events to a change of the unit itself.
void BaseRaidMonitor::compareFlashBackupUnit(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  // Asked of the current controller; without the feature none of the unit's fields are read.
  if (!hasFeature(now, STORLIB_NS::featSuperCapManager)) return;
  const int newStatus = now->superCapBUStatus;
  const int oldStatus = before->superCapBUStatus;
  // Status 0 is treated as no unit: from 4 to 0 the unit is lost, from 0 to 4 it is added.
  if (newStatus == 0 && oldStatus != 0) {
    raise(c, kUnitLost);
    return;
  }
  if (newStatus != 0 && oldStatus == 0) {
    raise(c, kUnitAdded);
    return;
  }
  // Both statuses are non-zero here, since a change to or from 0 has already returned.
  if (newStatus != oldStatus) {
    raise(c, kUnitStatus, {getSuperCapStatusString(oldStatus), getSuperCapStatusString(newStatus), c.adapterList[0]});
    return;
  }
  // A unit that stays at status 4 gets no storage or fuel events, even when those values differ.
  if (newStatus == 4) return;
  // Storage and fuel are independent, so one run can raise both events.
  if (now->superCapBUStorageStatus != before->superCapBUStorageStatus)
    raise(c, kUnitStorage,
          {getSuperCapStatusString(before->superCapBUStorageStatus), getSuperCapStatusString(now->superCapBUStorageStatus),
           c.adapterList[0]});
  if (now->superCapBUFuelStatus != before->superCapBUFuelStatus)
    raise(c, kUnitFuel,
          {getSuperCapStatusString(before->superCapBUFuelStatus), getSuperCapStatusString(now->superCapBUFuelStatus),
           c.adapterList[0]});
}

// The bad stripe reminder depends on no feature, so it has to stay above the early return. It
// tells of a present condition and needs no change from the previous state. The stripes are looked
// at only once the reminder is due, because the time test stands first.
void BaseRaidMonitor::compareSSDCacheAndBadStripes(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  // Each controller has its own reminder period, so every controller with
  // bad stripes is reminded.
  if (isTimeToReportBadStripe(std::string(now->serialNumber)) && checkBadStripes(now)) raise(c, kBadStripesReminder);

  if (!hasFeature(now, STORLIB_NS::featVandrellFlushAndFetchRate) && !hasFeature(now, STORLIB_NS::featQV3Supported))
    return;
  // The texts serve as event arguments and show whether a rate was named before; whether it
  // changed is decided on the raw values.
  const std::string oldRate = getVandrellFlushAndFetchRateInString(before);
  const std::string newRate = getVandrellFlushAndFetchRateInString(now);
  // An old rate without text and a new one with text raises the set event. An old rate with text
  // raises the updated event, even if the new text is empty. If both texts are empty, nothing is
  // raised.
  if (now->vandrellFlushAndFetchRate != before->vandrellFlushAndFetchRate) {
    if (oldRate.empty() && !newRate.empty()) raise(c, kRateSet, {newRate, c.adapterList[0]});
    if (!oldRate.empty()) raise(c, kRateUpdated, {oldRate, newRate, c.adapterList[0]});
  }
  // Needs its own test, because the flush and fetch feature alone is enough to get past the return
  // above.
  if (hasFeature(now, STORLIB_NS::featQV3Supported))
    raiseSwitch(c, {&kDirtyStatus.on, &kDirtyStatus.off}, before->vandrellDirty, now->vandrellDirty);
}

// Compares values that the controller reports. Rescan and temperature depend on whether the
// previous state holds them, the two global drive settings on a feature of the current controller.
void BaseRaidMonitor::compareReportedValues(AdapterComparison& c) {
  Adapter* now = c.newAdapter;
  Adapter* before = c.oldAdapter;
  // Any change of the indicator raises the event, whatever its direction. Without an old value,
  // the first one seen would look like a new rescan.
  if (previousHolds(c, "rescanIndicator") && now->rescanIndicator != before->rescanIndicator) raise(c, kRescanStarted);
  // Each value at its own type: a temperature below zero reads negative.
  if (previousHolds(c, "heatSensorTemperature") && now->heatSensorTemperature != before->heatSensorTemperature)
    raise(c, kTemperature,
          {changeText(before->heatSensorTemperature), changeText(now->heatSensorTemperature), c.adapterList[0]});
  // This event puts the controller's ID first, before the old and the new policy text, unlike the
  // other changes here; the order must match the event's own text.
  if (hasFeature(now, STORLIB_NS::featGlobalPhysicalDevicesWriteCachePolicy) &&
      now->globalPhysicalDevicesWriteCachePolicy != before->globalPhysicalDevicesWriteCachePolicy)
    raise(c, kWriteCachePolicy,
          {c.adapterList[0], getControllerGlobalPhysicalDevicesWriteCachePolicyInString(before->globalPhysicalDevicesWriteCachePolicy),
           getControllerGlobalPhysicalDevicesWriteCachePolicyInString(now->globalPhysicalDevicesWriteCachePolicy)});
  // The old and the new rate go out as plain numbers, before the controller's ID.
  if (hasFeature(now, STORLIB_NS::featGlobalMaxSASPhyLinkRate) &&
      now->globalMaxSASPhyLinkRate != before->globalMaxSASPhyLinkRate)
    raise(c, kLinkRate,
          {std::to_string(before->globalMaxSASPhyLinkRate), std::to_string(now->globalMaxSASPhyLinkRate),
           c.adapterList[0]});
}

CIM_NAMESPACE_END
