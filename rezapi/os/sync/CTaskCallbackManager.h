#pragma once
// The registry of task-progress callbacks that each adapter context embeds:
// its entries, the semaphore its waiters use and the mutex that guards it.

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Called with 1 for progress, 99 when the task has ended and the
// registration is gone; the task information record; the caller's value.
typedef void (*REZ_PROGRESS_CALLBACK)(unsigned int code, void* taskInfo, void* context);

// One registration: task 0 follows every task; step and last progress in
// tenths of a percent.
struct ProgressCallbackInfo {
  uint32_t task;
  REZ_PROGRESS_CALLBACK function;
  uint32_t step;
  uint32_t lastProgress;
  void* context;
  unsigned char unused[8];
};
static_assert(sizeof(ProgressCallbackInfo) == 40, "progress registration");

enum : unsigned int { REZ_PROGRESS_CODE_UPDATE = 1, REZ_PROGRESS_CODE_ENDED = 99 };
// Where the task information record keeps what the manager reads.
enum : size_t { PROGRESS_INFO_TASK = 0, PROGRESS_INFO_STATE = 76, PROGRESS_INFO_TENTHS = 80 };

class CTaskCallbackManager {
 public:
  static constexpr uint32_t kGrowth = 5;

  // Creates the mutex and, under it, clears the counters; then the semaphore.
  // A failure releases what was made and propagates.
  CTaskCallbackManager();
  // Removes every callback, then destroys the semaphore and the mutex.
  ~CTaskCallbackManager();
  CTaskCallbackManager(const CTaskCallbackManager&) = delete;
  CTaskCallbackManager& operator=(const CTaskCallbackManager&) = delete;

  // Appends a copy, growing the array by five entries when full (91 thrown
  // when that fails).
  void AddCallback(const ProgressCallbackInfo* entry);
  // Removes the task's registrations (the last entry takes each place); task
  // 0 removes all of them.
  void RemoveCallback(unsigned int task);
  // Removes every registered callback.
  void RemoveAllCallbacks();
  // Serves one task information record (96 bytes) to the registrations of
  // its task and the every-task ones; 1 when a function was called. The
  // functions are called without the mutex, so one may register or remove
  // callbacks of its own handle. A task that has ended gets 99 and loses its
  // own registrations once all have been served (every-task registrations
  // after an own one still see the final report); when it is the waited
  // task, the waiter is woken whatever the registrations.
  uint32_t DoCallback(unsigned char* taskInfo);
  // The handle closes: a waiter of WaitForTaskFinish returns at once with
  // the closed handle's status, and later waits do not begin.
  void EndWaits();
  // Records the task a waiter of this context waits for.
  void SetWaitedTask(unsigned int task);
  // Waits, with the context's API serialisation given up meanwhile, until
  // the task has ended: woken by its final report, and reading the task
  // again at least every five seconds, so the wait ends also when no report
  // comes. A failure to read the task at first is thrown. Defined with the
  // task exports (RezTaskWait.cpp), through which it reads the task.
  void WaitForTaskFinish(REZAPI_CONTEXT* context, unsigned int task);

  uint32_t nEntries = 0;
  uint32_t nCapacity = 0;
  ProgressCallbackInfo* pEntries = nullptr;  // nCapacity records, allocated with new[]
  void* hSema = nullptr;
  uint32_t waitedTask = 0;
  void* hMutex = nullptr;
  std::atomic<bool> closing{false};

 private:
  void removeLocked(unsigned int task);
};

STOR_NAMESPACE_END
