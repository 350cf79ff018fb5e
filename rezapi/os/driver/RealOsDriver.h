/*
 * Declares the OsDriver implementation that reaches the kernel; it adds no fields, so its calls
 * share no state of its own.
 */
#pragma once
// The OS driver that makes the system calls.

#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

class RealOsDriver : public OsDriver {
 public:
  int open(const char* path, int flags, mode_t mode) override;
  int close(int fd) override;
  int ioctl(int fd, unsigned long request, void* arg) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* buffer, size_t size) override;
  int stat(const char* path, struct stat* st) override;
  int lstat(const char* path, struct stat* st) override;
  int unlink(const char* path) override;
  int mknod(const char* path, mode_t mode, dev_t device) override;
  int mkdir(const char* path, mode_t mode) override;
  // Gives 0 with the entries other than "." and "..", or -1 when the directory cannot be opened.
  int readDirectory(const char* path, std::vector<std::string>& names) override;
  // A null buffer or zero size fails with EINVAL.
  int hostName(char* buffer, size_t size) override;
};

STOR_NAMESPACE_END
