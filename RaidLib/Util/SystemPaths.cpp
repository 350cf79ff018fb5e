#include "RaidLib/Util/SystemPaths.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "RaidLib/Util/RootIpcKey.h"

SEAM_NAMESPACE_BEGIN

namespace {
std::mutex& rootMutex() {
  static std::mutex m;
  return m;
}
// The root, in static storage with nothing to destroy: paths are still built
// by threads that the process's end leaves running (a monitor in a slow
// controller command when the object manager ends the process), after every
// destructor has run. Guarded by rootMutex().
struct StoredRoot {
  size_t length;
  char text[4096];
};
StoredRoot storedRoot{};
// Counts the changes of the root (changed under the mutex); 0 is never
// current, so a thread's copy starts out stale.
std::atomic<uint64_t> rootGeneration{1};

// The calling thread's copy of the root, so that the paths built on every
// traced call and device probe take neither the mutex nor a copy of the
// shared string. Plain bytes, so that it outlives nothing it needs: paths
// are still built while the process's objects are destroyed.
struct ThreadRoot {
  uint64_t generation;
  size_t length;
  bool fits;
  char text[240];
};
thread_local ThreadRoot threadRoot{};

const ThreadRoot& currentRoot() {
  ThreadRoot& copy = threadRoot;
  if (copy.generation == rootGeneration.load(std::memory_order_acquire)) return copy;
  std::lock_guard<std::mutex> lock(rootMutex());
  copy.fits = storedRoot.length < sizeof copy.text;
  copy.length = copy.fits ? storedRoot.length : 0;
  if (copy.fits) std::memcpy(copy.text, storedRoot.text, storedRoot.length);
  copy.generation = rootGeneration.load(std::memory_order_relaxed);
  return copy;
}
}  // namespace

void setSystemRoot(const std::string& root) {
  std::string trimmed = root;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") trimmed.clear();
  // No path under a longer root could be opened: the root stays as it was.
  if (trimmed.size() >= sizeof storedRoot.text) return;
  std::lock_guard<std::mutex> lock(rootMutex());
  std::memcpy(storedRoot.text, trimmed.data(), trimmed.size());
  storedRoot.length = trimmed.size();
  rootGeneration.fetch_add(1, std::memory_order_release);
}

std::string systemRoot() {
  const ThreadRoot& copy = currentRoot();
  if (copy.fits) return std::string(copy.text, copy.length);
  std::lock_guard<std::mutex> lock(rootMutex());
  return std::string(storedRoot.text, storedRoot.length);
}

uint64_t systemRootGeneration() { return rootGeneration.load(std::memory_order_acquire); }

std::string systemPath(const char* fixedPath) {
  if (fixedPath == nullptr) return std::string();
  if (fixedPath[0] != '/') return fixedPath;
  const ThreadRoot& copy = currentRoot();
  if (!copy.fits) return systemRoot() + fixedPath;
  const size_t length = std::strlen(fixedPath);
  std::string path;
  path.reserve(copy.length + length);
  path.append(copy.text, copy.length);
  path.append(fixedPath, length);
  return path;
}

std::string systemPath(const std::string& fixedPath) { return systemPath(fixedPath.c_str()); }

int systemIpcKey(int fixedKey) {
  const std::string root = systemRoot();
  return root.empty() ? fixedKey : storipc::rootIpcKey(root, fixedKey);
}

SEAM_NAMESPACE_END
