#include "rezapi/exports/frame/HandleTable.h"

#include <stdlib.h>

#include <atomic>
#include <mutex>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

REZ_HANDLE_TABLE_ENTRY* pHandleTable = nullptr;
uint32_t tableSize = 0;
uint32_t nextTableEntry = 0;
uint32_t nextHandleToUse = kFirstAdapterHandle;
// The table's OS-layer mutex, made by whichever table operation runs first.
std::atomic<void*> utilAccessMutex{nullptr};
std::mutex creationLock;  // only guards making the table mutex itself

void* tableMutex() {
  void* mutex = utilAccessMutex.load();
  if (mutex != nullptr) return mutex;
  std::lock_guard<std::mutex> guard(creationLock);
  mutex = utilAccessMutex.load();
  if (mutex == nullptr) {
    mutex = faos_CreateMutex("utilAccessMutex");
    utilAccessMutex.store(mutex);
  }
  return mutex;
}

class TableLock : public FaosMutexLock {
 public:
  TableLock() : FaosMutexLock(tableMutex()) {}
};

// The contexts the calling thread holds, so that a close from inside one of
// its own calls is refused instead of waiting for itself. Holds nest a few
// deep at most (a callback calling another export); deeper ones go uncounted.
struct ThreadHolds {
  static constexpr int kSlots = 8;
  REZAPI_CONTEXT* held[kSlots] = {};
  int count = 0;
  int overflow = 0;

  void add(REZAPI_CONTEXT* context) {
    if (count == kSlots) {
      ++overflow;
      return;
    }
    held[count++] = context;
  }
  void remove(REZAPI_CONTEXT* context) {
    for (int i = count - 1; i >= 0; --i) {
      if (held[i] != context) continue;
      held[i] = held[--count];
      return;
    }
    if (overflow > 0) --overflow;
  }
  bool holds(const REZAPI_CONTEXT* context) const {
    for (int i = 0; i < count; ++i) {
      if (held[i] == context) return true;
    }
    return false;
  }
};

ThreadHolds& threadHolds() {
  static thread_local ThreadHolds holds;
  return holds;
}

// The context of a handle in the table, whether it takes calls or not.
REZAPI_CONTEXT* findEntry(void* handle) {
  auto wanted = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  REZAPI_CONTEXT* found = nullptr;
  for (uint32_t i = 0; i < nextTableEntry; ++i) {
    if (pHandleTable[i].handle == wanted) found = pHandleTable[i].context;
  }
  return found;
}

bool takesCalls(const REZAPI_CONTEXT* context) { return context != nullptr && context->bAcceptsCalls.load() != 0; }

}  // namespace

void* UtilCreateHandle(REZAPI_CONTEXT* context) {
  TableLock lock;
  if (nextTableEntry == tableSize) {
    uint32_t grown = tableSize + kHandleTableGrowth;
    auto* table = static_cast<REZ_HANDLE_TABLE_ENTRY*>(realloc(pHandleTable, grown * sizeof(REZ_HANDLE_TABLE_ENTRY)));
    if (table == nullptr) return nullptr;
    pHandleTable = table;
    tableSize = grown;
  }
  uint64_t handle = nextHandleToUse++;
  pHandleTable[nextTableEntry++] = {handle, context};
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

REZAPI_CONTEXT* UtilGetContextFromHandle(void* handle) {
  TableLock lock;
  return findEntry(handle);
}

void UtilDeleteHandle(void* handle) {
  TableLock lock;
  auto wanted = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  for (uint32_t i = 0; i < nextTableEntry; ++i) {
    if (pHandleTable[i].handle != wanted) continue;
    pHandleTable[i] = pHandleTable[nextTableEntry - 1];
    --nextTableEntry;
    return;
  }
}

void UtilAcceptCalls(REZAPI_CONTEXT* context, bool accept) {
  TableLock lock;
  context->bAcceptsCalls.store(accept ? 1 : 0);
}

REZAPI_CONTEXT* UtilBeginClose(void* handle) {
  TableLock lock;
  REZAPI_CONTEXT* context = findEntry(handle);
  if (!takesCalls(context)) return nullptr;
  if (threadHolds().holds(context)) faos_Throw(REZ_STS_UX_MUTEX_GET_LOCK, "RezCloseAdapter");
  context->bAcceptsCalls.store(0);
  return context;
}

void UtilWaitUntilUnheld(REZAPI_CONTEXT* context) {
  while (context->nHolds.load(std::memory_order_acquire) != 0) clockSleepMs(kHoldPollMs);
}

RezContextHold::RezContextHold(void* handle) {
  TableLock lock;
  REZAPI_CONTEXT* found = findEntry(handle);
  if (!takesCalls(found)) return;
  found->nHolds.fetch_add(1, std::memory_order_relaxed);
  threadHolds().add(found);
  context_ = found;
}

RezContextHold& RezContextHold::operator=(RezContextHold&& other) noexcept {
  if (this != &other) {
    release();
    context_ = other.context_;
    other.context_ = nullptr;
  }
  return *this;
}

void RezContextHold::release() {
  if (context_ == nullptr) return;
  threadHolds().remove(context_);
  // The last touch: a waiting close may destroy the context right after.
  context_->nHolds.fetch_sub(1, std::memory_order_release);
  context_ = nullptr;
}

uint32_t UtilHandleTableSize() {
  TableLock lock;
  return tableSize;
}

uint32_t UtilHandleTableCount() {
  TableLock lock;
  return nextTableEntry;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int UtilFreeHandleResources() {
  using namespace STORLIB_NS;
  try {
    {
      TableLock lock;
      if (pHandleTable != nullptr) {
        free(pHandleTable);
        pHandleTable = nullptr;
        tableSize = 0;
        nextTableEntry = 0;
        nextHandleToUse = kFirstAdapterHandle;
      }
    }
    std::lock_guard<std::mutex> guard(creationLock);
    faos_DestroyMutex(utilAccessMutex.exchange(nullptr));
  } catch (REZ_STATUS status) {
    // A C caller cannot take an exception: the failure is the result.
    return status;
  }
  return 1;
}

}  // extern "C"
