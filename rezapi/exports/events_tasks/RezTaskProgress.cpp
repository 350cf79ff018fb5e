// Progress registrations: RezGetTaskProgress and the delivery of the
// controller's progress reports to them.

#include <string.h>

#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

// Feeds task information to the context's taskCallbackManager, which holds the registrations.
// Information arrives in two ways: from a controller report passed to RezDeliverJobProgress, or
// from the list and detail requests that RezGetTaskProgress makes right after registering. Both
// end in DoCallback with the same 96-byte record.
STOR_NAMESPACE_BEGIN

uint32_t RezDeliverJobProgress(REZAPI_CONTEXT* ctx, REZAPI_CONTEXT* other, const unsigned char* report) {
  // Zeroed because CB_JobPRToTaskInfo carries over the bytes it does not set.
  REZ_TASK_INFO info{};
  CB_JobPRToTaskInfo(ctx, other, report, &info);
  return ctx->taskCallbackManager.DoCallback(info.bytes);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int RezGetTaskProgress(void* handle, unsigned int task, unsigned int step,
                                           REZ_PROGRESS_CALLBACK callback, void* callbackContext) {
  return RezRunExport("RezGetTaskProgress", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (callback == nullptr) {
                          ctx->taskCallbackManager.RemoveCallback(task);
                          return REZ_STS_SUCCESS;
                        }
                        ProgressCallbackInfo entry{};
                        entry.task = task;
                        entry.function = callback;
                        entry.step = step;
                        entry.context = callbackContext;
                        // Registered before the tasks are read, so that the DoCallback calls below
                        // can already reach the new entry.
                        ctx->taskCallbackManager.AddCallback(&entry);
                        // The current state of every running task at once.
                        REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
                        // The array needs no clearing: only the task id is read from it, and the
                        // translation writes that for each counted entry.
                        const uint32_t count = AIF_GetTaskListForAll(ctx, tasks);
                        for (uint32_t i = 0; i < count; ++i) {
                          REZ_TASK_INFO info{};
                          // A task may end between the list and this read. It is skipped, since
                          // its record would still be all zero, and the registration succeeds
                          // regardless.
                          if (AIF_GetTaskDetails(ctx, recordU32(tasks[i].bytes, TD_TASK_ID), &info) !=
                              REZ_STS_SUCCESS) {
                            continue;
                          }
                          ctx->taskCallbackManager.DoCallback(info.bytes);
                        }
                        return REZ_STS_SUCCESS;
                      });
}
