#include "RaidLib/Util/DebugLog/StorDebugUse.h"

#include <atomic>

STOR_NAMESPACE_BEGIN

namespace {

// Both sequentially consistent: a user counts itself before it looks at the
// flag, the end raises the flag before it looks at the count, so either the
// end sees the user or the user sees the end.
std::atomic<int> usersInside{0};
std::atomic<bool> closed{false};
// The thread running the end's release is inside by right: the release
// drops the sets' registrations itself.
thread_local bool endingHere = false;

}  // namespace

bool StorDebugEnter() {
  usersInside.fetch_add(1);
  if (endingHere || !closed.load()) return true;
  usersInside.fetch_sub(1);
  return false;
}

void StorDebugLeave() { usersInside.fetch_sub(1); }

bool StorDebugEndIfUnused(const std::function<void()>& release) {
  bool open = false;
  if (!closed.compare_exchange_strong(open, true)) return false;
  if (usersInside.load() != 0) {
    closed.store(false);
    return false;
  }
  endingHere = true;
  release();
  endingHere = false;
  return true;
}

void StorDebugReopen() { closed.store(false); }

STOR_NAMESPACE_END
