/*
 * Turns a client's path into open descriptors below the staging directory. The text is first
 * checked and split into names, then each name is opened relative to the descriptor of the
 * directory above it, so the client's path is never handed to the kernel whole. openStagedFile
 * reaches the last name's directory through openParent; openStagingSubdirectory opens just the
 * first name. Staging numbers come from a replaceable source.
 */
#include "CIM_Providers/access/staging/StagedPaths.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <atomic>
#include <vector>

#include "CIM_Providers/access/staging/StagingDirectory.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr size_t kLongestName = 255;
// O_NOFOLLOW covers only the last component of a path, which is why the callers open one name per
// openat.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::atomic<uint32_t (*)()> g_numberSource{nullptr};

// The names after the staging directory's path, or false when the path does
// not lie directly below it with one or two plain names.
bool namesBelowStaging(const std::string& clientPath, const std::string& stagingPath,
                       std::vector<std::string>& names) {
  // The closing slash keeps a sibling out: with /tmp/KYVabc123 as the staging path,
  // /tmp/KYVabc123x/f doesn't match.
  const std::string prefix = stagingPath + "/";
  if (clientPath.compare(0, prefix.size(), prefix) != 0) return false;
  std::string rest = clientPath.substr(prefix.size());
  for (size_t from = 0;;) {
    const size_t slash = rest.find('/', from);
    names.push_back(rest.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    // Also stops empty names, so a doubled or trailing slash is refused: "sub/" yields "sub" and
    // then an empty name.
    if (!isPlainBaseName(names.back())) return false;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return names.size() <= 2;
}

bool refuse(int code) {
  errno = code;
  return false;
}

// Opens the staging directory and the names below it but the last.
bool openParent(const std::string& clientPath, std::vector<std::string>& names, StagedEntry& entry) {
  std::string stagingPath;
  UniqueFd directory = openStagingDirectory(stagingPath);
  if (!directory.valid()) return refuse(EACCES);
  if (!namesBelowStaging(clientPath, stagingPath, names)) return refuse(EPERM);
  // With one name the loop doesn't run and the staging directory itself is the parent; with two it
  // opens and checks the sub-directory.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    UniqueFd below(::openat(directory.get(), names[i].c_str(), kDirectoryFlags));
    if (!below.valid()) return false;
    if (!isPrivateNode(below.get(), true, 0700)) return refuse(EPERM);
    directory = std::move(below);
  }
  entry.parent = std::move(directory);
  entry.name = names.back();
  entry.fixedPath = clientPath;
  return true;
}

}  // namespace

bool isPlainBaseName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kLongestName &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool openStagedFile(const std::string& clientPath, int flags, StagedEntry& entry) {
  std::vector<std::string> names;
  StagedEntry found;
  if (!openParent(clientPath, names, found)) return false;
  // Non-blocking, so a FIFO planted under a staged name cannot hold the call.
  UniqueFd file(::openat(found.parent.get(), found.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat status {};
  // fstat looks at the file already open, so swapping the name afterwards can't change what was
  // checked.
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return refuse(EPERM);
  found.fd = std::move(file);
  // The caller's entry changes only here, so a failure leaves it as it was.
  entry = std::move(found);
  return true;
}

bool openStagingSubdirectory(const std::string& clientPath, StagedEntry& entry) {
  std::string stagingPath;
  UniqueFd directory = openStagingDirectory(stagingPath);
  if (!directory.valid()) return refuse(EACCES);
  std::vector<std::string> names;
  if (!namesBelowStaging(clientPath, stagingPath, names)) return refuse(EPERM);
  UniqueFd below(::openat(directory.get(), names[0].c_str(), kDirectoryFlags));
  if (!below.valid()) return false;
  if (!isPrivateNode(below.get(), true, 0700)) return refuse(EPERM);
  entry.fd = std::move(below);
  entry.parent = std::move(directory);
  entry.name = names[0];
  // Drops a file name the client gave: "sub/f" and "sub" both end as the path of "sub".
  entry.fixedPath = stagingPath + "/" + names[0];
  return true;
}

uint32_t nextStagingNumber() {
  // An installed source's number is returned as it is, without the mask below.
  if (uint32_t (*source)() = g_numberSource.load()) return source();
  uint32_t number = 0;
  while (getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) {
    if (errno != EINTR) break;
  }
  // Kept within the positive range of the "%d" names clients know.
  return number & 0x7fffffffu;
}

void setStagingNumberSource(uint32_t (*source)()) { g_numberSource.store(source); }

ACCESS_NAMESPACE_END
