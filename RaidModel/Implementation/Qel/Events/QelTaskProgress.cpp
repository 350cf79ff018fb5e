// Task helpers: a Progress record filled from the controller's report of one
// task, or of the first task of a logical drive's container.

#include <memory>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kScrubTaskType = 4;
constexpr uint32_t kVerifyTaskType = 5;
constexpr unsigned long kVerifyExplanationBit = 0x2;
constexpr unsigned int kBufferTooSmall = 5;
constexpr uint32_t kNoMorphSource = 64;

EnumTaskState taskStateFromRez(uint32_t state) {
  switch (state) {
    case 0: return EnumTaskState(2);
    case 1: return EnumTaskState(4);
    case 2: return EnumTaskState(1);
    case 3: return EnumTaskState(3);
    case 4: return EnumTaskState(5);
    case 6: return EnumTaskState(6);
    case 7: return EnumTaskState(7);
    default: return EnumTaskState(0);
  }
}

// A descriptor array that may fail to allocate.
std::unique_ptr<REZ_TASK_DESCRIPTOR[]> allocateDescriptors(unsigned int count) {
  return std::unique_ptr<REZ_TASK_DESCRIPTOR[]>(new (std::nothrow) REZ_TASK_DESCRIPTOR[count]());
}

}  // namespace

void QelGetTaskDetails(void* handle, Progress& progress, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelGetTaskDetails()");
  REZ_TASK_INFO info{};
  const unsigned int status = RezGetTaskDetails(handle, static_cast<unsigned int>(progress.getTaskID()), &info);
  if (status != REZ_STS_SUCCESS) {
    QEL_API_ERROR(ret, "QelGetTaskDetails(): RezGetTaskDetails(x,x,x)", status);
    return;
  }
  progress.setStatus(taskStateFromRez(recordU32(info.bytes, TI_STATE)));
  const unsigned long percent = recordU32(info.bytes, TI_TENTHS) / 10;
  if (progress.getPercent() == 0 || percent < progress.getPercent()) {
    progress.setPercent(percent);
    progress.setExplanation(recordU32(info.bytes, TI_SPECIFIC2));
  }
  if (static_cast<uint32_t>(progress.getType()) == kScrubTaskType &&
      (progress.getExplanation() & kVerifyExplanationBit) != 0) {
    progress.setType(EnumTaskType(kVerifyTaskType));
  }
}

void QelGetLogicalDriveProgress(void* handle, QelLogicalDriveInfo* info, Progress& progress, Ret& ret) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelGetLogicalDriveProgress()");
  try {
    if (info == nullptr) return;
    unsigned int count = 1;
    auto descriptors = allocateDescriptors(count);
    if (!descriptors) {
      QEL_RESOURCE_ERROR(ret, "pRezTDs = new REZ_TASK_DESCRIPTOR");
      return;
    }
    // The container a morph started from, else the drive's own.
    const size_t at = recordU32(info->bytes(), CI_MORPH_CONTAINER) < kNoMorphSource ? CI_MORPH_CONTAINER : CI_NUMBER;
    unsigned int container[3] = {recordU32(info->bytes(), at), recordU32(info->bytes(), at + 4),
                                 recordU32(info->bytes(), at + 8)};
    unsigned int status = RezGetTaskList(handle, nullptr, container, descriptors.get(), &count,
                                         static_cast<unsigned int>(sizeof(REZ_TASK_DESCRIPTOR) * count));
    if (status == kBufferTooSmall) {
      descriptors = allocateDescriptors(count);
      if (!descriptors) {
        QEL_RESOURCE_ERROR(ret, "pRezTDs = new REZ_TASK_DESCRIPTOR[numRezTDs]");
        return;
      }
      status = RezGetTaskList(handle, nullptr, container, descriptors.get(), &count,
                              static_cast<unsigned int>(sizeof(REZ_TASK_DESCRIPTOR) * count));
    }
    if (status != REZ_STS_SUCCESS) {
      QEL_API_ERROR(ret, "RezGetTaskList()", status);
      ret.setSignedReturn(0);
      ret.setUnsignedReturn(count);
      return;
    }
    if (count == 0) return;
    progress.setTaskID(recordU32(descriptors[0].bytes, 0));
    progress.setType(QelGetTaskType(&descriptors[0]));
    progress.setPriority(QelGetTaskPriority(info));
    QelGetTaskDetails(handle, progress, ret);
  } catch (...) {
    QEL_EXCEPTION_CAUGHT(ret);
  }
}

STOR_NAMESPACE_END
