// Controlling tasks: suspend, resume and terminate (RezTask), and the
// progress and end of jobs a client of the API runs itself.

#include <string.h>

#include "rezapi/transport/AifThread.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

// Suspends, resumes and ends controller tasks, and reports on jobs that a client runs itself.
// RezTask reads the task's function number first, since that decides whether the action is allowed
// and which route it takes. Ordinary tasks go to the controller through AIF_SendJobRequest,
// followed by a wait for the state to change, while ending a client's job goes through
// FtaFinishJob. FtaFinishJob and FtaUpdateJob share sendApiJobRequest and return its small result
// codes, not REZ_STS statuses.
STOR_NAMESPACE_BEGIN

namespace {

enum : unsigned int {
  REZ_STS_SCSI_TASK_NO_SUSPEND = 155,
  REZ_STS_TASK_TYPE_NO_SUSPEND = 367,
  REZ_STS_TASK_ALREADY_SUSPENDED = 112,
  REZ_STS_TASK_ALREADY_RUNNING = 113
};
enum : uint32_t {
  AifReqSuspendJob = 105,
  AifReqResumeJob = 106,
  AifReqAPIJobUpdate = 109,
  AifReqAPIJobFinish = 110
};
// Together with the interval below, this bounds the wait after a suspend or resume to about ten
// seconds plus the time of the reads.
constexpr int kStatePolls = 10;
constexpr unsigned kStatePollMs = 1000;
constexpr uint32_t kApiJobAborted = 3;

// Function numbers for which RezTask refuses suspend and resume with the SCSI status; terminating
// them is still allowed.
bool isDeviceTask(uint32_t function) {
  switch (function) {
    case 0: case 1: case 2: case 12: case 28: case 31:
      return true;
    default:
      return false;
  }
}

// Formats and snapshot updates that an API client runs.
bool isApiJob(uint32_t function) { return function == 15 || function == 16 || function == 18 || function == 21; }

unsigned int statusOfReply(uint32_t aifStatus) {
  switch (aifStatus) {
    case AifStsSuccess: return REZ_STS_SUCCESS;
    case AifStsBadJobID: return REZ_STS_TASK_NOT_FOUND;
    case AifStsJobFinished: return REZ_STS_TASK_FINISHED;
    case AifStsAlreadySuspended: return REZ_STS_TASK_ALREADY_SUSPENDED;
    case AifStsAlreadyRunning: return REZ_STS_TASK_ALREADY_RUNNING;
    // Any reply without its own status becomes a general failure, so a new reply code needs a case
    // here to be told apart.
    default: return REZ_STS_GENERAL_FAILURE;
  }
}

// Sends an API job request through the pass-through export and judges the
// reply: 4 not carried out, 3 unknown job, 5 any other refusal; on success
// the reply's third word.
unsigned int sendApiJobRequest(void* handle, uint32_t request, uint32_t job, uint32_t word12, uint32_t word16,
                               uint32_t* replyWord) {
  _FIB fib;
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(&fib, FIB_AIF_REQUEST);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, AIF_JOB_REQUEST_SIZE);
  setFibDataU32(&fib, 0, request);
  setFibDataU32(&fib, 8, job);
  // Each request has its own parameter word, 12 for finish and 16 for update; the other one stays
  // zero from the memset.
  if (request == AifReqAPIJobFinish) setFibDataU32(&fib, 12, word12);
  if (request == AifReqAPIJobUpdate) setFibDataU32(&fib, 16, word16);
  // The reply comes back in the same buffer, and the call's own result is not used. Word 0 still
  // holds the request number, 109 or 110, if nothing overwrites it, so an unanswered request is
  // seen as nonzero below and returns 4.
  RezSendReceiveFib(handle, &fib);
  if (fibDataU32(&fib, 0) != 0) return 4;
  switch (fibDataU32(&fib, 4)) {
    case AifStsSuccess:
      *replyWord = fibDataU32(&fib, 8);
      return 1;
    case AifStsBadJobID:
      return 3;
    default:
      return 5;
  }
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int FtaFinishJob(void* handle, unsigned int job, unsigned int endCode) {
  uint32_t word = 0;
  // The reply word is required by the helper but not used for a finish.
  return sendApiJobRequest(handle, AifReqAPIJobFinish, job, endCode, 0, &word);
}

REZ_EXPORT unsigned int FtaUpdateJob(void* handle, unsigned int job, unsigned int progress) {
  uint32_t word = 0;
  const unsigned int result = sendApiJobRequest(handle, AifReqAPIJobUpdate, job, 0, progress, &word);
  if (result != 1) return result;
  // Separates two kinds of accepted update: 1 when the reply word is zero and 2 when it is not.
  // Results 3 to 5 have already been passed on unchanged.
  return word == 0 ? 1 : 2;
}

REZ_EXPORT unsigned int FtaNotifyFormatComplete(void* handle, int container) {
  return RezRunExport("FtaNotifyFormatComplete", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        faos_updateDriveLetter(ctx, static_cast<char>(container));
                        // Success is returned without any outcome being taken from the drive
                        // letter update.
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezTask(void* handle, unsigned int task, int action) {
  return RezRunExport("RezTask", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        uint32_t request = 0;
                        switch (action) {
                          case 0: request = AifReqSuspendJob; break;
                          case 1: request = AifReqResumeJob; break;
                          case 2: request = AifReqTerminateJob; break;
                          // An unknown action is turned away before anything is asked of the
                          // controller.
                          default: return REZ_STS_INVALID_OPERATION;
                        }
                        REZ_TASK_INFO info{};
                        const unsigned int read = AIF_GetTaskDetails(ctx, task, &info);
                        if (read != REZ_STS_SUCCESS) return read;
                        const uint32_t function = recordU32(info.bytes, TD_FUNCTION);
                        if (request != AifReqTerminateJob) {
                          if (isDeviceTask(function)) return REZ_STS_SCSI_TASK_NO_SUSPEND;
                          // These client-run jobs cannot be suspended or resumed, and get a
                          // different status from the device tasks above. The check applies to
                          // both actions.
                          if (function == 15 || function == 16 || function == 21) return REZ_STS_TASK_TYPE_NO_SUSPEND;
                        } else if (isApiJob(function)) {
                          // A job a client runs is ended by finishing it, not by the firmware.
                          if (FtaFinishJob(handle, task, kApiJobAborted) == 1) return REZ_STS_SUCCESS;
                          // The helper's codes 3 to 5 are folded into one status here, because
                          // they would mean something else as REZ_STS values.
                          return REZ_STS_GENERAL_FAILURE;
                        }
                        const _FIB reply = AIF_SendJobRequest(ctx, request, task);
                        if (request != AifReqTerminateJob) {
                          // The state the task should move out of. The loop waits for that state
                          // to end, not for a particular new one, so a task that finishes
                          // meanwhile also stops the wait.
                          const uint32_t leaving = request == AifReqSuspendJob ? REZ_TS_RUNNING : REZ_TS_SUSPENDED;
                          for (int i = 0; i < kStatePolls; ++i) {
                            faos_Sleep(kStatePollMs);
                            // A failed read, for instance because the task is gone, ends the wait
                            // without becoming an error.
                            if (AIF_GetTaskDetails(ctx, task, &info) != REZ_STS_SUCCESS) break;
                            if (recordU32(info.bytes, TI_STATE) != leaving) break;
                          }
                        }
                        // The result rests only on the controller's reply to the request; running
                        // out of polls does not change it.
                        return statusOfReply(fibDataU32(&reply, 4));
                      });
}
