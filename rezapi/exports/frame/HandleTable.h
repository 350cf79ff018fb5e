#pragma once
// The process-wide table that maps adapter handles (4096, 4097, ... in each
// process) to their contexts. Handles are never reused while the table lives.
//
// Who may still use a context: every thread that turns a handle into a context
// takes a counted hold (RezContextHold) under the table mutex, and keeps it
// until its last touch of the context. A close first stops new holds (new
// calls get 9), then waits until no hold remains; when UtilWaitUntilUnheld
// returns, the context may be destroyed.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Frees the table; numbering restarts at 4096. Returns 1.
REZ_EXPORT unsigned int UtilFreeHandleResources();
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

struct REZ_HANDLE_TABLE_ENTRY {
  uint64_t handle;
  REZAPI_CONTEXT* context;
};

constexpr uint32_t kFirstAdapterHandle = 4096;
constexpr uint32_t kHandleTableGrowth = 10;
// How often a close looks again for holds that have not ended.
constexpr unsigned kHoldPollMs = 1;

// Registers a context: its new handle, or null when the table cannot grow.
void* UtilCreateHandle(REZAPI_CONTEXT* context);
// The context of a handle, or null. A bare pointer that a close may free at
// any time: the library's own callers go through RezContextHold instead.
REZAPI_CONTEXT* UtilGetContextFromHandle(void* handle);
// Removes a handle; the last entry moves into its place.
void UtilDeleteHandle(void* handle);

// Lets lookups hand out holds on the context, or stops them (under the table
// mutex, so a lookup sees one or the other).
void UtilAcceptCalls(REZAPI_CONTEXT* context, bool accept);
// Starts the close of a handle: its context stops taking calls and is
// returned; null when the handle is unknown or already closing. Throws 486,
// and leaves the handle open, when the calling thread holds the context
// itself (a close from inside one of its own calls could never finish).
REZAPI_CONTEXT* UtilBeginClose(void* handle);
// Waits on the clock until no hold on the context remains. The context must
// take no calls any more; afterwards it may be destroyed.
void UtilWaitUntilUnheld(REZAPI_CONTEXT* context);

// A counted hold on the context of an open handle, taken at lookup and given
// back when the object ends. Empty when the handle is unknown or closing.
class RezContextHold {
 public:
  RezContextHold() = default;
  // Throws 486 when the table mutex cannot be had.
  explicit RezContextHold(void* handle);
  ~RezContextHold() { release(); }
  RezContextHold(RezContextHold&& other) noexcept : context_(other.context_) { other.context_ = nullptr; }
  RezContextHold& operator=(RezContextHold&& other) noexcept;
  RezContextHold(const RezContextHold&) = delete;
  RezContextHold& operator=(const RezContextHold&) = delete;

  REZAPI_CONTEXT* context() const { return context_; }
  explicit operator bool() const { return context_ != nullptr; }
  // Ends the hold early; the context must not be touched afterwards.
  void release();

 private:
  REZAPI_CONTEXT* context_ = nullptr;
};

// Entries allocated and in use, for diagnosis and tests.
uint32_t UtilHandleTableSize();
uint32_t UtilHandleTableCount();

STOR_NAMESPACE_END
