// The filters and predicates the change detection asks of controllers,
// drives and logical drives before and while it compares them.
#include <cstring>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Compared with the low 32 bits of a device ID to recognise an entry that names no device.
constexpr unsigned long kNoDevice = 0xFFFFFFFFu;

// The logical-drive limit: the simple-volume limit in the functional modes
// that use it, else the top-level limit.
uint32_t logicalDriveLimit(STORLIB_NS::Adapter* adapter) {
  // The feature alone is not enough: a controller that supports simple volumes but runs in mode 2,
  // for example, is still held to its top-level limit.
  const bool simpleVolumes = adapter->getFeature(STORLIB_NS::featSimpleVolumeMode) != 0 &&
                             (adapter->functionalMode == 1 || adapter->functionalMode == 4);
  return simpleVolumes ? adapter->maxSimpleVolumes : adapter->maxTopLevelLogicalDrives;
}

bool isOneOf(int value, std::initializer_list<int> values) {
  for (int v : values) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

// A logical drive passes when its ID does not exceed the controller's limit, the limit itself
// included. With a limit of 64, ID 64 is kept and ID 65 is dropped, unless isVandrell is set,
// which exempts the drive from the range. A null argument counts as invalid, so callers need no
// null test of their own.
bool BaseRaidMonitor::isValidLogicalDrive(Adapter* adapter, LogicalDrive* drive) {
  if (adapter == nullptr || drive == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::isValidLogicalDrive object is NULL!!!\n");
    return false;
  }
  const uint64_t id = drive->getAddr2().logicalDriveID;
  if (id <= logicalDriveLimit(adapter) || drive->isVandrell) return true;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tDiscarding logical drive as spurious (&ecIN, LD: %d) State = %d.\n", static_cast<int>(id),
                static_cast<int>(drive->getState()));
  return false;
}

bool BaseRaidMonitor::isValidPhysicalDrive(Adapter* adapter, HardDrive* drive) {
  if (adapter == nullptr || drive == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::isValidPhysicalDrive object is NULL!!!\n");
    return false;
  }
  const uint64_t device = drive->getAddr2().deviceID;
  // The ID is held in 64 bits, so the mask makes both 0xFFFFFFFF and a value with all 64 bits set
  // count as no device.
  if ((device & 0xFFFFFFFFu) != kNoDevice) return true;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tDiscarding physical drive as spurious (&ecIN, PD: %d) State = %d.\n", static_cast<int>(device),
                static_cast<int>(drive->getState()));
  return false;
}

// Builds an address from the controller and logical drive IDs and asks the library for the tasks
// there; one task is enough. Without a drive or a library the answer is false, which therefore
// does not prove that the drive is idle.
bool BaseRaidMonitor::isTaskRunning(LogicalDrive* drive) {
  if (drive == nullptr || storLibPlugin == nullptr) return false;
  STORLIB_NS::Addr address;
  if (drive->getAdapter() != nullptr) address.adapterID = drive->getAdapter()->getAddr2().adapterID;
  address.logicalDriveID = drive->getAddr2().logicalDriveID;
  STORLIB_NS::ProgressCollection tasks;
  storLibPlugin->getTasks(address, tasks);
  return tasks.getProgressCount() > 0;
}

bool BaseRaidMonitor::isTaskRunning(PhysicalDevice* device) {
  if (device == nullptr || !device->isInstanceOf("HardDrive") || storLibPlugin == nullptr) return false;
  // A drive in any state but 0 is reported as having no task, without asking the library.
  if (device->getState() != STORLIB_NS::EnumPhysicalDeviceState(0)) return false;
  STORLIB_NS::Addr address;
  if (device->getAdapter() != nullptr) address.adapterID = device->getAdapter()->getAddr2().adapterID;
  if (device->getChannel() != nullptr) address.channelID = device->getChannel()->getChannelID();
  address.deviceID = device->getAddr2().deviceID;
  STORLIB_NS::ProgressCollection tasks;
  storLibPlugin->getTasks(address, tasks);
  return tasks.getProgressCount() > 0;
}

// Searches the logical drives of the whole controller tree and stops at the first one with a bad
// block count above zero.
bool BaseRaidMonitor::checkBadStripes(Adapter* adapter) {
  if (adapter == nullptr) return false;
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapter->getChildren(drives, "LogicalDrive", true, true);
  for (STORLIB_NS::RaidObject* drive : drives) {
    if (static_cast<LogicalDrive*>(drive)->badBlockCount > 0) return true;
  }
  return false;
}

bool BaseRaidMonitor::isBatteryCacheInstalled(Adapter* adapter) {
  return adapter != nullptr && isOneOf(adapter->batStatus, {2, 5, 6, 7, 8, 9});
}

// True when the status leaves the pair 5 and 7 altogether: 5 to 2 counts, while 5 to 7 stays
// within the pair and 2 to 6 did not start in it.
bool BaseRaidMonitor::batteryStatusChangedToNormal(int oldStatus, int newStatus) {
  return oldStatus != newStatus && isOneOf(oldStatus, {5, 7}) && !isOneOf(newStatus, {5, 7});
}

// Reaching the high threshold already counts as too hot. The feature test comes first so that a
// controller without a heat sensor is not judged by its temperature fields.
bool BaseRaidMonitor::isAdapterOverTemparature(Adapter* adapter) {
  if (adapter == nullptr || adapter->getFeature(STORLIB_NS::featHeatSensor) == 0) return false;
  return adapter->heatSensorTemperature >= adapter->heatSensorThresholdHi;
}

// Levels that share a mask belong to one family. Levels 8 to 12 and 17 reuse the mask of a basic
// family with the top four bits added: 9 gives 0xF00000F0, which is the 0x000000F0 of levels 1 and
// 2 plus 0xF0000000. An unlisted level gives 0, the same as a null drive.
uint32_t BaseRaidMonitor::getRaidFamily(LogicalDrive* drive) {
  if (drive == nullptr) return 0;
  switch (static_cast<int>(drive->getRaidLevel())) {
    case 0:
    case 3:
    case 4:
    case 13:
    case 14:
    case 15:
      return 0x0000000F;
    case 1:
    case 2:
      return 0x000000F0;
    case 5:
    case 6:
    case 7:
      return 0x00000F00;
    case 16:
      return 0x0000F000;
    case 8:
      return 0xF000000F;
    case 9:
    case 10:
      return 0xF00000F0;
    case 11:
    case 12:
      return 0xF0000F00;
    case 17:
      return 0xF000F000;
    default:
      return 0;
  }
}

bool BaseRaidMonitor::isVendorSupported(STORLIB_NS::RaidObject* object) {
  if (object == nullptr || !object->isInstanceOf("PhysicalDevice")) return false;
  const char* vendor = static_cast<PhysicalDevice*>(object)->getVendor();
  if (vendor == nullptr || vendor[0] == '\0') return false;
  // trim takes a modifiable string, so the vendor text is copied first. The trimmed text must then
  // equal a listed name in full, including case.
  std::string text(vendor);
  const std::string trimmed = trim(text);
  return trimmed == "WOX-RUDA" || trimmed == "WOX-LIV" || trimmed == "WOX-OMBR";
}

CIM_NAMESPACE_END
