#pragma once
// A scratch root for the library's fixed paths while a benchmark runs a
// simulated machine: a new folder under /tmp with the log, lock and temporary
// folders the library writes to, made the system root for the object's life
// and removed with everything in it afterwards.

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "RaidLib/Util/SystemPaths.h"

namespace benchsupport {

class ScratchRoot {
 public:
  // `pattern` as mkdtemp takes it, for example "/tmp/benchname.XXXXXX".
  explicit ScratchRoot(const char* pattern) {
    std::string name = pattern;
    if (mkdtemp(&name[0]) == nullptr) abort();
    path_ = name;
    for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((path_ + dir).c_str(), 0755);
    STORLIB_NS::setSystemRoot(path_);
  }
  ~ScratchRoot() {
    STORLIB_NS::setSystemRoot("");
    nftw(path_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace benchsupport
