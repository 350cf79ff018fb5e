#include "sim/machine/SimOpenCounts.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Whether the "lock:" lines of /proc/self/fdinfo/<fd> name a POSIX write
// lock of this process from the start of the file.
bool fdHoldsWriteLockFromStart(const std::string& fd) {
  std::ifstream info("/proc/self/fdinfo/" + fd);
  std::string line;
  while (std::getline(info, line)) {
    char kind[16] = {};
    char access[16] = {};
    char type[16] = {};
    int pid = 0;
    unsigned long long start = 0;
    if (sscanf(line.c_str(), "lock: %*d: %15s %15s %15s %d %*x:%*x:%*u %llu", kind, access, type, &pid, &start) != 5) {
      continue;
    }
    if (strcmp(kind, "POSIX") == 0 && strcmp(type, "WRITE") == 0 && pid == getpid() && start == 0) return true;
  }
  return false;
}

}  // namespace

// Looks the lock up on the process's own descriptors of the lock file (the
// lock is kept with the descriptor that took it, and that descriptor stays
// open while the lock is held), never by opening the file: closing any
// descriptor of a file drops the process's record locks on it. Nor through
// /proc/locks, whose every reading waits for a kernel grace period, some
// milliseconds, and costs a third of a millisecond of CPU: an open of a
// controller would then take longer than any answer the controller gives.
bool processHoldsControllerWriteLock(const std::string& nodeName) {
  const std::string path = systemPath("/var/lock") + "/." + nodeName + "lock";
  struct stat lockFile {};
  if (::lstat(path.c_str(), &lockFile) != 0) return false;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return false;
  bool held = false;
  const int listing = dirfd(fds);
  while (!held) {
    const dirent* entry = readdir(fds);
    if (entry == nullptr) break;
    char* end = nullptr;
    const long fd = strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == listing) continue;
    // Through the descriptor's link, never the descriptor itself: another
    // thread of the process may close it or open another file under its
    // number meanwhile, and the link then names nothing or that file.
    const std::string link = "/proc/self/fd/" + std::string(entry->d_name);
    struct stat st {};
    if (::stat(link.c_str(), &st) != 0 || st.st_ino != lockFile.st_ino || st.st_dev != lockFile.st_dev) continue;
    held = fdHoldsWriteLockFromStart(entry->d_name);
  }
  closedir(fds);
  return held;
}

}  // namespace rezsim
STOR_NAMESPACE_END
