#pragma once
// The task exports: listing tasks and reading one task.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/sync/CTaskCallbackManager.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

STOR_NAMESPACE_BEGIN
// Serves one progress report to the context's progress registrations.
uint32_t RezDeliverJobProgress(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report);
STOR_NAMESPACE_END

extern "C" {
// Tasks of a device or of a container (at most one of them, else 7), or of
// the controller. count gets the number found; out (outBytes bytes, or null
// for a count only) as many descriptors as fit: 5 when not all fit.
REZ_EXPORT unsigned int RezGetTaskList(void* handle, REZ_STORAGE_DEVICE* device, unsigned int* container,
                                       STORLIB_NS::REZ_TASK_DESCRIPTOR* out, unsigned int* count,
                                       unsigned int outBytes);
// 1 with the task's information; 100 unknown task, 111 ended (out untouched).
// Registers a progress callback for a task (0: every task) called again once
// progress has grown by step tenths of a percent, and reports every running
// task at once; a null callback removes the task's registrations (all for 0).
REZ_EXPORT unsigned int RezGetTaskProgress(void* handle, unsigned int task, unsigned int step,
                                           STORLIB_NS::REZ_PROGRESS_CALLBACK callback, void* callbackContext);
// Suspends (0), resumes (1) or terminates (2) a task; 92 for other actions,
// 155 / 367 for tasks that cannot be suspended or resumed.
REZ_EXPORT unsigned int RezTask(void* handle, unsigned int task, int action);
// The end and the progress of a job the caller runs itself: 1 (FtaUpdateJob:
// 2 when the controller asks it to stop), 3 unknown job, 4 not carried out,
// 5 refused.
REZ_EXPORT unsigned int FtaFinishJob(void* handle, unsigned int job, unsigned int endCode);
REZ_EXPORT unsigned int FtaUpdateJob(void* handle, unsigned int job, unsigned int progress);
// A format the caller ran on a container has ended: the host's drive letter
// of the container is brought up to date (nothing to do on this system); 1.
REZ_EXPORT unsigned int FtaNotifyFormatComplete(void* handle, int container);
// Waits until a task (task non-zero, container and device null) or every
// task of a container or a device (task 0, exactly one of them) has ended;
// 7 for any other combination.
REZ_EXPORT unsigned int RezWaitForTaskComplete(void* handle, unsigned int task, unsigned int* container,
                                               REZ_STORAGE_DEVICE* device);
REZ_EXPORT unsigned int RezGetTaskDetails(void* handle, unsigned int task, STORLIB_NS::REZ_TASK_INFO* out);
}
