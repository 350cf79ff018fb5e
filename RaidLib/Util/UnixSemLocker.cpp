/*
 * Wraps an unnamed POSIX semaphore whose count is the number of getLock calls that succeed before
 * one has to wait.
 */
#include "RaidLib/Util/UnixSemLocker.h"

#include <cerrno>

#include "RaidLib/Util/StorOSFunctions.h"

STOR_NAMESPACE_BEGIN

UnixSemLocker::UnixSemLocker(long count) : initialCount(count) {
  sem_init(&sem, 0, static_cast<unsigned int>(count < 0 ? 0 : count));
}

UnixSemLocker::~UnixSemLocker() { sem_destroy(&sem); }

void UnixSemLocker::getLock() {
  while (sem_wait(&sem) == -1 && errno == EINTR) {
  }
}

void UnixSemLocker::releaseLock() { sem_post(&sem); }

bool UnixSemLocker::getLockWithTimeout(long tries) {
  if (tries == 0) return false;
  for (long failed = 0;;) {
    if (sem_trywait(&sem) == 0) return true;
    ++failed;
    // With tries at 3, the third failure returns here after two sleeps; a negative number never
    // meets this test.
    if (tries > 0 && failed >= tries) return false;
    MilliSleep(1);
  }
}

STOR_NAMESPACE_END
