/*
 * Keeps a growable array of progress registrations and passes task reports on to them. A report is
 * handled in three steps: the due entries are copied under the mutex, their functions are called
 * without it, and the mutex is taken again to record progress and drop an ended task. The array
 * may change during the calls, so the last step finds entries by content and not by position. A
 * separate semaphore wakes whoever waits for a task's end.
 */
#include "rezapi/os/sync/CTaskCallbackManager.h"

#include <string.h>

#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {
constexpr uint32_t kFirstEndedState = 2;
}  // namespace

CTaskCallbackManager::CTaskCallbackManager() {
  hMutex = faos_CreateMutex("TaskCallbackManager");
  {
    FaosMutexLock lock(hMutex);
    nEntries = 0;
    nCapacity = 0;
    pEntries = nullptr;
  }
  try {
    hSema = faos_CreateSemaphore();
  } catch (...) {
    // The destructor will not run for an object whose constructor throws, so the mutex is given
    // back here.
    faos_DestroyMutex(hMutex);
    throw;
  }
}

CTaskCallbackManager::~CTaskCallbackManager() {
  try {
    RemoveAllCallbacks();
    faos_DestroySemaphore(hSema);
    faos_DestroyMutex(hMutex);
  } catch (REZ_STATUS) {
    // A destructor reports nothing; the debug file has the line.
  }
}

void CTaskCallbackManager::AddCallback(const ProgressCallbackInfo* entry) {
  FaosMutexLock lock(hMutex);
  if (nEntries == nCapacity) {
    // The old array is untouched until the new one exists, so a failed allocation loses no
    // registration. The sixth entry, for example, moves five into an array of ten.
    auto* grown = new (std::nothrow) ProgressCallbackInfo[nCapacity + kGrowth];
    if (grown == nullptr) faos_Throw(REZ_STS_ALLOCATION_FAILED, "CTaskCallbackManager::AddCallback");
    if (nEntries != 0) memcpy(grown, pEntries, nEntries * sizeof *pEntries);
    delete[] pEntries;
    pEntries = grown;
    nCapacity += kGrowth;
  }
  pEntries[nEntries++] = *entry;
}

// The caller must hold hMutex. The index stays put after a removal because the entry moved in has
// not been checked yet: removing 7 from tasks 7, 3, 7 first moves the last 7 into place 0, then
// the 3. Once nothing is left the array is freed as well.
void CTaskCallbackManager::removeLocked(unsigned int task) {
  if (task != 0) {
    for (uint32_t i = 0; i < nEntries;) {
      if (pEntries[i].task == task) {
        pEntries[i] = pEntries[--nEntries];
      } else {
        ++i;
      }
    }
    if (nEntries != 0) return;
  }
  delete[] pEntries;
  pEntries = nullptr;
  nEntries = 0;
  nCapacity = 0;
}

void CTaskCallbackManager::RemoveCallback(unsigned int task) {
  FaosMutexLock lock(hMutex);
  removeLocked(task);
}

void CTaskCallbackManager::RemoveAllCallbacks() { RemoveCallback(0); }

void CTaskCallbackManager::SetWaitedTask(unsigned int task) {
  FaosMutexLock lock(hMutex);
  waitedTask = task;
}

void CTaskCallbackManager::EndWaits() {
  // Set before the post, so a waiter woken by it can already see the flag.
  closing = true;
  faos_SetSemaphore(hSema);
}

uint32_t CTaskCallbackManager::DoCallback(unsigned char* taskInfo) {
  if (taskInfo == nullptr) return 0;
  const uint32_t task = recordU32(taskInfo, PROGRESS_INFO_TASK);
  const uint32_t progress = recordU32(taskInfo, PROGRESS_INFO_TENTHS);
  const bool ended = recordU32(taskInfo, PROGRESS_INFO_STATE) >= kFirstEndedState;
  // The registrations due, copied under the mutex and called without it.
  std::vector<ProgressCallbackInfo> due;
  {
    FaosMutexLock lock(hMutex);
    // Posted under the same mutex that SetWaitedTask takes, so the comparison sees a settled
    // value.
    if (ended && task == waitedTask) faos_SetSemaphore(hSema);
    for (uint32_t i = 0; i < nEntries; ++i) {
      const ProgressCallbackInfo& entry = pEntries[i];
      if (entry.task != 0 && entry.task != task) continue;
      // An entry last served at 200 with step 50 is due again at 250, that is 25.0 percent. The
      // final report ignores the step, and every-task entries have no threshold.
      if (entry.task != 0 && !ended && progress < entry.lastProgress + entry.step) continue;
      due.push_back(entry);
    }
  }
  bool removeTask = false;
  for (const ProgressCallbackInfo& entry : due) {
    const bool own = entry.task != 0;
    // Every-task entries get the update code even for an ended task, since their registration
    // lives on.
    const unsigned int code = ended && own ? REZ_PROGRESS_CODE_ENDED : REZ_PROGRESS_CODE_UPDATE;
    RezApiEntryExit trace("callback-from-RezGetTaskProgress");
    entry.function(code, taskInfo, entry.context);
    if (code == REZ_PROGRESS_CODE_ENDED) removeTask = true;
  }
  if (due.empty()) return 0;
  FaosMutexLock lock(hMutex);
  // The registrations served and still there note the progress reported.
  for (uint32_t i = 0; i < nEntries; ++i) {
    ProgressCallbackInfo& entry = pEntries[i];
    for (const ProgressCallbackInfo& served : due) {
      if (entry.task == served.task && entry.function == served.function && entry.context == served.context) {
        entry.lastProgress = progress;
      }
    }
  }
  // Only an entry with a nonzero task sets removeTask, so task cannot be 0 here, which would clear
  // the whole registry.
  if (removeTask) removeLocked(task);
  return 1;
}

STOR_NAMESPACE_END
