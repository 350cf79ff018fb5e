#pragma once
// The frame that every export taking an adapter handle runs around its body:
// trace, handle lookup (9), access class (122, 123, 124), paused check (129),
// entry into the context (its API mutex, except for the unserialised modes 2
// and 6), the body, whose thrown REZ_STATUS becomes the result, leaving the
// context and releasing the per-call scratch buffer.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/HandleTable.h"
#include "rezapi/RezAccess.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezStatus.h"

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

// Runs an export that takes a handle. The body gets the context and returns
// the status (1 for success); what it throws as REZ_STATUS is the result. Any
// other exception passes through after the context has been left.
template <class Body>
unsigned int RezRunExport(const char* name, void* handle, RezAccessClass accessClass, unsigned int skip, Body&& body) {
  RezApiEntryExit trace(name);
  REZAPI_CONTEXT* context = nullptr;
  try {
    context = UtilGetContextFromHandle(handle);
  } catch (REZ_STATUS status) {
    return status;
  }
  if (context == nullptr) return REZ_STS_INVALID_HANDLE;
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
    try {
      entry.leave();
      rezReleaseScratch(context);
    } catch (REZ_STATUS) {
    }
    throw;
  }
  try {
    entry.leave();
    rezReleaseScratch(context);
  } catch (REZ_STATUS thrown) {
    status = thrown;
  }
  return status;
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

// Runs the close of a handle: trace, lookup and body, without access checks
// or entry into the context (the body deals with the context itself).
template <class Body>
unsigned int RezRunCloseExport(const char* name, void* handle, Body&& body) {
  RezApiEntryExit trace(name);
  try {
    REZAPI_CONTEXT* context = UtilGetContextFromHandle(handle);
    if (context == nullptr) return REZ_STS_INVALID_HANDLE;
    return body(context);
  } catch (REZ_STATUS thrown) {
    return thrown;
  }
}

STOR_NAMESPACE_END
