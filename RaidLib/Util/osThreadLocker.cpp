/*
 * The mutex takes its recursive type from an attribute object, which must be set before the
 * initialisation and can be destroyed right after it.
 */
#include "RaidLib/Util/osThreadLocker.h"

STOR_NAMESPACE_BEGIN

osThreadLocker::osThreadLocker() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

osThreadLocker::~osThreadLocker() { pthread_mutex_destroy(&mutex); }

void osThreadLocker::Lock() { pthread_mutex_lock(&mutex); }

void osThreadLocker::UnLock() { pthread_mutex_unlock(&mutex); }

// Also succeeds for the thread already holding it, adding one more unlock to be done.
bool osThreadLocker::TryLock() { return pthread_mutex_trylock(&mutex) == 0; }

STOR_NAMESPACE_END
