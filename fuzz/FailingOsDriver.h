// Base for the fuzz targets' drivers: every call but ioctl fails as on a
// host with no controller node, no files and no writes; the host is named
// "fuzzhost". A target derives from it and answers ioctl from its input.

#pragma once

#include <errno.h>
#include <stddef.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "rezapi/os/driver/OsDriver.h"

namespace STORLIB_NS {

class FailingOsDriver : public OsDriver {
 public:
  int open(const char*, int, mode_t) override { return fail(ENOENT); }
  int close(int) override { return 0; }
  ssize_t read(int, void*, size_t) override { return fail(EBADF); }
  ssize_t write(int, const void*, size_t) override { return fail(EBADF); }
  int stat(const char*, struct stat*) override { return fail(ENOENT); }
  int lstat(const char*, struct stat*) override { return fail(ENOENT); }
  int unlink(const char*) override { return fail(ENOENT); }
  int mknod(const char*, mode_t, dev_t) override { return fail(EPERM); }
  int mkdir(const char*, mode_t) override { return fail(EPERM); }
  int readDirectory(const char*, std::vector<std::string>&) override { return fail(ENOENT); }
  int hostName(char* buffer, size_t size) override {
    snprintf(buffer, size, "fuzzhost");
    return 0;
  }

 protected:
  static int fail(int error) {
    errno = error;
    return -1;
  }
};

}  // namespace STORLIB_NS
