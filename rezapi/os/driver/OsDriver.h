#pragma once
// The one door through which the Linux OS layer of the controller API reaches
// the kernel: the controller's device nodes and ioctls, mknod, the /proc and
// /sys files, SCSI generic devices, host disks and the host name. The real
// implementation makes the system calls; a process may install another one
// (the controller simulator) with setOsDriver. Paths given here are already
// built through systemPath(). Every call answers as the system call does: -1
// (or null) with the reason in errno on failure.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class OsDriver {
 public:
  virtual ~OsDriver() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int close(int fd) = 0;
  virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual ssize_t read(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t write(int fd, const void* buffer, size_t size) = 0;
  virtual int stat(const char* path, struct stat* st) = 0;
  virtual int lstat(const char* path, struct stat* st) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int mknod(const char* path, mode_t mode, dev_t device) = 0;
  virtual int mkdir(const char* path, mode_t mode) = 0;
  // The entry names of a directory ("." and ".." left out); -1 when it cannot
  // be read.
  virtual int readDirectory(const char* path, std::vector<std::string>& names) = 0;
  virtual int hostName(char* buffer, size_t size) = 0;
  // Flushes the file systems' buffers (sync); the real call unless a driver
  // stands in for it.
  virtual void syncFileSystems();
};

// The driver in use: the real one unless a process installed another.
OsDriver& osDriver();
// Installs a driver (null restores the real one). The caller keeps ownership
// and keeps it alive while it is installed.
void setOsDriver(OsDriver* driver);

STOR_NAMESPACE_END
