#pragma once
// A lock that can also be tried for a bounded number of attempts.

#include "RaidLib/Util/Locker.h"

STOR_NAMESPACE_BEGIN

class SemLocker : public Locker {
 public:
  // True when the lock was taken within the given number of tries.
  virtual bool getLockWithTimeout(long tries) = 0;
};

STOR_NAMESPACE_END
