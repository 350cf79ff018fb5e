// Event objects: process-private counting semaphores behind opaque handles.
#include <errno.h>
#include <semaphore.h>

#include <new>

#include "CIM_Providers/framework/os/KyvOs.h"

extern "C" {

// Turns each event into a heap-allocated semaphore that starts at zero, so a wait blocks until a
// set has posted. Sets accumulate: three sets before the first wait let three waits through.
// Destroying frees the semaphore, so no thread may still be using the handle or a copy of it.
KyvReturnCode KyvCreateEvent(KyvEventHandle* handle, void*, void*) {
  if (handle == nullptr) return KYV_FAILURE;
  sem_t* sem = new (std::nothrow) sem_t;
  if (sem == nullptr) return KYV_FAILURE;
  if (sem_init(sem, 0, 0) != 0) {
    delete sem;
    return KYV_FAILURE;
  }
  *handle = sem;
  return KYV_SUCCESS;
}

KyvReturnCode KyvSetEvent(KyvEventHandle handle) {
  if (handle == nullptr) return KYV_FAILURE;
  return sem_post(static_cast<sem_t*>(handle)) == 0 ? KYV_SUCCESS : KYV_FAILURE;
}

KyvReturnCode KyvWaitOnEvent(KyvEventHandle handle) {
  if (handle == nullptr) return KYV_FAILURE;
  for (;;) {
    if (sem_wait(static_cast<sem_t*>(handle)) == 0) return KYV_SUCCESS;
    // An interrupting signal is not a post, so EINTR waits again; other errors end the wait.
    if (errno != EINTR) return KYV_FAILURE;
  }
}

KyvReturnCode KyvDestroyEvent(KyvEventHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return KYV_FAILURE;
  sem_t* sem = static_cast<sem_t*>(*handle);
  if (sem_destroy(sem) != 0) return KYV_FAILURE;
  delete sem;
  *handle = nullptr;
  return KYV_SUCCESS;
}

}  // extern "C"
