#include "RaidLib/Util/StorLibKept.h"

#include <cstddef>
#include <mutex>

STOR_NAMESPACE_BEGIN

namespace {

// One entry a kept table; constant-initialised, nothing to destroy.
constexpr size_t kMaxKept = 8;
struct KeptEntry {
  void (*release)(void*) = nullptr;
  void* slot = nullptr;
};
std::mutex keptLock;
KeptEntry kept[kMaxKept] = {};  // guarded by keptLock
size_t keptCount = 0;           // guarded by keptLock

}  // namespace

bool storLibKeepForRelease(void (*release)(void* slot), void* slot) {
  std::lock_guard<std::mutex> lock(keptLock);
  if (keptCount == kMaxKept) return false;
  kept[keptCount++] = KeptEntry{release, slot};
  return true;
}

void storLibReleaseKept() {
  std::lock_guard<std::mutex> lock(keptLock);
  for (size_t i = 0; i < keptCount; ++i) kept[i].release(kept[i].slot);
  keptCount = 0;
}

STOR_NAMESPACE_END
