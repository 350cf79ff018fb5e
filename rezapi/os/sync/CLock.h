#pragma once
// One controller lock file, "/var/lock/.<adapter>lock", and the fcntl record
// lock on its first byte that marks the controller as held for read-write
// access by one process.

#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezAccess.h"

STOR_NAMESPACE_BEGIN

class CLock {
 public:
  // Attempts of 50 ms to open the lock file (about 120000 ms).
  static constexpr unsigned kOpenAttempts = 2400;
  static constexpr unsigned kOpenPollMs = 50;

  // name: the lower-case adapter name (kes0).
  explicit CLock(const char* name);
  // Closes the file (dropping any lock of this process on it) without
  // reporting a failure.
  ~CLock();
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  // Creates the directory when missing (0775) and the file (0600) holding its
  // own path. Throws 484 when refused for lack of permission, else 477.
  void CreateLock();
  // Opens the file read-write, creating it when missing, retrying for up to
  // 120000 ms. Throws 484 at once when permission is refused; 475 when the
  // path is a link, not a regular file of this user, or stays unopenable.
  int OpenLock(const char* name);
  // fcntl on byte 0 with cmd (F_GETLK, F_SETLK) and type (F_RDLCK, F_WRLCK,
  // F_UNLCK): 3 when the answer is "unlocked", 2 when locked or refused by
  // another process's lock, 1 when the file is not open. Throws 478.
  REZ_ADAPTER_AVAIL_TYPE fcntlLock(int cmd, int type);
  // Whether a write lock could be set now.
  REZ_ADAPTER_AVAIL_TYPE QuerryLock(const char* name);
  // Takes the write lock without waiting and keeps the file open: 1 or 0.
  int TakeLock(const char* name);
  // Unlocks and closes: 1 when the unlock succeeded.
  int ReleaseLock();
  // Closes the file, which drops every record lock of this process on it.
  // Throws 476 when the close fails.
  void CloseLock();

  unsigned id() const { return id_; }
  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  CLock* next = nullptr;
  // Read-write handles of this process that share this lock.
  uint32_t readWriteHolders = 0;

 private:
  void buildPath(const char* name);

  unsigned id_;
  std::string path_;
  int fd_ = -1;
  bool lastFcntlSucceeded_ = false;
};

STOR_NAMESPACE_END
