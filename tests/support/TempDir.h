#pragma once
// A temporary directory for one test, removed with everything in it, and
// with the System V semaphore of the machine-wide lock made under it while it
// served as a root (semaphores outlive their processes).

#include <ftw.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "RaidLib/Util/RootIpcKey.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/stortest.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    const int semaphore = semget(storipc::rootIpcKey(path_, storipc::kStorLockKey), 1, 0);
    if (semaphore >= 0) semctl(semaphore, 0, IPC_RMID);
    nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

}  // namespace testsupport
