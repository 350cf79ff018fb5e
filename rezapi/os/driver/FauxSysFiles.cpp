/*
 * Wraps the installed OS driver for short work on kernel files: each path is passed through
 * systemPath() first, and FauxDescriptor closes what was opened on every way out.
 */
#include "rezapi/os/driver/FauxSysFiles.h"

#include <ctype.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

FauxDescriptor::~FauxDescriptor() {
  // A released or never opened descriptor is -1 and is left alone, which also keeps errno from a
  // failed open.
  if (fd_ >= 0) osDriver().close(fd_);
}

bool fauxPathExists(const std::string& fixedPath) {
  struct stat st {};
  return osDriver().stat(systemPath(fixedPath).c_str(), &st) == 0;
}

bool fauxReadFile(const std::string& fixedPath, size_t maxBytes, std::string& text) {
  text.clear();
  FauxDescriptor fd(osDriver().open(systemPath(fixedPath).c_str(), O_RDONLY, 0));
  if (!fd.valid()) return false;
  char buffer[4096];
  // Kernel files may return less than asked, so reading goes on until end of file or the limit:
  // 5000 bytes are asked for as 4096, then 904.
  while (text.size() < maxBytes) {
    size_t want = maxBytes - text.size();
    if (want > sizeof buffer) want = sizeof buffer;
    ssize_t got = osDriver().read(fd.get(), buffer, want);
    if (got < 0) return false;
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

bool fauxWriteFile(const std::string& fixedPath, const void* bytes, size_t size) {
  // The file must already exist, since O_CREAT is not given.
  FauxDescriptor fd(osDriver().open(systemPath(fixedPath).c_str(), O_WRONLY, 0));
  if (!fd.valid()) return false;
  (void)osDriver().write(fd.get(), bytes, size);
  return true;
}

bool fauxListDirectory(const std::string& fixedPath, std::vector<std::string>& names) {
  return osDriver().readDirectory(systemPath(fixedPath).c_str(), names) == 0;
}

bool fauxIsPlainDeviceName(const char* name, size_t maxChars) {
  if (name == nullptr) return false;
  size_t length = 0;
  while (length < maxChars && name[length] != '\0') {
    // Refusing '/' and '.' keeps the name from leading out of /dev.
    if (!isalnum(static_cast<unsigned char>(name[length]))) return false;
    ++length;
  }
  return length > 0 && length <= maxChars;
}

STOR_NAMESPACE_END
