/*
 * Converts task state between library progress records, controller job-progress events and
 * snapshot records, and builds the text keys for logical drives and devices. progressToEvent and
 * eventToProgress map numeric types and states with opposite switch tables, so a code changed in
 * one needs its partner changed in the other. setProgress turns the two running-task tables into
 * the monitor's progress collection, while getStoredProgress reads records out of the stored tree
 * and matches them to a live object. The live tree and adapters come from the deriving class
 * through liveSystem and liveAdapters, and the code copes with their absence.
 */
#include "CIM_Providers/monitor/tasks/RunningTaskTables.h"

#include <cstdio>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMProgress.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "CIM_Providers/monitor/snapshot/StoredText.h"
#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/Progress.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Bit n set means task code n belongs to a logical drive. The last two hex digits, 0x88, set bits
// 3 and 7, and the leading 6 sets bits 29 and 30.
constexpr uint32_t kLogicalTaskMask = 0x6FC24388;
// Shares no bit with the logical-drive mask, so a code is at most one of the two kinds.
constexpr uint32_t kPhysicalTaskMask = 0x90001007;
constexpr int32_t kUnsetKeyNumber = 0x7fffffff;

// Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF goes into a key as -1.
int asKeyNumber(uint64_t number) { return static_cast<int>(static_cast<uint32_t>(number)); }

bool isLogicalDriveAddress(const STORLIB_NS::Addr& address) { return address.getType() == STORLIB_NS::ADDR_TYPE_LOGICAL; }
bool isDeviceAddress(const STORLIB_NS::Addr& address) { return address.getType() == STORLIB_NS::ADDR_TYPE_DEVICE; }

// A logical drive's unique ID when the object is one of the controller
// family's or the snapshot's logical drives.
bool isUniqueLogicalDrive(STORLIB_NS::RaidObject* object) {
  // eventToProgress casts the object to LogicalDrive once this holds, so a class name added here
  // must be a kind of LogicalDrive.
  return object != nullptr &&
         (object->isInstanceOf("QelBasicLogicalDrive") || object->isInstanceOf("NRMLogicalDrive"));
}

// The task function of a library task record on a logical drive of a
// RAID family (low 16 bits of the mask), for the family-dependent types.
int familyTask(uint32_t family, int mirrorOrStripe, int parity, int dualParity) {
  // The masked value must be exactly one listed group: 0x10F00 becomes 0xF00 and gives parity,
  // while 0xF0F matches nothing and gives 20, as does family 0.
  switch (family & 0xFFFF) {
    case 0xF:
    case 0xF0:
      return mirrorOrStripe;
    case 0xF00:
      return parity;
    case 0xF000:
      return dualParity;
    default:
      return 20;
  }
}

// Whether the stored snapshot holds any task progress record.
bool hasStoredProgress(const STORLIB_NS::RaidObject& snapshot) {
  for (const STORLIB_NS::RaidObject* child : snapshot.children)
    if (child->isInstanceOf("Progress") || hasStoredProgress(*child)) return true;
  return false;
}

}  // namespace

RunningTaskTables::RunningTaskTables(BaseRaidMonitor& owner) : monitor(owner) {}

RunningTaskTables::~RunningTaskTables() = default;

std::string RunningTaskTables::getLDHash(STORLIB_NS::LogicalDrive* drive) {
  if (drive == nullptr) return std::string();
  const int controller =
      drive->getAdapter() != nullptr ? asKeyNumber(drive->getAdapter()->getAddr2().adapterID) : kUnsetKeyNumber;
  char key[48];
  // Must print the same text as the address overload, or a task filed through one would not be
  // found through the other.
  std::snprintf(key, sizeof(key), "LD:%d:%d", controller, asKeyNumber(drive->getAddr2().logicalDriveID));
  return key;
}

std::string RunningTaskTables::getLDHash(const STORLIB_NS::Addr& address) {
  if (!isLogicalDriveAddress(address)) return std::string();
  char key[48];
  std::snprintf(key, sizeof(key), "LD:%d:%d", asKeyNumber(address.adapterID), asKeyNumber(address.logicalDriveID));
  return key;
}

std::string RunningTaskTables::getPDHash(STORLIB_NS::PhysicalDevice* device) {
  if (device == nullptr) return std::string();
  const int controller =
      device->getAdapter() != nullptr ? asKeyNumber(device->getAdapter()->getAddr2().adapterID) : kUnsetKeyNumber;
  const int channel = device->getChannel() != nullptr ? asKeyNumber(device->getChannel()->getChannelID()) : kUnsetKeyNumber;
  char key[64];
  std::snprintf(key, sizeof(key), "PD:%d:%d:%d", controller, channel, asKeyNumber(device->getAddr2().deviceID));
  return key;
}

std::string RunningTaskTables::getPDHash(const STORLIB_NS::Addr& address) {
  if (!isDeviceAddress(address)) return std::string();
  char key[64];
  std::snprintf(key, sizeof(key), "PD:%d:%d:%d", asKeyNumber(address.adapterID), asKeyNumber(address.channelID),
                asKeyNumber(address.deviceID));
  return key;
}

bool RunningTaskTables::isLogicalDeviceTask(const RezEventNRM& event) {
  // The cast makes a negative code a large number that fails the range test, which also keeps the
  // shift below 32. Code 22 passes since bit 22 is set; code 20 does not.
  const auto code = static_cast<uint32_t>(event.subEventCode);
  return code <= 30 && ((kLogicalTaskMask >> code) & 1u) != 0;
}

bool RunningTaskTables::isPhysicalDeviceTask(const RezEventNRM& event) {
  const auto code = static_cast<uint32_t>(event.subEventCode);
  return code <= 31 && ((kPhysicalTaskMask >> code) & 1u) != 0;
}

void RunningTaskTables::initRunningTasksTable() {
  taskIdTable.purge();
  runningLDTasks.purge();
  runningPDTasks.purge();
}

// The address kind decides whether a task type is valid: a type that does not fit it becomes code
// 20, which neither task mask holds, so the event counts as neither a logical-drive nor a device
// task.
RezEventNRM RunningTaskTables::progressToEvent(STORLIB_NS::Progress progress) {
  RezEventNRM event;
  event.eventCode = REZ_EM_JOB_PROGRESS;
  event.subEventCode = 20;
  event.address = *progress.getDeviceAddr();
  const bool logical = isLogicalDriveAddress(event.address);
  const bool device = isDeviceAddress(event.address);
  // Has to come before the tree lookup, which finds the drive by this address.
  if (logical) event.address.logicalDriveID = progress.getLogicalDrive();
  event.taskID = static_cast<int32_t>(progress.getTaskID());
  // 42 percent becomes 420; eventToProgress divides by 10 again.
  event.tenthsOfAPercent = static_cast<int32_t>(progress.getPercent() * 10);

  // Stays 0 when the address leads to no live logical drive, and types 4, 5 and 6 then end as code
  // 20 on a logical address.
  uint32_t family = 0;
  STORLIB_NS::RaidObject* tree = liveSystem();
  STORLIB_NS::RaidObject* object = tree != nullptr ? tree->getObject(event.address) : nullptr;
  if (object != nullptr && object->isInstanceOf("LogicalDrive"))
    family = monitor.getRaidFamily(static_cast<STORLIB_NS::LogicalDrive*>(object));

  int task = 20;
  switch (static_cast<int>(progress.getType())) {
    case 1:
      // Type 1 splits by address kind into codes 0 and 3; eventToProgress joins both into type 1
      // again.
      task = device ? 0 : logical ? 3 : 20;
      break;
    case 3:
      task = device ? 12 : 20;
      break;
    case 4:
      task = logical ? familyTask(family, 7, 9, 26) : 20;
      break;
    case 5:
      if (device) task = 1;
      if (logical) {
        // Types 4 and 5 share codes 7, 9 and 26, so this 2 is what lets eventToProgress tell them
        // apart: code 7 with it goes back to 5, without it to 4.
        event.taskSpecific2 = 2;
        task = familyTask(family, 7, 9, 26);
      }
      break;
    case 6:
      task = logical ? familyTask(family, 17, 8, 25) : 20;
      break;
    case 7:
      task = logical ? 14 : 20;
      break;
    case 9:
      task = logical ? 22 : 20;
      break;
    case 10:
      task = logical ? 23 : 20;
      break;
    case 11:
      task = logical ? 24 : 20;
      break;
    case 12:
      task = logical ? 27 : 20;
      break;
    case 13:
      task = device ? 28 : 20;
      break;
    // The flush tasks: the same task as the controller's own event.
    case 16:
      task = logical ? 29 : 20;
      break;
    case 17:
      task = logical ? 30 : 20;
      break;
    case 18:
      task = device ? 31 : 20;
      break;
    default:
      break;
  }
  event.subEventCode = task;

  // The pairs are undone in eventToProgress: status 1 becomes state 2 and then 1 again, and an
  // unlisted status becomes 5 and then 0.
  switch (static_cast<int>(progress.getStatus())) {
    case 1:
      event.taskState = 2;
      break;
    case 2:
      event.taskState = 0;
      break;
    case 3:
      event.taskState = 3;
      break;
    case 4:
      event.taskState = 1;
      break;
    case 5:
      event.taskState = 4;
      break;
    default:
      event.taskState = 5;
      break;
  }
  return event;
}

NRMProgress RunningTaskTables::eventToProgress(const RezEventNRM& event) {
  NRMProgress record;
  // Going through uint32_t stops sign extension: a task ID of -1 becomes 4294967295, not a 64-bit
  // value of all ones.
  record.taskID = static_cast<uint64_t>(static_cast<uint32_t>(event.taskID));
  // Integer division drops the tenths: 427 becomes 42.
  record.percentageComplete = static_cast<uint64_t>(static_cast<int64_t>(event.tenthsOfAPercent / 10));
  record.address = event.address;

  const bool partial = event.taskSpecific2 == 2;
  switch (event.subEventCode) {
    case 0:
    case 3:
      record.taskType = 1;
      break;
    case 1:
      record.taskType = 5;
      break;
    case 7:
    case 9:
    case 26:
      record.taskType = partial ? 5 : 4;
      break;
    case 8:
    case 17:
    case 25:
      record.taskType = 6;
      break;
    case 12:
      record.taskType = 3;
      break;
    case 14:
      record.taskType = 7;
      break;
    case 22:
      record.taskType = 9;
      break;
    case 23:
      record.taskType = 10;
      break;
    case 24:
      record.taskType = 11;
      break;
    case 27:
      record.taskType = 12;
      break;
    case 28:
      record.taskType = 13;
      break;
    case 29:
      record.taskType = 16;
      break;
    case 30:
      record.taskType = 17;
      break;
    case 31:
      record.taskType = 18;
      break;
    // Code 20 ends here, so a task that progressToEvent could not place is recorded as type 0.
    default:
      record.taskType = 0;
      break;
  }

  switch (event.taskState) {
    case 0:
      record.taskState = 2;
      break;
    case 1:
      record.taskState = 4;
      break;
    case 2:
      record.taskState = 1;
      break;
    case 3:
      record.taskState = 3;
      break;
    case 4:
    case 6:
      record.taskState = 5;
      break;
    default:
      record.taskState = 0;
      break;
  }

  STORLIB_NS::Adapter* controller = nullptr;
  for (STORLIB_NS::Adapter* adapter : liveAdapters()) {
    if (adapter != nullptr && adapter->getAddr2().adapterID == event.address.adapterID) {
      controller = adapter;
      break;
    }
  }
  // Type, state and percentage are already set, so without a matching controller the record goes
  // back lacking only the serial number and the drive's unique ID.
  if (controller == nullptr) return record;
  // The bound keeps the read inside the array when the serial number fills it without a NUL.
  record.adapterSerial.assign(controller->serialNumber, strnlen(controller->serialNumber, sizeof(controller->serialNumber)));

  STORLIB_NS::RaidObject* object = controller->getObject(event.address);
  if (object != nullptr) {
    if (isUniqueLogicalDrive(object)) record.LDUniqueID = static_cast<STORLIB_NS::LogicalDrive*>(object)->getUniqueID();
    return record;
  }
  // With no object at the address itself, the task is put on the logical drive that holds it, if
  // there is one, and the record takes that drive's ID in its address.
  STORLIB_NS::RaidObject* container = getPrimaryContainer(controller, event.address);
  if (isUniqueLogicalDrive(container)) {
    auto* drive = static_cast<STORLIB_NS::LogicalDrive*>(container);
    record.LDUniqueID = drive->getUniqueID();
    record.address.logicalDriveID = drive->getAddr2().logicalDriveID;
  }
  return record;
}

void RunningTaskTables::setProgress() {
  if (isDebugEnabled(kDebugMonitorSteps)) monitor.logDebugMsg("Entering RezRaidMonitor::setProgress()\n");
  // Starting from an empty collection keeps records of an earlier call from piling up.
  monitor.progressCollection = std::make_unique<NRMProgressCollection>();
  for (HashTable<std::string, RezEventNRM>* table : {&runningPDTasks, &runningLDTasks}) {
    for (const RezEventNRM& event : table->values) monitor.progressCollection->addChild(new NRMProgress(eventToProgress(event)));
  }
}

// Hands back copies, and an empty vector for an unsupported address, a missing tree or an object
// that is not live.
std::vector<NRMProgress> RunningTaskTables::getStoredProgress(const STORLIB_NS::Addr& address) {
  std::vector<NRMProgress> stored;
  const unsigned char type = address.getType();
  const bool controllerAddress = type == STORLIB_NS::ADDR_TYPE_ADAPTER;
  if (!controllerAddress && type != STORLIB_NS::ADDR_TYPE_LOGICAL && type != STORLIB_NS::ADDR_TYPE_DEVICE) {
    if (isDebugEnabled(kDebugErrorLines))
      monitor.logDebugMsg("ERROR: RezRaidMonitor::getStoredProgress() Addr is NOT SUPPORTED!!!\n");
    return stored;
  }
  // A pass asks for every logical drive of every controller, and finding a
  // logical drive walks the whole live tree: without stored records there is
  // nothing to find it for, unless the lookups' error lines are wanted.
  NRMSystem* storedTree = monitor.configBuilder ? monitor.configBuilder->nrmSystem.get() : nullptr;
  if (!isDebugEnabled(kDebugErrorLines) && storedTree != nullptr && !hasStoredProgress(*storedTree))
    return stored;
  STORLIB_NS::RaidObject* tree = liveSystem();
  if (tree == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      monitor.logDebugMsg("ERROR: RezRaidMonitor::getStoredProgress() new system config NULL\n");
    return stored;
  }
  STORLIB_NS::RaidObject* live = tree->getObject(address);
  if (live == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) monitor.logDebugMsg("ERROR: RezRaidMonitor::getStoredProgress() new object NULL\n");
    return stored;
  }
  if (storedTree == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      monitor.logDebugMsg("ERROR: RezRaidMonitor::getStoredProgress() stored system config NULL\n");
    return stored;
  }
  std::vector<STORLIB_NS::RaidObject*> records;
  storedTree->getChildren(records, "Progress", true, true);
  for (STORLIB_NS::RaidObject* object : records) {
    if (object == nullptr || !object->isInstanceOf("Progress")) {
      if (isDebugEnabled(kDebugErrorLines))
        monitor.logDebugMsg("ERROR: RezRaidMonitor::getStoredProgress() progress is NULL!!!\n");
      continue;
    }
    auto* record = static_cast<NRMProgress*>(object);
    bool belongs = false;
    if (type == STORLIB_NS::ADDR_TYPE_LOGICAL) {
      // Logical drives are matched by unique ID rather than by the record's address, so a record
      // still finds its drive if the drive's number has changed.
      belongs = live->isInstanceOf("QelBasicLogicalDrive") &&
                record->LDUniqueID == static_cast<STORLIB_NS::LogicalDrive*>(live)->getUniqueID();
    } else if (type == STORLIB_NS::ADDR_TYPE_DEVICE) {
      belongs = live->isInstanceOf("HardDrive") && record->address.IsEqual(address);
    } else {
      // The pointer is used only after the isInstanceOf test has passed, since && stops at a false
      // left side.
      auto* controller = static_cast<STORLIB_NS::Adapter*>(live);
      // The record holds the serial number as the snapshot kept it.
      belongs = live->isInstanceOf("QelAdapter") &&
                snapshot::storedText(record->adapterSerial) == snapshot::storedFieldText(controller->serialNumber);
    }
    if (belongs) stored.push_back(*record);
  }
  return stored;
}

// Tries three matches: the address itself, then for each logical drive the numbers of its
// second-level containers, and after them its snapshot partner. The first drive that matches wins;
// null means that no drive holds the number.
STORLIB_NS::RaidObject* RunningTaskTables::getPrimaryContainer(STORLIB_NS::Adapter* adapter,
                                                               const STORLIB_NS::Addr& address) {
  if (adapter == nullptr) return nullptr;
  STORLIB_NS::RaidObject* found = adapter->getObject(address);
  if (found != nullptr) return found;
  std::vector<STORLIB_NS::RaidObject*> drives;
  adapter->getChildren(drives, "LogicalDrive", true, true);
  const uint64_t wanted = address.logicalDriveID;
  for (STORLIB_NS::RaidObject* object : drives) {
    auto* drive = static_cast<STORLIB_NS::LogicalDrive*>(object);
    std::vector<STORLIB_NS::QelLogicalDriveInfo*> secondLevel;
    drive->getSecondLevelVectorInfo(secondLevel);
    for (STORLIB_NS::QelLogicalDriveInfo* container : secondLevel) {
      if (container != nullptr && container->containerNumber() == wanted) return drive;
    }
    // Both numbers are cut to 32 bits, so they match even if their higher bits differ.
    if ((drive->snapshotType == 1 || drive->snapshotType == 2) &&
        static_cast<int32_t>(drive->snapshotPartnerID) == static_cast<int32_t>(wanted))
      return drive;
  }
  return nullptr;
}

CIM_NAMESPACE_END
