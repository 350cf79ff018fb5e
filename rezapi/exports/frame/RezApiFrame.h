#pragma once
// The frame that every export taking an adapter handle runs around its body:
// trace, handle lookup (9), access class (122, 123, 124), paused check (129),
// entry into the context (its API mutex, except for the unserialised modes 2
// and 6), the body, whose thrown REZ_STATUS becomes the result, leaving the
// context and releasing the per-call scratch buffer.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezAccess.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

enum class RezAccessClass {
  Query,          // modes 0-6, else 123
  Change,         // modes 1, 3, 6, else 122
  FibPassThrough  // modes 1, 2, 3, 6, else 124
};

// Steps an export leaves out of the full frame.
enum RezFrameSkip : unsigned int { REZ_FRAME_FULL = 0, REZ_FRAME_NO_PAUSED_CHECK = 1 };

bool rezAccessAllowed(RezAccessClass accessClass, uint32_t accessMode);
unsigned int rezAccessRefusal(RezAccessClass accessClass);
// Modes 2 and 6 do not take the API mutex.
bool rezIsUnserialisedMode(uint32_t accessMode);

// Entering and leaving one context for one export.
class RezApiContextEntry {
 public:
  explicit RezApiContextEntry(REZAPI_CONTEXT* context) : context_(context) {}
  RezApiContextEntry(const RezApiContextEntry&) = delete;
  RezApiContextEntry& operator=(const RezApiContextEntry&) = delete;

  // Takes the API mutex (throws 486 when the wait runs out). A thread already
  // inside an export of this context (a callback re-entering) lets go of the
  // extra hold at once and does not own the entry.
  void enter();
  // Undoes what enter did; a re-entered call leaves the outer hold alone.
  void leave();
  bool ownsEntry() const { return owned_; }

 private:
  REZAPI_CONTEXT* context_;
  bool entered_ = false;
  bool owned_ = false;
};

// Releases the context's per-call scratch buffer under its mutex.
void rezReleaseScratch(REZAPI_CONTEXT* context);
// Leaves the context and releases the scratch buffer: 1, or the status that
// either step threw.
unsigned int rezLeaveExport(RezApiContextEntry& entry, REZAPI_CONTEXT* context);

// A wait inside an export gives up the context's API serialisation, so that
// other exports on the context and the AIF thread's callbacks go on
// meanwhile, and takes it back afterwards (486 thrown when that fails).
void rezLeaveApiForWait(REZAPI_CONTEXT* context);
void rezReturnToApiAfterWait(REZAPI_CONTEXT* context);

// The frames below are the only way from a handle to its context: each takes
// a counted hold for as long as it touches the context (HandleTable.h).

// Runs an export that takes a handle. The body gets the context and returns
// the status (1 for success); what it throws as REZ_STATUS is the result. Any
// other exception passes through after the context has been left.
template <class Body>
unsigned int RezRunExport(const char* name, void* handle, RezAccessClass accessClass, unsigned int skip, Body&& body) {
  RezApiEntryExit trace(name);
  RezContextHold hold;
  try {
    hold = RezContextHold(handle);
  } catch (REZ_STATUS status) {
    return status;
  }
  if (!hold) return REZ_STS_INVALID_HANDLE;
  REZAPI_CONTEXT* context = hold.context();
  if (!rezAccessAllowed(accessClass, context->accessMode)) return rezAccessRefusal(accessClass);
  if ((skip & REZ_FRAME_NO_PAUSED_CHECK) == 0 && context->bPaused.load() != 0) return REZ_STS_ADAPTER_PAUSED;

  RezApiContextEntry entry(context);
  unsigned int status = REZ_STS_SUCCESS;
  try {
    entry.enter();
    status = body(context);
  } catch (REZ_STATUS thrown) {
    status = thrown;
  } catch (...) {
    rezLeaveExport(entry, context);
    throw;
  }
  unsigned int left = rezLeaveExport(entry, context);
  return left != REZ_STS_SUCCESS ? left : status;
}

// Runs the body on a handle's context under a hold: 9 for an unknown or
// closing handle, else the body's status or what it throws as REZ_STATUS.
// For a related handle met inside another export.
template <class Body>
unsigned int RezWithHeldContext(void* handle, Body&& body) {
  try {
    RezContextHold hold(handle);
    if (!hold) return REZ_STS_INVALID_HANDLE;
    return body(hold.context());
  } catch (REZ_STATUS thrown) {
    return thrown;
  }
}

// Runs an export that only looks at a handle's context: trace, lookup (9 for
// an unknown or closing handle) and body, with no access, paused or API-mutex
// step.
template <class Body>
unsigned int RezRunLookupExport(const char* name, void* handle, Body&& body) {
  RezApiEntryExit trace(name);
  return RezWithHeldContext(handle, body);
}

// Runs an export without a handle: trace and body only.
template <class Body>
unsigned int RezRunHandlelessExport(const char* name, Body&& body) {
  RezApiEntryExit trace(name);
  try {
    return body();
  } catch (REZ_STATUS thrown) {
    return thrown;
  }
}

// Runs the close of a handle: trace and lookup, after which the handle takes
// no new calls (9) and the frame waits until every call that held the context
// has left it; the body then owns the context and must release it.
template <class Body>
unsigned int RezRunCloseExport(const char* name, void* handle, Body&& body) {
  RezApiEntryExit trace(name);
  try {
    REZAPI_CONTEXT* context = UtilBeginClose(handle);
    if (context == nullptr) return REZ_STS_INVALID_HANDLE;
    // A call waiting for a task holds the context until the task ends,
    // which may be never: the close ends its wait.
    context->taskCallbackManager.EndWaits();
    UtilWaitUntilUnheld(context);
    return body(context);
  } catch (REZ_STATUS thrown) {
    return thrown;
  }
}

STOR_NAMESPACE_END
