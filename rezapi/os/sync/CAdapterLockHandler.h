#pragma once
// The lock files this process holds, one node per controller. Read-write
// handles of one controller in this process share one lock; the lock stays
// held while any of them is open.

#include <mutex>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/sync/CLock.h"
#include "rezapi/vocabulary/RezAccess.h"

STOR_NAMESPACE_BEGIN

class CAdapterLockHandler {
 public:
  CAdapterLockHandler() = default;
  // Closes every node still held, which drops its lock.
  ~CAdapterLockHandler();
  CAdapterLockHandler(const CAdapterLockHandler&) = delete;
  CAdapterLockHandler& operator=(const CAdapterLockHandler&) = delete;

  // 1 at once for any access but read-write. For read-write: 1 when this
  // process holds the lock (another holder is counted) or has now taken it,
  // 0 when another process holds it.
  int TakeAdapter(const char* name, REZ_ACCESS access);
  // 3 when this process holds the lock, else the lock file's answer.
  REZ_ADAPTER_AVAIL_TYPE QuerryAdapter(const char* name);
  // Ends one read-write holder; the last one closes the file and drops the
  // lock. Any other access releases nothing.
  void ReleaseAdapter(const char* name, REZ_ACCESS access);

  // Read-write holders of a controller in this process (0 when not held).
  unsigned holders(const char* name);

 private:
  CLock* findLocked(const std::string& path);

  std::mutex mutex_;
  CLock* head_ = nullptr;
};

// The process's one handler.
extern CAdapterLockHandler clsALH;

STOR_NAMESPACE_END
