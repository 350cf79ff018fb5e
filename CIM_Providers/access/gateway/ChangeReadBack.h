#pragma once
// After a change of one object that answered 0, still under the
// event-processor mutex and storlibGuard: the library reads what changed,
// and the object's entries in the instance cache (both sides, so the next
// rebuild's copy keeps them) take the new values before the answer goes
// out. The controller does not answer a change with the new value and the
// library's objects keep what they read, so without this read the cache
// would show the old value until a later whole refresh.
//
// Where the narrow read fails, or no narrow read shows the change, the
// whole tree is read again (logged) and the object's entries are built from
// it; where even that fails the entries stay as they were, and the caller's
// whole refresh is all that is left. The cache never gets a value the
// library did not read from the controller.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"

ACCESS_NAMESPACE_BEGIN

enum class ControllerRead {
  Settings,          // the controller's light refresh of its changeable settings
  SettingsAndAlarm,  // the same, then the audible alarm's state
  WholeTree,         // a change the light refresh does not show
};

struct ReadBack {
  // The whole tree was read again: the rest of the cache was built from the
  // tree before, so the caller queues the whole refresh.
  bool wholeTreeRead = false;
  // The object's entries in the cache were replaced.
  bool shown = false;
};

// The controller of that number; `change` names the change in the log.
ReadBack readBackController(unsigned short controller, ControllerRead read, const char* change);

enum class LogicalDriveRead {
  Record,     // the library's refresh of its container record and cache modes
  WholeTree,  // a change addressed to every logical drive of the controller
};

// One logical drive's pool (or upper logical drive) and volume entries.
ReadBack readBackLogicalDrive(const _vdiskIdf& drive, LogicalDriveRead read, const char* change);
// One drive's entry, after the library refreshed that drive's properties
// and spare marks.
ReadBack readBackDrive(const _pdiskIdf& drive, const char* change);
// The job of one task of the controller (its priority, its state). The
// task's priority is read from the container record of the logical drive it
// runs on, which is read again first; a task the controller no longer
// reports leaves the cache.
ReadBack readBackJob(unsigned short controller, uint32_t task, const char* change);

ACCESS_NAMESPACE_END
