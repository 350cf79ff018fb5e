#include "RaidLib/Util/UnixLocker.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "RaidLib/Util/RootIpcKey.h"
#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN

namespace {

// Opens or creates the lock file without truncating it and without following
// a link: the name is predictable and the directory may be shared, so only a
// regular file of our own user is accepted.
FILE* openLockFile(const char* name) {
  int fd = ::open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(fd);
    errno = EPERM;
    return nullptr;
  }
  FILE* file = fdopen(fd, "r+");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

UnixLocker::UnixLocker(EnumAdapterType adapterType, const char* suffix) : semId(-1), lockFileName{}, lockFile(nullptr) {
  std::string name = systemPath("/tmp/StorLock") + std::to_string(static_cast<int>(adapterType));
  if (suffix != nullptr) name += suffix;
  if (name.size() >= sizeof(lockFileName)) {
    // A cut name would lock and later remove some other file: no lock at all.
    errno = ENAMETOOLONG;
    perror("File open failed:");
    return;
  }
  name.copy(lockFileName, name.size());
  lockFileName[name.size()] = '\0';

  lockFile = openLockFile(lockFileName);
  if (lockFile == nullptr) perror("File open failed:");

  if (ftok(lockFileName, storipc::kStorLockKey) == -1) {
    perror("key for lock unavailable:");
    return;
  }
  int key = systemIpcKey(storipc::kStorLockKey);
  int id = semget(key, 1, IPC_CREAT | IPC_EXCL | 0600);
  if (id < 0) {
    semId = semget(key, 1, IPC_CREAT | 0600);
    return;
  }
  semId = id;
  union {
    int val;
    semid_ds* buf;
    unsigned short* array;
  } arg{};
  arg.val = 1;
  if (semctl(semId, 0, SETVAL, arg) == -1) perror("set value for semaphore failed:");
}

UnixLocker::~UnixLocker() {
  if (lockFile != nullptr) fclose(lockFile);
  if (lockFileName[0] == '\0') return;
  if (remove(lockFileName) != 0) perror("Error deleting lock file");
}

void UnixLocker::semaphoreStep(short delta) {
  if (semId < 0) return;
  // SEM_UNDO: a holder that dies gives the lock back.
  sembuf op{0, delta, SEM_UNDO};
  while (semop(semId, &op, 1) == -1 && errno == EINTR) {
  }
}

void UnixLocker::getLock() { semaphoreStep(-1); }

void UnixLocker::releaseLock() { semaphoreStep(1); }

STOR_NAMESPACE_END
