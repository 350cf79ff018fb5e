#pragma once
// Small file operations of the OS layer on the kernel's /proc, /sys and /dev
// files, all through the OS driver seam. Paths are the fixed ones ("/proc/devices");
// the path seam's root is applied here.

#include <stddef.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// True when the path can be examined (stat).
bool fauxPathExists(const std::string& fixedPath);
// Reads at most maxBytes of the file into text. False when it cannot be
// opened (errno kept) or read.
bool fauxReadFile(const std::string& fixedPath, size_t maxBytes, std::string& text);
// Opens the file write-only and writes the bytes; the write's own result is
// not judged. False when the open fails.
bool fauxWriteFile(const std::string& fixedPath, const void* bytes, size_t size);
// The entry names of a directory; false when it cannot be read.
bool fauxListDirectory(const std::string& fixedPath, std::vector<std::string>& names);

// A descriptor of the OS driver, closed when the object ends.
class FauxDescriptor {
 public:
  FauxDescriptor() = default;
  explicit FauxDescriptor(int fd) : fd_(fd) {}
  ~FauxDescriptor();
  FauxDescriptor(const FauxDescriptor&) = delete;
  FauxDescriptor& operator=(const FauxDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// A plain device name (letters and digits only, not empty, at most maxChars),
// the only kind of name from a driver or sysfs that may become "/dev/<name>".
bool fauxIsPlainDeviceName(const char* name, size_t maxChars);

STOR_NAMESPACE_END
