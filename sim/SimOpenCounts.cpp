#include "sim/SimOpenCounts.h"

#include <fcntl.h>
#include <unistd.h>

#include "RaidLib/Util/SystemPaths.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

bool processHoldsControllerWriteLock(const std::string& nodeName) {
  const std::string path = systemPath("/var/lock") + "/." + nodeName + "lock";
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // An open-file-description probe sees the process's own record locks as
  // conflicts, which a plain F_GETLK would not.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 1;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == getpid();
  ::close(fd);
  return held;
}

}  // namespace rezsim
STOR_NAMESPACE_END
