// Translation of the controller's job records into task records.

#include "rezapi/exports/events_tasks/RezTaskRecords.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Translates job records, read as words at fixed offsets, into task descriptors and task
// information. The job type selects a task function and says whether the target word names a
// device, a container or nothing, which decides the lookup that follows. CB_JobPRToTaskInfo builds
// on CB_JobDescToTaskDesc, because a report starts like a job descriptor and task information
// starts with a task descriptor. AIF_FillinTaskDescriptor is a later pass over descriptors already
// translated and depends on their function and container words.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kNoTaskContainer = 0xFFFFFFFFu;

enum class JobTarget { None, Device, Container };

struct JobKind {
  uint32_t function;
  JobTarget target;
};

// Pairs the function code with the kind of id the job's target word holds. Types outside the table
// get function 20 and no target, so their target word is never looked up.
JobKind jobKind(uint32_t jobType) {
  switch (jobType) {
    case 2: return {0, JobTarget::Device};
    case 3: return {1, JobTarget::Device};
    case 4: return {2, JobTarget::Device};
    case 5: return {12, JobTarget::Device};
    case 7: return {28, JobTarget::Device};
    case 9: return {31, JobTarget::Device};
    case 101: return {3, JobTarget::Container};
    case 102: return {4, JobTarget::Container};
    case 103: return {5, JobTarget::Container};
    case 105: return {7, JobTarget::Container};
    case 106: return {8, JobTarget::Container};
    case 107: return {9, JobTarget::Container};
    case 108: return {14, JobTarget::Container};
    case 110: return {17, JobTarget::Container};
    // Shares function 20 with the default case, but here the target is still resolved as a
    // container.
    case 111: return {20, JobTarget::Container};
    case 112: return {22, JobTarget::Container};
    case 113: return {23, JobTarget::Container};
    case 114: return {24, JobTarget::Container};
    case 115: return {25, JobTarget::Container};
    case 116: return {26, JobTarget::Container};
    case 117: return {27, JobTarget::Container};
    case 118: return {29, JobTarget::Container};
    case 119: return {30, JobTarget::Container};
    case 300: return {15, JobTarget::Container};
    case 301: return {16, JobTarget::Container};
    case 302: return {18, JobTarget::Container};
    case 303: return {21, JobTarget::Container};
    case 400: return {19, JobTarget::None};
    default: return {20, JobTarget::None};
  }
}

// A finished descriptor no longer holds the job type, so the kind of target is told from the
// function code. This list and isDeviceFunction must stay in step with jobKind; function 19 is in
// neither.
bool isContainerFunction(uint32_t function) {
  switch (function) {
    case 3: case 4: case 5: case 7: case 8: case 9: case 14: case 15: case 16: case 17: case 18:
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 29: case 30:
      return true;
    default:
      return false;
  }
}

bool isDeviceFunction(uint32_t function) {
  switch (function) {
    case 0: case 1: case 2: case 12: case 28: case 31:
      return true;
    default:
      return false;
  }
}

// Fills the three words at 60, 64 and 68 and stops short of the serial word at 72.
void writeContainer(REZAPI_CONTEXT* src, REZ_TASK_DESCRIPTOR* out, uint32_t container) {
  tag_REZ_CONTAINER ref{};
  PopulateContainerContents(&ref, src, container);
  setRecordU32(out->bytes, TD_CONTAINER, ref.container);
  setRecordU32(out->bytes, TD_CONTAINER + 4, ref.uid);
  setRecordU32(out->bytes, TD_CONTAINER + 8, ref.serialWord1);
}

}  // namespace

uint32_t RezTaskFunctionOfJobType(uint32_t jobType) { return jobKind(jobType).function; }

uint32_t RezTaskStateOfJobStatus(uint32_t status) {
  switch (status) {
    case 102: return 0;
    case 101: return 1;
    case 1:
    case 2: return 2;
    case 4: return 3;
    case 3: return 4;
    case 5: return 6;
    case 6: return 7;
    // An unlisted status becomes state 5, which RezTaskHasEnded counts as ended; only 102 and 101
    // give states that are still waited for.
    default: return 5;
  }
}

void CB_JobDescToTaskDesc(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* jobDesc,
                          REZ_TASK_DESCRIPTOR* out) {
  // When other is given, its context answers the device, container and serial lookups in place of
  // ctx.
  REZAPI_CONTEXT* src = other != nullptr ? other : ctx;
  const JobKind kind = jobKind(recordU32(jobDesc, 4));
  const uint32_t target = recordU32(jobDesc, 8);
  setRecordU32(out->bytes, TD_TASK_ID, recordU32(jobDesc, 0));
  setRecordU32(out->bytes, TD_FUNCTION, kind.function);
  setRecordU32(out->bytes, TD_DEVICE, 1);
  // Stands for "no container" until the container branch overwrites it, so device and untargeted
  // tasks keep it.
  setRecordU32(out->bytes, TD_CONTAINER, kNoTaskContainer);
  switch (kind.target) {
    case JobTarget::None:
      return;
    case JobTarget::Device: {
      REZ_STORAGE_DEVICE device;
      // The device is copied out of the byte array and back, which avoids using the bytes in place
      // as another type. The lookup thus starts from the words already there, the first being 1.
      memcpy(&device, out->bytes + TD_DEVICE, sizeof device);
      SCSI_GetStandardID(src, &device, static_cast<int>(target));
      memcpy(out->bytes + TD_DEVICE, &device, sizeof device);
      return;
    }
    case JobTarget::Container:
      writeContainer(src, out, target);
      return;
  }
}

void CB_JobPRToTaskInfo(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report, REZ_TASK_INFO* out) {
  REZAPI_CONTEXT* src = other != nullptr ? other : ctx;
  const uint64_t total = recordU64(report, 24);
  const uint64_t done = recordU64(report, 32);
  // Tenths of a percent: 250 of 2000 gives 250000 / 2000 = 125, or 12.5 %. A zero total gives 0
  // and avoids the division.
  uint32_t tenths = total == 0 ? 0 : static_cast<uint32_t>(done * 1000 / total);
  setRecordU32(out->bytes, TI_SPECIFIC1, recordU32(report, 40));
  setRecordU32(out->bytes, TI_SPECIFIC2, recordU32(report, 44));
  setRecordU32(out->bytes, TI_SERIAL, src->generalInfo.serialNumber(0));
  REZ_TASK_DESCRIPTOR descriptor;
  // The descriptor's first contents come from out, so words the translation leaves alone survive
  // the copy back.
  memcpy(descriptor.bytes, out->bytes, sizeof descriptor.bytes);
  CB_JobDescToTaskDesc(ctx, other, report, &descriptor);
  memcpy(out->bytes, descriptor.bytes, sizeof descriptor.bytes);
  const uint32_t status = recordU32(report, 16);
  // Statuses 1 and 2 both mean state 2, completed, and show 100 % even when the counters stopped
  // short or the total was zero.
  if (status == 1 || status == 2) tenths = 1000;
  setRecordU32(out->bytes, TI_STATE, RezTaskStateOfJobStatus(status));
  setRecordU32(out->bytes, TI_TENTHS, tenths);
}

void ParseAifJobProgress(REZAPI_CONTEXT* ctx, const unsigned char* report, unsigned int* eventType,
                         REZ_EVENT_DETAILS* details) {
  *eventType = REZ_EM_JOB_PROGRESS;
  // Clears the whole of details, so that anything beyond the task information reads as zero.
  memset(details->bytes, 0, sizeof details->bytes);
  REZ_TASK_INFO info{};
  CB_JobPRToTaskInfo(ctx, nullptr, report, &info);
  memcpy(details->bytes, info.bytes, sizeof info.bytes);
}

void AIF_FillinTaskDescriptor(REZAPI_CONTEXT* ctx, REZ_TASK_DESCRIPTOR* descriptors, unsigned int count) {
  const uint32_t serial = ctx->generalInfo.serialNumber(0);
  for (unsigned int i = 0; i < count; ++i) {
    REZ_TASK_DESCRIPTOR* d = &descriptors[i];
    setRecordU32(d->bytes, TD_SERIAL, serial);
    const uint32_t function = recordU32(d->bytes, TD_FUNCTION);
    if (isContainerFunction(function)) {
      // The container word already in the descriptor is the lookup key, so this pass must follow
      // the translation.
      writeContainer(ctx, d, recordU32(d->bytes, TD_CONTAINER));
    } else if (isDeviceFunction(function)) {
      // Device tasks carry the controller serial a second time, inside the device reference
      // itself.
      setRecordU32(d->bytes, TD_DEVICE + 4 * REZ_DEVICE_SERIAL, serial);
    }
  }
}

STOR_NAMESPACE_END
