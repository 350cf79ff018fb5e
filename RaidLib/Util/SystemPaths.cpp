#include "RaidLib/Util/SystemPaths.h"

#include <atomic>
#include <mutex>

SEAM_NAMESPACE_BEGIN

namespace {
std::mutex& rootMutex() {
  static std::mutex m;
  return m;
}
std::string& rootStorage() {
  static std::string root;
  return root;
}
std::atomic<int> ipcKeyOffset{0};
}  // namespace

void setSystemRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(rootMutex());
  std::string& stored = rootStorage();
  stored = root;
  while (stored.size() > 1 && stored.back() == '/') stored.pop_back();
  if (stored == "/") stored.clear();
}

std::string systemRoot() {
  std::lock_guard<std::mutex> lock(rootMutex());
  return rootStorage();
}

std::string systemPath(const char* fixedPath) {
  if (fixedPath == nullptr) return std::string();
  if (fixedPath[0] != '/') return fixedPath;
  return systemRoot() + fixedPath;
}

std::string systemPath(const std::string& fixedPath) { return systemPath(fixedPath.c_str()); }

void setSystemIpcKeyOffset(int offset) { ipcKeyOffset.store(offset); }

int systemIpcKey(int fixedKey) { return fixedKey + ipcKeyOffset.load(); }

SEAM_NAMESPACE_END
