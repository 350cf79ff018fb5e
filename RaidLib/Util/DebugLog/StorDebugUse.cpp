#include "RaidLib/Util/DebugLog/StorDebugUse.h"

#include <atomic>

STOR_NAMESPACE_BEGIN

namespace {

// Both sequentially consistent: a user counts itself before it looks at the
// flag, the release raises the flag before it looks at the count, so either
// the release sees the user or the user sees the release.
std::atomic<int> usersInside{0};
std::atomic<bool> releasing{false};

}  // namespace

bool StorDebugEnter() {
  usersInside.fetch_add(1);
  if (!releasing.load()) return true;
  usersInside.fetch_sub(1);
  return false;
}

void StorDebugLeave() { usersInside.fetch_sub(1); }

bool StorDebugReleaseIfUnused(const std::function<void()>& release) {
  bool idle = false;
  if (!releasing.compare_exchange_strong(idle, true)) return false;
  const bool unused = usersInside.load() == 0;
  if (unused) release();
  releasing.store(false);
  return unused;
}

STOR_NAMESPACE_END
