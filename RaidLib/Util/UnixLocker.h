#pragma once
// The machine-wide lock of the storage libraries: one System V semaphore
// (value 1 when free) shared by every locker of every process, whatever its
// name, plus a lock file per locker that lives as long as the locker. Under
// a root (path seam) the semaphore is the root's own (systemIpcKey).

#include <cstdio>

#include "RaidLib/Util/EnumAdapterType.h"
#include "RaidLib/Util/Locker.h"

STOR_NAMESPACE_BEGIN

class UnixLocker : public Locker {
 public:
  // Lock file "/tmp/StorLock<type><suffix>"; a null suffix adds nothing.
  UnixLocker(EnumAdapterType adapterType, const char* suffix);
  ~UnixLocker() override;
  UnixLocker(const UnixLocker&) = delete;
  UnixLocker& operator=(const UnixLocker&) = delete;

  // Wait for and take / give back the semaphore. Not recursive: a second
  // getLock by the holder blocks. Without a semaphore both do nothing.
  void getLock() override;
  void releaseLock() override;

  bool hasSemaphore() const { return semId >= 0; }

  int semId;  // -1 when there is no semaphore
  char lockFileName[64];
  FILE* lockFile;

 private:
  void semaphoreStep(short delta);
};

STOR_NAMESPACE_END
