// The controller's background tasks as a whole: the progress of every
// running task, stopping a task together with its companions on the other
// containers of the same logical drive, a task's priority (given to every
// container a morph ties together), and a read of each hot spare.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Common/QelHolders.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Logical/QelMorphPartners.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kNoContainer = 0xFFFFFFFFu;
constexpr size_t kTaskChannel = 16, kTaskTarget = 20, kTaskLun = 24, kTaskContainerUid = TD_CONTAINER + 4;
constexpr int kTerminate = 2;
constexpr uint32_t kMorphTask = REZ_TF_CTR_MORPH;
constexpr size_t kFurtherContainer = 200;

uint32_t word(const REZ_TASK_DESCRIPTOR& d, size_t offset) { return recordU32(d.bytes, offset); }

tag_REZ_CONTAINER recordContainer(const unsigned char* record, size_t offset) {
  return tag_REZ_CONTAINER{recordU32(record, offset), recordU32(record, offset + 4), recordU32(record, offset + 8)};
}

// The controller's task list read into a buffer: the count first, then the
// descriptors. A failure is recorded with failText; the count read so far
// stands in the unsigned value.
struct TaskList {
  unsigned int count = 0;
  std::unique_ptr<REZ_TASK_DESCRIPTOR[]> descriptors;
};

bool readTaskCount(void* handle, TaskList& list, Ret& ret, const char* failText) {
  const unsigned int status = RezGetTaskList(handle, nullptr, nullptr, nullptr, &list.count, 0);
  if (status == REZ_STS_SUCCESS) return true;
  QEL_API_ERROR(ret, failText, status);
  ret.setSignedReturn(0);
  ret.setUnsignedReturn(list.count);
  return false;
}

bool readTaskDescriptors(void* handle, TaskList& list, Ret& ret, const char* allocText, const char* failText) {
  list.descriptors.reset(new (std::nothrow) REZ_TASK_DESCRIPTOR[list.count]());
  if (list.descriptors == nullptr) {
    QEL_RESOURCE_ERROR(ret, allocText);
    return false;
  }
  const unsigned int bytes = list.count * static_cast<unsigned int>(sizeof(REZ_TASK_DESCRIPTOR));
  const unsigned int status = RezGetTaskList(handle, nullptr, nullptr, list.descriptors.get(), &list.count, bytes);
  if (status == REZ_STS_SUCCESS) return true;
  QEL_API_ERROR(ret, failText, status);
  ret.setSignedReturn(0);
  ret.setUnsignedReturn(list.count);
  return false;
}

// Every container record of a logical drive: its own, then the containers
// below it.
std::vector<QelLogicalDriveInfo*> containersOf(QelBasicLogicalDrive& drive) {
  std::vector<QelLogicalDriveInfo*> out;
  if (drive.getInfo() != nullptr) out.push_back(drive.getInfo());
  for (QelLogicalDriveInfo* member : drive.secondLevel) {
    if (member != nullptr) out.push_back(member);
  }
  return out;
}

// A terminate's answer for a task that is no longer running: it ended, or
// the controller no longer knows it.
bool noLongerRuns(unsigned int status) {
  return status == REZ_STS_TASK_FINISHED || status == REZ_STS_TASK_NOT_FOUND;
}

unsigned int priorityDelay(EnumPriorityLevel priority) {
  switch (static_cast<int>(priority)) {
    case 0: return 100;
    case 2: return 0;
    default: return 50;
  }
}

}  // namespace

Ret QelAdapter::getProgress(ProgressCollection& progList) {
  return qelRunOperation("QelAdapter::getProgress(ProgressCollection& progList)", [&](Ret& ret) {
    TaskList list;
    if (!readTaskCount(hAdapter, list, ret, "RezGetTaskList()#1")) return;
    if (list.count == 0) return;
    if (!readTaskDescriptors(hAdapter, list, ret, "new REZ_TASK_DESCRIPTOR[numRezTDs] failed", "RezGetTaskList()#2")) {
      return;
    }
    const uint32_t highestContainer = rezGeneralInfo.u32(GI_MAX_CONTAINER_NUMBER);
    Progress record;
    for (unsigned int i = 0; i < list.count; ++i) {
      const REZ_TASK_DESCRIPTOR& d = list.descriptors[i];
      record.setTaskID(word(d, TD_TASK_ID));
      record.setType(QelGetTaskType(&d));
      record.setPriority(EnumPriorityLevel(2));
      record.setPercent(0);
      record.setDeviceAddr(Addr(getAddr2().getAdapterID()));
      QelGetTaskDetails(hAdapter, record, ret);
      const uint32_t container = word(d, TD_CONTAINER);
      if (container > highestContainer) {
        record.getDeviceAddr()->setChannelID(word(d, kTaskChannel));
        record.getDeviceAddr()->setDeviceID((static_cast<uint64_t>(word(d, kTaskLun)) << 16) | word(d, kTaskTarget));
      } else {
        record.getDeviceAddr()->setLogicalDriveID(container);
        RaidObject* found = getChild(*record.getDeviceAddr(), true);
        if (found != nullptr && strcmp(found->typeName(), "QelBasicLogicalDrive") == 0) {
          record.setPriority(QelGetTaskPriority(static_cast<QelBasicLogicalDrive*>(found)->getInfo()));
        }
      }
      if (static_cast<int>(record.getType()) != 0) progList.add(record);
    }
  });
}

Ret QelAdapter::getProgress(Progress& progress) {
  return qelRunOperation("QelAdapter::getProgress(Progress& progList)", [&](Ret& ret) {
    ProgressCollection all;
    ret = getProgress(all);
    if (ret.getReturn() == RETURN_SUCCESS && all.getProgressCount() != 0) progress = all.getCollection().front();
  });
}

Ret QelAdapter::abortTask(unsigned long taskID) {
  return qelRunOperation("QelAdapter::abortTask()", [&](Ret& ret) {
    std::vector<unsigned int> toStop{static_cast<unsigned int>(taskID)};
    REZ_TASK_INFO info{};
    const unsigned int status = RezGetTaskDetails(hAdapter, static_cast<unsigned int>(taskID), &info);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetTaskDetails(x,x,x)", status)) return;
    const uint32_t container = recordU32(info.bytes, TD_CONTAINER);
    const uint32_t uid = recordU32(info.bytes, kTaskContainerUid);
    QelBasicLogicalDrive* owner = nullptr;
    if (container != kNoContainer) {
      for (RaidObject* child : children) {
        if (child == nullptr || strcmp(child->typeName(), "QelBasicLogicalDrive") != 0) continue;
        auto* drive = static_cast<QelBasicLogicalDrive*>(child);
        for (QelLogicalDriveInfo* c : containersOf(*drive)) {
          if (c->u32(CI_UID) == uid) owner = drive;
        }
        if (owner != nullptr) break;
      }
    }
    if (owner != nullptr) {
      TaskList list;
      if (!readTaskCount(hAdapter, list, ret, "RezGetTaskList()")) return;
      // A failing second read still stops what was collected.
      if (list.count != 0 &&
          !readTaskDescriptors(hAdapter, list, ret, "new REZ_TASK_DESCRIPTOR[numRezTDs]", "RezGetTaskList()")) {
        if (list.descriptors == nullptr) return;
        list.count = 0;
      }
      for (unsigned int i = 0; i < list.count; ++i) {
        const REZ_TASK_DESCRIPTOR& d = list.descriptors[i];
        for (QelLogicalDriveInfo* c : containersOf(*owner)) {
          const uint32_t other = c->u32(CI_UID);
          if (other != uid && other == word(d, kTaskContainerUid)) toStop.push_back(word(d, TD_TASK_ID));
        }
      }
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      for (size_t i = 0; i < toStop.size(); ++i) {
        const unsigned int status = RezTask(handle, toStop[i], kTerminate);
        if (status == REZ_STS_SUCCESS) continue;
        // A task that ended, or that the controller cleared from its list,
        // since it was read needs no stop, and the tasks after it still get
        // theirs. The task asked for is answered as the controller answered,
        // yet its companions are stopped: they were to stop with it.
        if (noLongerRuns(status)) {
          if (i == 0) QEL_API_ERROR(ret, "RezTask(x,x,x)", status);
          continue;
        }
        // Any other refusal ends the sweep: a task asked for that still runs
        // keeps its companions, and what is stopped stays stopped.
        QEL_API_ERROR(ret, "RezTask(x,x,x)", status);
        return;
      }
    });
  });
}

Ret QelAdapter::setTaskPriority(unsigned long taskID, EnumPriorityLevel priority) {
  return qelRunOperation("QelAdapter::setTaskPriority()", [&](Ret& ret) {
    REZ_TASK_INFO info{};
    const unsigned int status = RezGetTaskDetails(hAdapter, static_cast<unsigned int>(taskID), &info);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetTaskDetails(x,x,x)", status)) return;
    const auto function = static_cast<REZ_TASK_FUNCTION>(recordU32(info.bytes, TD_FUNCTION));
    if (!taskSupportsSettingItsPriority(function)) {
      QEL_NOT_SUPPORTED(ret, "!taskSupportsSettingItsPriority(taskInfo.taskDesc.taskFunction)");
      return;
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      unsigned int delay = priorityDelay(priority);
      const tag_REZ_CONTAINER own = recordContainer(info.bytes, TD_CONTAINER);
      RezContainerInfoGrabber record;
      auto readRecord = [&](const tag_REZ_CONTAINER& c) {
        return RezGetContainerInfo2(hAdapter, 0, &c, record.pContainerInfoExtnd, RezContainerInfoGrabber::kSize) ==
               REZ_STS_SUCCESS;
      };
      auto setDelay = [&](const tag_REZ_CONTAINER& c, const std::string& text) {
        QEL_CALL_SUCCEEDED(ret, text.c_str(), RezContainer(handle, &c, REZ_CO_SET_DELAY, &delay));
      };
      if (function == kMorphTask) {
        if (!readRecord(own)) return;
        const std::string base = "RezContainer(x,x,REZ_CO_SET_DELAY,x,x) - ";
        setDelay(own, base + "Original");
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.pContainerInfoExtnd);
        qelForEachMorphPartner(bytes, [&](const tag_REZ_CONTAINER& c, const char* role) { setDelay(c, base + role); });
        return;
      }
      tag_REZ_CONTAINER target = own;
      if (readRecord(own)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(record.pContainerInfoExtnd);
        const tag_REZ_CONTAINER further = recordContainer(bytes, kFurtherContainer);
        if (further.container != kNoContainer && readRecord(further)) target = recordContainer(bytes, 0);
      }
      setDelay(target, "RezContainer(x,x,REZ_CO_SET_DELAY,x,x)");
    });
  });
}

Ret QelAdapter::testAllSpares() {
  return qelRunOperation("QelAdapter::testAllSpares()", [&](Ret& ret) {
    // The handle is held while the spares are read, though no call uses it.
    qelWithWriteHandle(this, ret, [&](void*) {
      std::vector<RaidObject*> drives;
      getChildren(drives, "HardDrive", true, true);
      for (RaidObject* node : drives) {
        auto* drive = static_cast<HardDrive*>(node);
        const int spare = static_cast<int>(drive->getSpareType());
        if (spare != 1 && spare != 2) continue;
        SCSICommand read;
        read.initRead(0, 100, false);
        ret = drive->scsiPassThruCommand(read);
      }
    });
  });
}

STOR_NAMESPACE_END
