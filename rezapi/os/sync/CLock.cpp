/*
 * Marks a controller as in use across processes by a write lock on one byte of a per-controller
 * file. Opening creates the directory and file on demand and checks that the opened file is
 * acceptable; the lock is then queried and set through fcntl on that descriptor. Such locks belong
 * to the process, not to the object or descriptor, so a close anywhere in the process ends them.
 * For that reason an open descriptor is reused, and one opened just for a query is closed again.
 */
#include "rezapi/os/sync/CLock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/trace/FauxAscii.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

const char kLockDirectory[] = "/var/lock";
std::atomic<unsigned> nGlobalLockCount{0};

// Hands out 0 to 9999 and then starts again at 0, so ids are labels for the trace and can repeat.
// A failed exchange reloads id, and the loop then works out next afresh.
unsigned nextLockId() {
  unsigned id = nGlobalLockCount.load();
  unsigned next;
  do {
    next = id >= 9999 ? 0 : id + 1;
  } while (!nGlobalLockCount.compare_exchange_weak(id, next));
  return id;
}

// Sets the process umask for one scope.
class ScopedUmask {
 public:
  // The umask belongs to the whole process, so files made by other threads during this scope are
  // affected too; keep the scope short.
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

int openNoFollow(const std::string& path) {
  ScopedUmask mask(077);
  // With O_NOFOLLOW a symbolic link as the last path component fails with ELOOP, which OpenLock
  // treats as final.
  return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

// A lock file must be a regular file of this user: anything else was put
// there by someone else and is not ours to lock or write.
bool isOwnRegularFile(int fd) {
  // Checks the descriptor rather than the path, so the file examined is the very one that will be
  // locked.
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

}  // namespace

CLock::CLock(const char* name) : id_(nextLockId()) { buildPath(name); }

CLock::~CLock() {
  if (fd_ >= 0) ::close(fd_);
}

void CLock::buildPath(const char* name) {
  // For kes0 the file name is .kes0lock; a null name counts as empty and gives .lock.
  path_ = systemPath(kLockDirectory) + "/." + (name != nullptr ? name : "") + "lock";
}

void CLock::CreateLock() {
  std::string directory = systemPath(kLockDirectory);
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0) {
    // A mask of 002 leaves 0775 whole, so the group keeps its write permission even under a
    // stricter process umask.
    ScopedUmask mask(002);
    // EEXIST means another process made the directory between the stat and this call, which serves
    // just as well.
    if (::mkdir(directory.c_str(), 0775) != 0 && errno != EEXIST) {
      int error = errno;
      RezUxDbgFilePrintf(FAUX_LOCK, 1, "-- CLock %d: cannot create %s, errno=%d\n", id_, directory.c_str(), error);
      faos_Throw(error == EACCES || error == EPERM ? REZ_STS_UX_AUTH_REQUIRED : REZ_STS_UX_LOCK_CREATE_FAILED,
                 "CLock::CreateLock");
    }
  }
  int fd;
  {
    ScopedUmask mask(077);
    // O_EXCL lets just one process create the file, so only that one writes the path into it.
    fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) {
    int error = errno;
    if (error == EEXIST) return;  // made by another process meanwhile
    RezUxDbgFilePrintf(FAUX_LOCK, 1, "-- CLock %d: cannot create %s, errno=%d\n", id_, path_.c_str(), error);
    faos_Throw(error == EACCES || error == EPERM ? REZ_STS_UX_AUTH_REQUIRED : REZ_STS_UX_LOCK_CREATE_FAILED,
               "CLock::CreateLock");
  }
  ssize_t written = ::write(fd, path_.data(), path_.size());
  ::close(fd);
  if (written != static_cast<ssize_t>(path_.size())) faos_Throw(REZ_STS_UX_LOCK_CREATE_FAILED, "CLock::CreateLock");
}

int CLock::OpenLock(const char* name) {
  // Opening again would mean closing the open descriptor later, and with it
  // any lock this process holds on the file.
  if (fd_ >= 0) return 1;
  buildPath(name);
  // Attempt 2400 throws instead of sleeping, so there are at most 2399 sleeps of 50 ms between the
  // tries.
  for (unsigned attempt = 1;; ++attempt) {
    int fd = openNoFollow(path_);
    if (fd < 0 && errno == ENOENT) {
      CreateLock();
      // Opened again even when CreateLock found the file already made, so both cases go through
      // the same ownership check below.
      fd = openNoFollow(path_);
    }
    if (fd >= 0) {
      if (!isOwnRegularFile(fd)) {
        ::close(fd);
        RezUxDbgFilePrintf(FAUX_LOCK, 1, "-- CLock %d: %s is not a regular file of this user\n", id_, path_.c_str());
        faos_Throw(REZ_STS_UX_LOCK_OPEN_FAILED, "CLock::OpenLock");
      }
      fd_ = fd;
      RezUxDbgFilePrintf(FAUX_LOCK, 3, "-- CLock %d: opened %s as %d\n", id_, path_.c_str(), fd_);
      return 1;
    }
    int error = errno;
    if (error == EACCES) faos_Throw(REZ_STS_UX_AUTH_REQUIRED, "CLock::OpenLock");
    // A link in place of the lock file will not go away by waiting.
    if (error == ELOOP) faos_Throw(REZ_STS_UX_LOCK_OPEN_FAILED, "CLock::OpenLock");
    if (attempt >= kOpenAttempts) faos_Throw(REZ_STS_UX_LOCK_OPEN_FAILED, "CLock::OpenLock");
    faos_Sleep(kOpenPollMs);
  }
}

// F_GETLK rewrites l_type: F_UNLCK when nothing conflicts, else the type of the conflicting lock.
// F_SETLK leaves it as passed in, so a write lock that was set answers REZ_AVL_READ_ONLY, the same
// as a refusal. lastFcntlSucceeded_ tells the two apart.
REZ_ADAPTER_AVAIL_TYPE CLock::fcntlLock(int cmd, int type) {
  if (fd_ < 0) return REZ_AVL_UNKNOWN;
  struct flock lock {};
  lock.l_type = static_cast<short>(type);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  lock.l_pid = 0;
  fauxPrint_OS_FileLock(FAUX_LOCK, 3, "fcntl in", cmd, &lock);
  lastFcntlSucceeded_ = false;
  if (::fcntl(fd_, cmd, &lock) != 0) {
    int error = errno;
    if (error == EAGAIN || error == EACCES) return REZ_AVL_READ_ONLY;
    RezUxDbgFilePrintf(FAUX_LOCK, 1, "-- CLock %d: fcntl failed, errno=%d\n", id_, error);
    faos_Throw(REZ_STS_UX_LOCK_FCNTL_FAILED, "CLock::fcntlLock");
  }
  lastFcntlSucceeded_ = true;
  fauxPrint_OS_FileLock(FAUX_LOCK, 3, "fcntl out", cmd, &lock);
  return lock.l_type == F_UNLCK ? REZ_AVL_READ_WRITE : REZ_AVL_READ_ONLY;
}

// F_GETLK reports only locks of other processes, so a lock this process already holds reads as
// available. A file that was open on entry stays open.
REZ_ADAPTER_AVAIL_TYPE CLock::QuerryLock(const char* name) {
  if (fd_ >= 0) return fcntlLock(F_GETLK, F_WRLCK);
  OpenLock(name);
  REZ_ADAPTER_AVAIL_TYPE avail = fcntlLock(F_GETLK, F_WRLCK);
  CloseLock();
  return avail;
}

int CLock::TakeLock(const char* name) {
  if (QuerryLock(name) != REZ_AVL_READ_WRITE) return 0;
  // The query closed the file if it had opened it, so it is opened again; otherwise this call does
  // nothing.
  OpenLock(name);
  // A lock set by another process since the query also answers 2, so only a
  // set that succeeded counts as taken.
  return fcntlLock(F_SETLK, F_WRLCK) == REZ_AVL_READ_ONLY && lastFcntlSucceeded_ ? 1 : 0;
}

int CLock::ReleaseLock() {
  REZ_ADAPTER_AVAIL_TYPE avail = fcntlLock(F_SETLK, F_UNLCK);
  CloseLock();
  return avail == REZ_AVL_READ_WRITE ? 1 : 0;
}

void CLock::CloseLock() {
  if (fd_ < 0) {
    RezUxDbgFilePrintf(FAUX_LOCK, 3, "-- CLock %d: %s is not open\n", id_, path_.c_str());
    return;
  }
  int fd = fd_;
  // Cleared before the close, so that a throw leaves no stale number for the destructor to close a
  // second time.
  fd_ = -1;
  if (::close(fd) != 0) faos_Throw(REZ_STS_UX_LOCK_CLOSE_FAILED, "CLock::CloseLock");
}

STOR_NAMESPACE_END
