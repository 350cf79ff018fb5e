// Waiting for tasks to end: one task (CTaskCallbackManager::WaitForTaskFinish)
// and every task of a container or a device (RezWaitForTaskComplete).

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// Whether a read of the task says it is no longer there to wait for.
bool taskIsGone(unsigned int status, const REZ_TASK_INFO& info) {
  if (status == REZ_STS_TASK_NOT_FOUND || status == REZ_STS_TASK_FINISHED) return true;
  return RezTaskHasEnded(recordU32(info.bytes, TI_STATE));
}

}  // namespace

void CTaskCallbackManager::WaitForTaskFinish(REZAPI_CONTEXT* context, unsigned int task) {
  if (closing) faos_Throw(REZ_STS_INVALID_HANDLE, "CTaskCallbackManager::WaitForTaskFinish");
  faos_ResetSemaphore(hSema);
  SetWaitedTask(task);
  REZ_TASK_INFO info{};
  unsigned int status = AIF_GetTaskDetails(context, task, &info);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "CTaskCallbackManager::WaitForTaskFinish");
  while (!taskIsGone(status, info)) {
    // Woken by the task's final report; else the bounded wait runs out and
    // the task is read again. A post left by an earlier task only brings
    // the next read forward.
    unsigned int waited = REZ_STS_SUCCESS;
    rezLeaveApiForWait(context);
    try {
      faos_WaitForSemaphore(hSema, 0);
    } catch (REZ_STATUS thrown) {
      waited = thrown;
    }
    rezReturnToApiAfterWait(context);
    // A close of the handle ends the wait: the task may never end.
    if (closing) faos_Throw(REZ_STS_INVALID_HANDLE, "CTaskCallbackManager::WaitForTaskFinish");
    if (waited != REZ_STS_SUCCESS && waited != REZ_STS_UX_SEMA_WAIT) faos_Throw(waited, "CTaskCallbackManager::WaitForTaskFinish");
    status = AIF_GetTaskDetails(context, task, &info);
  }
}

void AIF_WaitUntilTaskEnded(REZAPI_CONTEXT* ctx, unsigned int task) {
  try {
    ctx->taskCallbackManager.WaitForTaskFinish(ctx, task);
  } catch (REZ_STATUS thrown) {
    const unsigned int status = thrown;
    if (status != REZ_STS_TASK_FINISHED && status != REZ_STS_TASK_NOT_FOUND) throw;
  }
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int RezWaitForTaskComplete(void* handle, unsigned int task, unsigned int* container,
                                               REZ_STORAGE_DEVICE* device) {
  return RezRunExport("RezWaitForTaskComplete", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const int objects = (container != nullptr ? 1 : 0) + (device != nullptr ? 1 : 0);
                        if (task != 0 ? objects != 0 : objects != 1) return REZ_STS_BAD_PARAMETER;
                        if (task != 0) {
                          ctx->taskCallbackManager.WaitForTaskFinish(ctx, task);
                          return REZ_STS_SUCCESS;
                        }
                        for (;;) {
                          REZ_TASK_DESCRIPTOR first;
                          memset(first.bytes, 0, sizeof first.bytes);
                          unsigned int count = 0;
                          const unsigned int listed =
                              RezGetTaskList(ctx->hAdapter, device, container, &first, &count, sizeof first);
                          if (listed != REZ_STS_SUCCESS && listed != REZ_STS_BUFFER_TOO_SMALL) return listed;
                          if (count == 0) return REZ_STS_SUCCESS;
                          try {
                            ctx->taskCallbackManager.WaitForTaskFinish(ctx, recordU32(first.bytes, TD_TASK_ID));
                          } catch (REZ_STATUS thrown) {
                            // Ended between the listing and the read: list again.
                            const unsigned int status = thrown;
                            if (status != REZ_STS_TASK_NOT_FOUND && status != REZ_STS_TASK_FINISHED) throw;
                          }
                          if (count == 1) return REZ_STS_SUCCESS;
                        }
                      });
}
