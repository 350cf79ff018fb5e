// Threads with a fixed stack size, and sleeps through the module's clock seam.
#include <pthread.h>
#include <unistd.h>

#include <new>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/os/KyvThreadDetach.h"
#include "RaidLib/Util/SystemClock.h"

namespace {
// Keeps each thread's pthread_t in a small heap block whose address is the handle. A successful
// join, waiting or polling, frees that block, as does KyvThreadExit for the handle it is given, so
// a handle must not be used after either. Detaching leaves the block allocated. The size here is
// 10 MiB.
constexpr size_t kThreadStackBytes = 0xA00000;
}

extern "C" {

KyvThreadHandle KyvThreadCreate(KyvThreadStart start, void* argument) {
  if (start == nullptr) return nullptr;
  pthread_t* thread = new (std::nothrow) pthread_t;
  if (thread == nullptr) return nullptr;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete thread;
    return nullptr;
  }
  pthread_attr_setstacksize(&attr, kThreadStackBytes);
  int rc = pthread_create(thread, &attr, start, argument);
  // The attributes matter only during creation, so they are released whether or not the thread
  // started.
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void KyvThreadExit(KyvThreadHandle thread) {
  // Freed first because pthread_exit does not return.
  delete static_cast<pthread_t*>(thread);
  pthread_exit(nullptr);
}

void KyvThreadSetPriority(void) {}

// Joins the thread and releases its handle: each thread is joined once.
void KyvWaitForThreadTerminate(KyvThreadHandle thread) {
  if (thread == nullptr) return;
  pthread_t* id = static_cast<pthread_t*>(thread);
  pthread_join(*id, nullptr);
  delete id;
}

KyvReturnCode KyvTryJoinThread(KyvThreadHandle thread) {
  if (thread == nullptr) return KYV_BAD_ARGUMENT;
  pthread_t* id = static_cast<pthread_t*>(thread);
  // Does not block: a thread still running gives an error, and its handle remains good for another
  // try.
  if (pthread_tryjoin_np(*id, nullptr) != 0) return KYV_FAILURE;
  delete id;
  return KYV_SUCCESS;
}

void KyvDetachThread(KyvThreadHandle thread) {
  if (thread != nullptr) pthread_detach(*static_cast<pthread_t*>(thread));
}

uint64_t KyvThreadIdOf(KyvThreadHandle thread) {
  // Reads the block behind the handle, so the handle must not have been released; null gives 0.
  return thread == nullptr ? 0 : static_cast<uint64_t>(*static_cast<pthread_t*>(thread));
}

KyvReturnCode KyvCancelThreadSyncIO(KyvThreadHandle) { return KYV_SUCCESS; }

KyvReturnCode KyvGetCurrentThreadId(uint64_t* threadId) {
  if (threadId != nullptr) *threadId = static_cast<uint64_t>(pthread_self());
  return KYV_SUCCESS;
}

KyvReturnCode KyvSleep(uint32_t seconds) {
  // Widened before multiplying: 4294968 seconds is 4294968000 ms, more than 32 bits hold.
  CIM_NS::clockSleepMs(static_cast<uint64_t>(seconds) * 1000u);
  return KYV_SUCCESS;
}

KyvReturnCode KyvMilliSleep(int32_t milliseconds) {
  // Zero and negative values return at once; cast to unsigned, -1 would become an enormous sleep.
  if (milliseconds > 0) CIM_NS::clockSleepMs(static_cast<uint64_t>(milliseconds));
  return KYV_SUCCESS;
}

}  // extern "C"
