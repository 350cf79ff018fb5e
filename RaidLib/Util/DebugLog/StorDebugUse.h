#pragma once
// Counts the threads inside the debug-log sets and the library's kept tables
// (StorLibKept): a tracer from its push to its pop, a printer while it writes,
// a library object while it registers with the sets or drops its registration
// (under the sets' global lock), a reader of a kept table. The sets and tables
// are freed only while no thread is inside one, so a thread that the process
// did not wait for (a request still in a controller command when the library
// is finished at the process's end) pops its trace into a set, or reads a
// table, that is still there, and one ending a library object never waits on
// a freed lock.

#include <functional>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Enters the sets; false (not entered) while they are being freed and once
// the library's end has freed them, when the caller must reach none of them.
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

// The library's end: runs release with the sets closed to new users, only
// when no thread is inside one, and leaves them closed (true). A thread that
// comes after it, making or ending a library object or tracing, reaches no
// set and no lock of them. False, with nothing run and the sets open, when a
// thread is inside (or another end is under way or done).
bool StorDebugEndIfUnused(const std::function<void()>& release);
// Opens the sets again, for a start of the library after its end.
void StorDebugReopen();

STOR_NAMESPACE_END
