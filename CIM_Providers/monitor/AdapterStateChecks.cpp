// The events one controller's present state calls for, without an earlier
// picture to compare with, and the periodic map of its SAS drives.
#include <string>
#include <vector>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Raised only alongside kControllerFailed, and only when noStoredConfig() holds; checkAdapter puts
// it first of the two.
constexpr EventRow kStateChangeWithoutSnapshot =
    adapterEventRow(1, 299, "CONTROLLER_STATE_CHANGE", "agentEventInfControllerStateChange",
                    "EVENT_GORVANTER_STATE_CHANGE", "raErrController", true);
constexpr EventRow kControllerFailed =
    adapterEventRow(1, 202, "CONTROLLER_FAIL", "agentEventErrController", "EVENT_GORVANTER_STATE_FAILED");
constexpr EventRow kDriverUpdate = adapterEventRow(1, 220, "DRIVER_UPDATE_REQUIRED", "agentEventErrUpdateDriver",
                                                   "EVENT_GORVANTER_CONTROLLER_UPDATE_DRIVER", "raErrUpdateDriver", true);
constexpr EventRow kNewBattery =
    adapterEventRow(1, 203, "DEAD_BATTERY", "agentEventErrBBCNewBattery", "", "raErrBBCNewBattery");
constexpr EventRow kLowBattery =
    adapterEventRow(2, 214, "CONTROLLER_BATTERY_LOW", "agentEventWrnBatteryLow", "", "raWrnBatteryLow");
constexpr EventRow kBatteryOvertempNow =
    adapterEventRow(2, 211, "BATTERY_OVERTEMP", "agentEventWrnBatteryOvertemp", "", "raWrnBatteryOvertemp", true);
constexpr EventRow kDeadBackupUnitNow = adapterEventRow(1, 221, "DEAD_BLBU", "agentEventErrBBCBLBU", "", "raErrBBCBLBU");
constexpr EventRow kMismatchedVersions =
    adapterEventRow(2, 210, "MISMATCHED_VERSIONS", "agentEventWrnMismatchedVersions",
                    "EVENT_GORVANTER_VERSION_MISMATCH", "raWrnMismatchedVersions");
constexpr EventRow kBadStripes = adapterEventRow(2, 215, "CONTROLLER_BAD_STRIPES", "agentEventWrnBadStripes",
                                                 "EVENT_GORVANTER_CONTROLLER_BAD_STRIPES", "raWrnBadStripes", true);

// One event per hard drive of a SAS channel: a controller event that names
// the drive by its channel, device and FRU number.
EventRow driveMapRow() {
  // Both flags are set on the finished row, because the call above describes a controller event
  // and passes nothing about a drive.
  EventRow row = adapterEventRow(3, 423, "DRIVE_MAP", "agentEventInfDriveMap", "RAID_EVENT");
  row.addressesDevice = true;
  row.setsFruNumber = true;
  return row;
}

constexpr int kStatusFailed = 1;
constexpr int kStatusDriverUpdateRequired = 8;
constexpr int kChannelSAS = 4;

// Building a std::string from a null pointer is undefined behaviour, so a missing version becomes
// an empty text. The entry still exists, which keeps the texts after it in their positions.
std::string text(const char* value) { return value != nullptr ? value : ""; }

}  // namespace

// Holds each row that checkAdapter and logSASDriveMap raise, including the overtemperature row
// defined in the header. adapterEventRows() collects the catalogue keys from here, so a row added
// to the checks below must be added to this list too, or its key goes unnoticed.
std::vector<EventRow> adapterStateRows() {
  return {kStateChangeWithoutSnapshot, kControllerFailed, kDriverUpdate,      kNewBattery,  kLowBattery,
          kBatteryOvertempNow,            kDeadBackupUnitNow,   kMismatchedVersions, kControllerOvertempRow, kBadStripes,
          driveMapRow()};
}

// Raises events from the controller's current values alone. The order of the tests matters: a
// failed controller or one needing a driver update ends the call early, so its battery, version,
// temperature and stripe values are not examined. Past those two exits the checks are independent,
// and one call can raise several events.
void BaseRaidMonitor::checkAdapter(NRMEventCollection& ecIN, Adapter* adapterIN) {
  if (adapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkAdapter adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkAdapter(&ecIN, ADPT: %d)\n", static_cast<int>(adapterIN->getAddr2().adapterID));
  EventSubject subject;
  subject.adapter = adapterIN;
  // One list for every event of the call: the version texts appended for
  // the version event stay for the events after it.
  std::vector<std::string> arguments{getEventID(adapterIN)};

  const int status = static_cast<int>(adapterIN->getAdapterStatus());
  // A failed controller yields one event, or two when noStoredConfig() holds, and nothing else
  // from this call.
  if (status == kStatusFailed) {
    if (noStoredConfig()) raiseEvent(ecIN, kStateChangeWithoutSnapshot, arguments, subject);
    raiseEvent(ecIN, kControllerFailed, arguments, subject);
    return;
  }
  if (status == kStatusDriverUpdateRequired) {
    raiseEvent(ecIN, kDriverUpdate, arguments, subject);
    return;
  }
  // The battery is judged only while no blbu is present; with one present, the blbuStatus test
  // below takes over. The two batStatus values exclude each other, but the temperature warning is
  // separate: batStatus 8 with batTempWarning set raises both kLowBattery and kBatteryOvertempNow.
  if (isBatteryCacheInstalled(adapterIN) && !adapterIN->blbuPresent) {
    if (adapterIN->batStatus == 6) {
      raiseEvent(ecIN, kNewBattery, arguments, subject);
    } else if (adapterIN->batStatus == 8) {
      raiseEvent(ecIN, kLowBattery, arguments, subject);
    }
    if (adapterIN->batTempWarning) raiseEvent(ecIN, kBatteryOvertempNow, arguments, subject);
  }
  if (adapterIN->blbuPresent && adapterIN->blbuStatus == 3) raiseEvent(ecIN, kDeadBackupUnitNow, arguments, subject);
  if (adapterIN->versionMatchStatus == 1) {
    // The order BIOS, firmware, driver fixes the positions of the texts. The list grows from one
    // entry to four, so an overtemperature or bad stripe event raised afterwards carries four
    // arguments, against one when the versions match.
    arguments.push_back(text(adapterIN->getBiosVersion()));
    arguments.push_back(text(adapterIN->getFirmwareVersion()));
    arguments.push_back(text(adapterIN->getDeviceDriverVersion()));
    raiseEvent(ecIN, kMismatchedVersions, arguments, subject);
  }
  if (isAdapterOverTemparature(adapterIN)) raiseEvent(ecIN, kControllerOvertempRow, arguments, subject);
  if (checkBadStripes(adapterIN)) raiseEvent(ecIN, kBadStripes, arguments, subject);
}

// Raises one event for each hard drive found below a SAS channel of the controller; a controller
// without such drives raises none. A null adapter is ignored without a log line, unlike in
// checkAdapter.
void BaseRaidMonitor::logSASDriveMap(NRMEventCollection& ecIN, Adapter* adapter) {
  if (adapter == nullptr) return;
  const uint64_t number = adapter->getAddr2().adapterID;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering logSASDriveMap(&ecIN, %d)\n", static_cast<int>(number));
  // Built on the first call and reused by later ones; the initialisation of a local static is
  // thread-safe.
  static const EventRow kDriveMap = driveMapRow();
  std::vector<STORLIB_NS::RaidObject*> channels;
  adapter->getChildren(channels, "Channel", true, true);
  for (STORLIB_NS::RaidObject* node : channels) {
    // The cast is unchecked and relies on the type name passed to getChildren, so the name and the
    // cast must change together. The same holds for the drives below.
    auto* channel = static_cast<Channel*>(node);
    if (static_cast<int>(channel->getChannelType()) != kChannelSAS) continue;
    std::vector<STORLIB_NS::RaidObject*> drives;
    channel->getChildren(drives, "HardDrive", true, true);
    for (STORLIB_NS::RaidObject* entry : drives) {
      if (entry == nullptr) {
        if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::logSASDriveMap HardDrive is NULL!!!\n");
        continue;
      }
      auto* drive = static_cast<HardDrive*>(entry);
      // The number comes from the channel the drive itself reports, not from the loop's channel.
      // Without one, kUnsetNumber is written, so the argument list keeps its length.
      const Channel* on = drive->getChannel();
      const int32_t channelNumber = on != nullptr ? static_cast<int32_t>(on->getChannelID()) : kUnsetNumber;
      // Only the controller number is shifted by one: adapterID 0, channel 1 and deviceID 4 give
      // "1", "1", "4", followed by the drive's event ID and replacement ID.
      const std::vector<std::string> arguments{
          std::to_string(static_cast<int32_t>(number) + 1), std::to_string(channelNumber),
          std::to_string(static_cast<int32_t>(drive->getAddr2().deviceID)), getEventID(drive),
          getReplacementID(drive)};
      EventSubject subject;
      subject.adapter = adapter;
      // The row is marked as addressing a device, so the drive has to travel in the subject along
      // with its controller.
      subject.device = drive;
      raiseEvent(ecIN, kDriveMap, arguments, subject);
    }
  }
}

CIM_NAMESPACE_END
