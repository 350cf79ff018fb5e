#pragma once
// A counting lock private to one process.

#include <semaphore.h>

#include "RaidLib/Util/SemLocker.h"

STOR_NAMESPACE_BEGIN

class UnixSemLocker : public SemLocker {
 public:
  explicit UnixSemLocker(long count);
  ~UnixSemLocker() override;
  UnixSemLocker(const UnixSemLocker&) = delete;
  UnixSemLocker& operator=(const UnixSemLocker&) = delete;

  void getLock() override;
  void releaseLock() override;
  // Tries once per millisecond: false at once for 0 tries, false after the
  // given number of failed tries, and for a negative number until it is taken.
  bool getLockWithTimeout(long tries) override;

  sem_t sem;
  long initialCount;
};

STOR_NAMESPACE_END
