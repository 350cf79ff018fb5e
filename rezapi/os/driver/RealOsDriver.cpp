/*
 * Forwards each call to the matching system call, so results and errno reach the caller as the
 * kernel left them. The leading :: matters: without it the member of the same name would call
 * itself. Open also adds O_CLOEXEC, so descriptors do not pass to programs started with exec.
 */
#include "rezapi/os/driver/RealOsDriver.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

STOR_NAMESPACE_BEGIN

int RealOsDriver::open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int RealOsDriver::close(int fd) { return ::close(fd); }
int RealOsDriver::ioctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
ssize_t RealOsDriver::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t RealOsDriver::write(int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); }
int RealOsDriver::stat(const char* path, struct stat* st) { return ::stat(path, st); }
int RealOsDriver::lstat(const char* path, struct stat* st) { return ::lstat(path, st); }
int RealOsDriver::unlink(const char* path) { return ::unlink(path); }
int RealOsDriver::mknod(const char* path, mode_t mode, dev_t device) { return ::mknod(path, mode, device); }
int RealOsDriver::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

// Names come in the order readdir gives them, unsorted. The list is cleared only once the
// directory is open, so a failed open leaves the caller's old entries.
int RealOsDriver::readDirectory(const char* path, std::vector<std::string>& names) {
  DIR* dir = opendir(path);
  if (dir == nullptr) return -1;
  names.clear();
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return 0;
}

int RealOsDriver::hostName(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) {
    errno = EINVAL;
    return -1;
  }
  if (gethostname(buffer, size) != 0) return -1;
  // gethostname may leave a cut-off name without a terminator, so the last byte is set here.
  buffer[size - 1] = '\0';
  return 0;
}

STOR_NAMESPACE_END
