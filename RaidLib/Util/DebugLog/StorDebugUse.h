#pragma once
// Counts the threads inside the debug-log sets (a tracer from its push to its
// pop, a printer while it writes) and inside the library's kept tables
// (StorLibKept). The sets and tables are freed only while no thread is
// inside one, so a thread that the process did not wait for (a request still
// in a controller command when the library is finished at the process's end)
// pops its trace into a set, or reads a table, that is still there.

#include <functional>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Enters the sets; false (not entered) while they are being freed, when the
// caller must reach none of them.
bool StorDebugEnter();
// Leaves after a StorDebugEnter that answered true.
void StorDebugLeave();

// Enters for its scope; entered() says whether it did.
class StorDebugUse {
 public:
  StorDebugUse() : inside(StorDebugEnter()) {}
  ~StorDebugUse() {
    if (inside) StorDebugLeave();
  }
  StorDebugUse(const StorDebugUse&) = delete;
  StorDebugUse& operator=(const StorDebugUse&) = delete;

  bool entered() const { return inside; }

 private:
  bool inside;
};

// Runs release with the sets closed to new users, only when no thread is
// inside one; false, with nothing run, when one is (or another release is
// under way).
bool StorDebugReleaseIfUnused(const std::function<void()>& release);

STOR_NAMESPACE_END
