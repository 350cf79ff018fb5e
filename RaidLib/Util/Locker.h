#pragma once
// A lock that can be taken and released, whatever it is made of.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Locker {
 public:
  virtual void getLock() = 0;
  virtual void releaseLock() = 0;
  // Lockers are owned and deleted through this base.
  virtual ~Locker() = default;
};

STOR_NAMESPACE_END
