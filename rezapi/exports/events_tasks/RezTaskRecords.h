#pragma once
// Tasks as the API presents the controller's background jobs: the 76-byte
// task descriptor, the 96-byte task information, and their translation from
// the controller's 16-byte job descriptors and 48-byte progress reports.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezFib.h"

STOR_NAMESPACE_BEGIN

enum : size_t {
  AIF_JOB_DESC_SIZE = 16,
  AIF_JOB_REPORT_SIZE = 48,
  REZ_TASK_DESCRIPTOR_SIZE = 76,
  REZ_TASK_INFO_SIZE = 96,
  REZ_MAX_TASK_DESCRIPTORS = 29,  // 16-byte entries a 512-byte reply holds
  REZ_MAX_TASK_REPORTS = 9        // 48-byte entries
};

struct REZ_TASK_DESCRIPTOR {
  unsigned char bytes[REZ_TASK_DESCRIPTOR_SIZE];
};
struct REZ_TASK_INFO {
  unsigned char bytes[REZ_TASK_INFO_SIZE];
};
static_assert(sizeof(REZ_TASK_DESCRIPTOR) == 76, "task descriptor");
static_assert(sizeof(REZ_TASK_INFO) == 96, "task information");

// Field offsets of the two records.
enum : size_t {
  TD_TASK_ID = 0,
  TD_FUNCTION = 4,
  TD_DEVICE = 8,
  TD_CONTAINER = 60,
  TD_SERIAL = 72,
  TI_STATE = 76,
  TI_TENTHS = 80,
  TI_SPECIFIC1 = 84,
  TI_SPECIFIC2 = 88,
  TI_SERIAL = 92
};

// The task functions of the controller (second word of a task descriptor).
enum REZ_TASK_FUNCTION : uint32_t {
  REZ_TF_SD_ZERO = 0,
  REZ_TF_SD_VERIFY = 1,
  REZ_TF_SD_EXERCISE = 2,
  REZ_TF_CTR_ZERO = 3,
  REZ_TF_CTR_COPY = 4,
  REZ_TF_CTR_MCREATE = 5,
  REZ_TF_RESERVED1 = 6,
  REZ_TF_CTR_MSCRUB = 7,
  REZ_TF_CTR_R5REBUILD = 8,
  REZ_TF_CTR_R5SCRUB = 9,
  REZ_TF_RESERVED2 = 10,
  REZ_TF_RESERVED3 = 11,
  REZ_TF_SD_VERIFY_REPLACE = 12,
  REZ_TF_RESERVED4 = 13,
  REZ_TF_CTR_MORPH = 14,
  REZ_TF_CTR_FORMAT_NTFS = 15,
  REZ_TF_CTR_FORMAT_FAT = 16,
  REZ_TF_CTR_MREBUILD = 17,
  REZ_TF_CTR_UPDATE_SNAPSHOT = 18,
  REZ_TF_ADAPTER_VERIFY = 19,
  REZ_TF_UNKNOWN = 20,
  REZ_TF_CTR_FORMAT_FAT32 = 21,
  REZ_TF_CTR_COPYBACK = 22,
  REZ_TF_CTR_R5EECOMPACT = 23,
  REZ_TF_CTR_R5EEEXPAND = 24,
  REZ_TF_CTR_R6REBUILD = 25,
  REZ_TF_CTR_R6SCRUB = 26,
  REZ_TF_CTR_SS_BACKUP = 27,
  REZ_TF_SD_SECURE_ERASE = 28,
  REZ_TF_CTR_VANDRELL_FLUSH = 29,
  REZ_TF_CTR_VANDRELL_VERIFY = 30,
  REZ_TF_SD_ATA_SECURE_ERASE = 31
};
enum : uint32_t { REZ_TS_RUNNING = 0, REZ_TS_SUSPENDED = 1, REZ_TS_COMPLETED = 2 };

// AIF requests about jobs and their reply statuses (reply data offset 4).
enum : uint32_t {
  AifReqJobList = 100,
  AifReqJobsForCtr = 101,
  AifReqJobsForScsi = 102,
  AifReqJobReport = 103,
  AifReqTerminateJob = 104,
  AIF_JOB_REQUEST_SIZE = 72,
  AifStsSuccess = 1,
  AifStsBadJobID = 4,
  AifStsJobFinished = 5,
  AifStsAlreadySuspended = 6,
  AifStsAlreadyRunning = 7
};

// The task function of a job type (20 for types outside the table).
uint32_t RezTaskFunctionOfJobType(uint32_t jobType);
// The task state of a job status.
uint32_t RezTaskStateOfJobStatus(uint32_t status);
// A task in state 2 or above has ended.
inline bool RezTaskHasEnded(uint32_t state) { return state >= REZ_TS_COMPLETED; }

void CB_JobDescToTaskDesc(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* jobDesc,
                          REZ_TASK_DESCRIPTOR* out);
void CB_JobPRToTaskInfo(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report, REZ_TASK_INFO* out);
// Event type 0x8000 and the report's task information as details.
void ParseAifJobProgress(REZAPI_CONTEXT* ctx, const unsigned char* report, unsigned int* eventType,
                         REZ_EVENT_DETAILS* details);
// Serial words and container references completed before handing out.
void AIF_FillinTaskDescriptor(REZAPI_CONTEXT* ctx, REZ_TASK_DESCRIPTOR* descriptors, unsigned int count);

// Entries of a list reply: (Size - 40) / entry size, clamped to what the
// reply holds.
uint32_t AIF_ListEntryCount(const _FIB* reply, size_t entrySize);
uint32_t AIF_TranslateJDResponseFIB(REZAPI_CONTEXT* ctx, const _FIB* reply, REZ_TASK_DESCRIPTOR* out);
uint32_t AIF_TranslatePRResponseFIB(REZAPI_CONTEXT* ctx, const _FIB* reply, REZ_TASK_DESCRIPTOR* out);
// Requests 100-102; out (room for 29, or null) receives the descriptors.
uint32_t AIF_GetTaskListForAll(REZAPI_CONTEXT* ctx, REZ_TASK_DESCRIPTOR* out);
uint32_t AIF_GetTaskListForContainer(REZAPI_CONTEXT* ctx, unsigned int container, REZ_TASK_DESCRIPTOR* out);
uint32_t AIF_GetTaskListForScsi(REZAPI_CONTEXT* ctx, int internalId, REZ_TASK_DESCRIPTOR* out);
// Sends one job request (72 bytes: the request code, and the argument in
// word 2) and returns the reply; a failed request is thrown. The reply's
// status word is FIB data word 1.
_FIB AIF_SendJobRequest(REZAPI_CONTEXT* ctx, uint32_t request, uint32_t argument);
// Waits for a task to end (CTaskCallbackManager::WaitForTaskFinish); a task
// already gone when the wait begins has ended as well.
void AIF_WaitUntilTaskEnded(REZAPI_CONTEXT* ctx, unsigned int task);
// Request 103 for one task: 1 with the task's information, 100 for an
// unknown task, 111 for one that has ended; a failed request is thrown.
unsigned int AIF_GetTaskDetails(REZAPI_CONTEXT* ctx, unsigned int task, REZ_TASK_INFO* out);

STOR_NAMESPACE_END
