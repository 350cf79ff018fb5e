#include "sim/machine/SimOpenCounts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// Looks the lock up in the kernel's table of record locks rather than on a
// descriptor of the file: closing any descriptor of a file drops the
// process's record locks on it, so the probe must never open the file.
bool processHoldsControllerWriteLock(const std::string& nodeName) {
  const std::string path = systemPath("/var/lock") + "/." + nodeName + "lock";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    char kind[16] = {};
    char access[16] = {};
    char type[16] = {};
    int pid = 0;
    unsigned devMajor = 0;
    unsigned devMinor = 0;
    unsigned long long inode = 0;
    unsigned long long start = 0;
    if (sscanf(line.c_str(), "%*d: %15s %15s %15s %d %x:%x:%llu %llu", kind, access, type, &pid, &devMajor, &devMinor,
               &inode, &start) != 8) {
      continue;
    }
    if (std::string(kind) == "POSIX" && std::string(type) == "WRITE" && pid == getpid() && inode == st.st_ino &&
        devMajor == major(st.st_dev) && devMinor == minor(st.st_dev) && start == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace rezsim
STOR_NAMESPACE_END
