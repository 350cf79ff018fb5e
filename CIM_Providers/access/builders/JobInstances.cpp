// One job instance per task that the library reports for a controller's
// logical drives and hard drives; every time of a job is the build time.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ObjectsOfKind.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Turns the tasks of the RAID library into cached job instances. updateLrcInformation lets
// forEachJobHolder produce the address of each logical drive and hard drive, asks the library for
// the tasks at that address, and passes them to addJobDetails if the holder is served.
// addJobDetails fills the wrapper through buildJobInstance and puts a copy into the
// QelCacheManager. One wrapper is reused for all tasks, so buildJobInstance has to empty it before
// it writes.
ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

// A job's time stamp, "MM/DD/YYYY hh:mm:ss", and the buffer it is written to.
constexpr size_t kTimeStampCharacters = 19;
// Must stay above 19 characters plus the terminating zero, since formatTimeStamp can write 20
// bytes and is not told the size of its buffer.
constexpr size_t kTimeStampBuffer = 25;

struct JobState {
  const char* status;
  unsigned short operational;
};

// Some states share an operational code: 5 and 6 both give 14, 4 and 7 both give 1, so only the
// text tells them apart. An unlisted state becomes "Unknown" with 0.
JobState jobStateOf(int state) {
  switch (state) {
    case 1:
      return {"Finished", 17};
    case 2:
      return {"Running", 11};
    case 3:
      return {"Failure", 5};
    case 4:
      return {"Suspended", 1};
    case 5:
      return {"Terminated", 14};
    case 6:
      return {"Preempted", 14};
    case 7:
      return {"Pending", 1};
    default:
      return {"Unknown", 0};
  }
}

bool isSet(STORID_T id) { return id != kUnsetId; }

// Appends a kind and an id for each part of the address that is set, in fixed order. Channel 0
// with device 5 gives "JOB_4_0_3_5", and logical drive 2 alone gives "JOB_2_2". If none of the
// four parts is set, the controller stands in: adapter 1 gives "JOB_0_1".
std::string deviceTypeAndId(const Addr& address) {
  std::string text = "JOB";
  const auto group = [&text](int kind, STORID_T id) {
    text += "_" + std::to_string(kind) + "_" + std::to_string(static_cast<unsigned long long>(id));
  };
  bool any = false;
  if (isSet(address.getArrayID())) group(2, address.getArrayID()), any = true;
  if (isSet(address.getLogicalDriveID())) group(2, address.getLogicalDriveID()), any = true;
  if (isSet(address.getChannelID())) group(4, address.getChannelID()), any = true;
  if (isSet(address.getDeviceID())) group(3, address.getDeviceID()), any = true;
  if (!any) group(0, address.getAdapterID());
  return text;
}

// The limit below which a logical drive's tasks are served (the one the
// logical-drive walk applies); the regular limit is signed and widened.
uint64_t logicalDriveLimit(Adapter* controller) {
  // The capability alone is not enough; the controller must also be in functional mode 1 or 4 for
  // the simple-volume limit to apply.
  const bool simpleVolumes = controller->getFeature(featSimpleVolumeMode) != 0 &&
                             (controller->functionalMode == 4 || controller->functionalMode == 1);
  if (simpleVolumes) return controller->maxSimpleVolumes;
  // A limit of 64 stays 64, but 0xFFFFFFFF becomes -1 and widens to the largest 64-bit value,
  // which in effect means no limit.
  return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(controller->maxTopLevelLogicalDrives)));
}

Addr unsetAddress() {
  Addr address;
  address.clear();
  return address;
}

}  // namespace

// Writes local time. The buffer needs room for 20 bytes; null is ignored. If the given seconds
// can't be converted, the current time is used, and if that fails too, the buffer keeps what the
// caller had in it.
void formatTimeStamp(unsigned char* buffer, long seconds) {
  if (buffer == nullptr) return;
  time_t when = seconds;
  struct tm local {};
  if (localtime_r(&when, &local) == nullptr) {
    when = clockNow();
    if (localtime_r(&when, &local) == nullptr) return;
  }
  // The stamp holds 19 characters; a year of more than four digits is cut.
  char text[64];
  // The month counts from 0 and the year from 1900: tm_mon 0 and tm_year 100 print as 01 and 2000.
  const int length = std::snprintf(text, sizeof text, "%.2d/%.2d/%d %.2d:%.2d:%.2d", local.tm_mon + 1,
                                   local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  // A failed snprintf counts as length 0 and leaves an empty text. The year 10000 would make 20
  // characters, so the last digit of the seconds is dropped.
  const size_t kept = std::min<size_t>(length > 0 ? static_cast<size_t>(length) : 0, kTimeStampCharacters);
  std::memcpy(buffer, text, kept);
  buffer[kept] = '\0';
}

// Returns false for a task of type 0 and leaves the instance untouched; otherwise all earlier
// properties are replaced. Callers must check the result, or they would use the data of the
// previous task.
bool buildJobInstance(Progress& task, rezCIMInstanceWrapper& instance) {
  if (static_cast<int>(task.getType()) == 0) return false;
  instance.removeAllProperties();
  const Addr& address = *task.getDeviceAddr();
  // Controller 1 with task 42 gives "1_42", which serves as both InstanceID and Name.
  const std::string identity = std::to_string(static_cast<unsigned long long>(address.getAdapterID())) + "_" +
                               std::to_string(static_cast<unsigned long long>(task.getTaskID()));
  const JobState state = jobStateOf(static_cast<int>(task.getStatus()));
  // The clock is read once, so the three time properties of a job describe the same second.
  const time_t now = clockNow();
  std::string startTime;
  if (CommonFunctions::getUTCStringTimeFromUint64Time(startTime, static_cast<uint64_t>(now)) != 0) startTime.clear();
  // Zeroed first, because formatTimeStamp may return without writing; the stamp is then an empty
  // text.
  unsigned char stamp[kTimeStampBuffer] = {};
  formatTimeStamp(stamp, static_cast<long>(now));

  instance.rezAddProp("InstanceID", identity, true, true);
  instance.rezAddProp("Name", identity, true, true);
  instance.rezAddProp("TypeAndSubTypeOfOperation", std::to_string(static_cast<int>(task.getType())), false, false);
  instance.rezAddProp("Priority", static_cast<unsigned int>(task.getPriority()), false, false);
  instance.rezAddProp("DeviceTypeAndID", deviceTypeAndId(address), false, false);
  instance.rezAddProp("JobStatus", std::string(state.status), false, false);
  instance.rezAddProp("OperationalStatus", std::vector<unsigned short>{state.operational}, false, false);
  instance.rezAddProp("DeleteOnCompletion", true, false, false);
  instance.rezAddProp("StartTime", DateAndTime(startTime), false, false);
  instance.rezAddProp("LocalOrUtcTime", static_cast<unsigned short>(2), false, false);
  instance.rezAddProp("PercentComplete", static_cast<unsigned short>(task.getPercent()), false, false);
  instance.rezAddProp("LastTimeOfModification", static_cast<unsigned long long>(now), false, false);
  instance.rezAddProp("JobStartTime", std::string(reinterpret_cast<char*>(stamp)), false, false);
  return true;
}

void addJobDetails(Progress& task, rezCIMInstanceWrapper& instance) {
  if (!buildJobInstance(task, instance)) return;
  QelCacheManager* cache = QelCacheManager::getInstance(true);
  if (cache == nullptr) return;
  // The copy is moved into the cache, so the caller's wrapper stays usable for the next task.
  CIMInstance copy = instance;
  cache->addObjInstance(QEL_OBJ_JOB, std::move(copy));
}

// Visits logical drives first, then hard drives. If the visitor returns false, the whole walk
// ends, so hard drives are not reached after a stop among the logical drives.
void forEachJobHolder(Adapter* controller, const std::function<bool(const Addr&, bool)>& visit) {
  const STORID_T controllerId = controller->getAddr2().getAdapterID();
  const uint64_t limit = logicalDriveLimit(controller);
  for (LogicalDrive* drive : objectsOfKind<LogicalDrive>(controller, "LogicalDrive")) {
    Addr address = unsetAddress();
    address.setAdapterID(controllerId);
    address.setLogicalDriveID(drive->getAddr2().getLogicalDriveID());
    // With a limit of 64, id 63 is served and id 64 is not, unless it is an SSD-cache drive, which
    // is served whatever its id.
    const bool served = static_cast<uint64_t>(drive->getAddr2().getLogicalDriveID()) < limit || drive->isVandrell;
    if (!visit(address, served)) return;
  }
  for (PhysicalDevice* device : objectsOfKind<PhysicalDevice>(controller, "PhysicalDevice")) {
    if (!device->isInstanceOf("HardDrive")) continue;
    Addr address = unsetAddress();
    address.setAdapterID(controllerId);
    address.setChannelID(device->getAddr2().getChannelID());
    address.setDeviceID(device->getAddr2().getDeviceID());
    if (!visit(address, true)) return;
  }
}

void updateLrcInformation(Adapter* controller) {
  rezCIMInstanceWrapper instance;
  StorLibPlugin* library = gatewayLibrary();
  forEachJobHolder(controller, [&](const Addr& address, bool served) {
    ProgressCollection tasks;
    // A failed query skips only this holder; returning true keeps the walk going.
    if (library->getTasks(address, tasks).getReturn() != 0) return true;
    for (Progress& task : tasks.getCollection()) {
      if (served) addJobDetails(task, instance);
    }
    return true;
  });
}

ACCESS_NAMESPACE_END
