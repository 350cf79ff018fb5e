/*
 * Makes, reopens and removes the provider's private directory under /tmp. It is created on first
 * use and its name is remembered in module state, under a mutex held for the whole of each open or
 * removal so that two threads can't each make one. The remembered path is the fixed one that
 * callers see, and systemPath turns it into the host path just before use. Kind, owner and mode
 * are checked on the open descriptor, not on the name.
 */
#include "CIM_Providers/access/staging/StagingDirectory.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "CIM_Providers/framework/ModuleOwned.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemPaths.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char kStagingParent[] = "/tmp/";
constexpr unsigned int kPrivateDirectory = 0700;

struct StagingState {
  std::mutex mutex;
  std::string fixedPath;  // empty until made
  // The root generation fixedPath belongs to; when the current one differs, the remembered name is
  // dropped.
  uint64_t rootGeneration = 0;
};

fwf::ModuleOwned<StagingState> staging;

StagingState& state() { return staging.get(); }

bool makeDirectory(std::string& fixedPath) {
  std::string pattern = systemPath(std::string(kStagingParent) + "KYVXXXXXX");
  // mkdtemp overwrites the six X characters in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Staging directory creation failed with code %x", errno);
    return false;
  }
  const std::string made(buffer.data());
  // Keeps just the last component: /root1/tmp/KYVabc123 becomes /tmp/KYVabc123.
  fixedPath = std::string(kStagingParent) + made.substr(made.rfind('/') + 1);
  return true;
}

int openDirectoryNoFollow(const std::string& hostPath) {
  return ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes what the directory holds, depth first, without following links.
void emptyDirectory(int directory) {
  std::vector<std::string> names;
  if (!listEntries(directory, names)) return;
  for (const std::string& name : names) {
    // Files and links go here, a link itself and not its target; a directory makes this fail and
    // is emptied first.
    if (unlinkat(directory, name.c_str(), 0) == 0) continue;
    UniqueFd below(::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!below.valid()) continue;
    emptyDirectory(below.get());
    unlinkat(directory, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

bool listEntries(int directory, std::vector<std::string>& names) {
  // closedir closes the descriptor its stream was given, so a duplicate keeps the caller's open.
  UniqueFd listing(::dup(directory));
  DIR* stream = listing.valid() ? fdopendir(listing.get()) : nullptr;
  if (stream == nullptr) return false;
  listing.release();
  // The duplicate shares its read position with the caller's descriptor, so without this a second
  // listing would start where the first ended.
  rewinddir(stream);
  while (dirent* entry = readdir(stream)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(stream);
  return true;
}

bool isPrivateNode(int fd, bool directory, unsigned int mode) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  const bool kindMatches = directory ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
  // The mask includes the set-id and sticky bits, so 01700 doesn't pass for 0700.
  return kindMatches && status.st_uid == geteuid() && (status.st_mode & 07777) == mode;
}

UniqueFd openStagingDirectory(std::string& fixedPath) {
  StagingState& staging = state();
  std::lock_guard<std::mutex> lock(staging.mutex);
  // A directory made under another root is not this root's.
  if (staging.rootGeneration != systemRootGeneration()) {
    staging.fixedPath.clear();
    staging.rootGeneration = systemRootGeneration();
  }
  UniqueFd directory;
  if (!staging.fixedPath.empty()) {
    directory.reset(openDirectoryNoFollow(systemPath(staging.fixedPath)));
    // Only a vanished directory is replaced by a new one; other errors refuse the call and keep
    // the remembered name.
    if (!directory.valid() && errno != ENOENT) {
      KyvLogMsg(KYV_LOG_ERROR, "Staging directory %s cannot be opened, code %x", staging.fixedPath.c_str(), errno);
      return UniqueFd();
    }
  }
  if (!directory.valid()) {
    if (!makeDirectory(staging.fixedPath)) return UniqueFd();
    directory.reset(openDirectoryNoFollow(systemPath(staging.fixedPath)));
  }
  if (!directory.valid() || !isPrivateNode(directory.get(), true, kPrivateDirectory)) {
    KyvLogMsg(KYV_LOG_ERROR, "Staging directory %s is not private to the provider", staging.fixedPath.c_str());
    return UniqueFd();
  }
  fixedPath = staging.fixedPath;
  return directory;
}

void removeStagingDirectory() {
  StagingState& staging = state();
  std::lock_guard<std::mutex> lock(staging.mutex);
  if (staging.fixedPath.empty() || staging.rootGeneration != systemRootGeneration()) {
    staging.fixedPath.clear();
    return;
  }
  const std::string hostPath = systemPath(staging.fixedPath);
  UniqueFd directory(openDirectoryNoFollow(hostPath));
  if (directory.valid() && isPrivateNode(directory.get(), true, kPrivateDirectory)) {
    emptyDirectory(directory.get());
    rmdir(hostPath.c_str());
  }
  // Forgotten even when removal failed, so the next open makes a new directory.
  staging.fixedPath.clear();
}

ACCESS_NAMESPACE_END
