// Task lists and task details: AIF requests 100-103 and their exports.

#include <string.h>

#include "rezapi/transport/AifThread.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Asks the controller about its background jobs and turns the replies into task records. Both
// exports run inside RezRunExport and reach AIF_SendJobRequest, whose reply is cut into fixed-size
// entries and translated by the CB_ functions. A list is built in a local array first; only the
// entries that fit are copied to the caller, and AIF_FillinTaskDescriptor completes them last.
// Nothing is kept between calls, so a task listed by one call may be gone by the next.
STOR_NAMESPACE_BEGIN

_FIB AIF_SendJobRequest(REZAPI_CONTEXT* ctx, uint32_t request, uint32_t argument) {
  unsigned char body[AIF_JOB_REQUEST_SIZE] = {};
  setRecordU32(body, 0, request);
  setRecordU32(body, 8, argument);
  _FIB reply;
  // Cleared first so that reply bytes the transport leaves unwritten read as zero and not as stack
  // contents.
  memset(reply.bytes, 0, sizeof reply.bytes);
  AIF_SendFIB(ctx, body, AIF_JOB_REQUEST_SIZE, &reply, 1);
  return reply;
}

uint32_t AIF_ListEntryCount(const _FIB* reply, size_t entrySize) {
  const uint32_t size = fibSize(reply);
  // Guards the unsigned subtraction below: a size of 20 would wrap and come out as the full limit.
  // A size of 88 with 16-byte entries gives 48 / 16 = 3; a partial last entry is dropped.
  if (size < 40) return 0;
  const uint32_t count = static_cast<uint32_t>((size - 40) / entrySize);
  const uint32_t limit = entrySize == AIF_JOB_DESC_SIZE ? REZ_MAX_TASK_DESCRIPTORS : REZ_MAX_TASK_REPORTS;
  return count < limit ? count : limit;
}

uint32_t AIF_TranslateJDResponseFIB(REZAPI_CONTEXT* ctx, const _FIB* reply, REZ_TASK_DESCRIPTOR* out) {
  const uint32_t count = AIF_ListEntryCount(reply, AIF_JOB_DESC_SIZE);
  // Entries follow two words of reply data, so entry 2 starts at 8 + 2 * 16 = 40. A null out skips
  // the translation but still yields the count.
  for (uint32_t i = 0; out != nullptr && i < count; ++i) {
    CB_JobDescToTaskDesc(ctx, nullptr, fibData(reply) + 8 + i * AIF_JOB_DESC_SIZE, &out[i]);
  }
  return count;
}

uint32_t AIF_TranslatePRResponseFIB(REZAPI_CONTEXT* ctx, const _FIB* reply, REZ_TASK_DESCRIPTOR* out) {
  const uint32_t count = AIF_ListEntryCount(reply, AIF_JOB_REPORT_SIZE);
  for (uint32_t i = 0; out != nullptr && i < count; ++i) {
    // A progress report begins with the same id, type and target words as a job descriptor, so one
    // translator serves both.
    CB_JobDescToTaskDesc(ctx, nullptr, fibData(reply) + 8 + i * AIF_JOB_REPORT_SIZE, &out[i]);
  }
  return count;
}

uint32_t AIF_GetTaskListForAll(REZAPI_CONTEXT* ctx, REZ_TASK_DESCRIPTOR* out) {
  _FIB reply = AIF_SendJobRequest(ctx, AifReqJobList, 0);
  return AIF_TranslateJDResponseFIB(ctx, &reply, out);
}

uint32_t AIF_GetTaskListForContainer(REZAPI_CONTEXT* ctx, unsigned int container, REZ_TASK_DESCRIPTOR* out) {
  _FIB reply = AIF_SendJobRequest(ctx, AifReqJobsForCtr, container);
  return AIF_TranslatePRResponseFIB(ctx, &reply, out);
}

uint32_t AIF_GetTaskListForScsi(REZAPI_CONTEXT* ctx, int internalId, REZ_TASK_DESCRIPTOR* out) {
  _FIB reply = AIF_SendJobRequest(ctx, AifReqJobsForScsi, static_cast<uint32_t>(internalId));
  return AIF_TranslatePRResponseFIB(ctx, &reply, out);
}

unsigned int AIF_GetTaskDetails(REZAPI_CONTEXT* ctx, unsigned int task, REZ_TASK_INFO* out) {
  _FIB reply = AIF_SendJobRequest(ctx, AifReqJobReport, task);
  // These two statuses return with out unwritten; any other status is taken to carry a report
  // after the two leading words.
  switch (fibDataU32(&reply, 4)) {
    case AifStsBadJobID:
      return REZ_STS_TASK_NOT_FOUND;
    case AifStsJobFinished:
      return REZ_STS_TASK_FINISHED;
    default:
      CB_JobPRToTaskInfo(ctx, nullptr, fibData(&reply) + 8, out);
      return REZ_STS_SUCCESS;
  }
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int RezGetTaskList(void* handle, REZ_STORAGE_DEVICE* device, unsigned int* container,
                                       REZ_TASK_DESCRIPTOR* out, unsigned int* count, unsigned int outBytes) {
  return RezRunExport("RezGetTaskList", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (device != nullptr && container != nullptr) return REZ_STS_BAD_PARAMETER;
    REZ_TASK_DESCRIPTOR found[REZ_MAX_TASK_DESCRIPTORS];
    // The translation does not write the whole descriptor (the serial word, for one), so the rest
    // has to start as zero.
    memset(found, 0, sizeof found);
    uint32_t total = 0;
    if (device != nullptr) {
      total = AIF_GetTaskListForScsi(ctx, static_cast<int>(SCSI_GetInternalID(ctx, device)), found);
    } else if (container != nullptr) {
      total = AIF_GetTaskListForContainer(ctx, *container, found);
    } else {
      total = AIF_GetTaskListForAll(ctx, found);
    }
    if (count != nullptr) *count = total;
    if (out == nullptr) return REZ_STS_SUCCESS;
    // With 200 bytes and 3 tasks found, room is 200 / 76 = 2: two are copied, count says 3 and the
    // result is 5.
    const uint32_t room = outBytes / REZ_TASK_DESCRIPTOR_SIZE;
    const uint32_t copied = room < total ? room : total;
    memcpy(out, found, copied * sizeof(REZ_TASK_DESCRIPTOR));
    AIF_FillinTaskDescriptor(ctx, out, copied);
    return copied < total ? 5u : REZ_STS_SUCCESS;
  });
}

REZ_EXPORT unsigned int RezGetTaskDetails(void* handle, unsigned int task, REZ_TASK_INFO* out) {
  return RezRunExport("RezGetTaskDetails", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (out == nullptr) return REZ_STS_BAD_PARAMETER;
    REZ_TASK_INFO info;
    // Starts from the caller's bytes because the translation keeps what it does not write; working
    // on a copy leaves out unchanged when the read fails.
    memcpy(info.bytes, out->bytes, sizeof info.bytes);
    const unsigned int status = AIF_GetTaskDetails(ctx, task, &info);
    if (status == REZ_STS_SUCCESS) memcpy(out->bytes, info.bytes, sizeof info.bytes);
    return status;
  });
}
