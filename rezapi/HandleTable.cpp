/*
 * Keeps a growable array of handle and context pairs, of which the first nextTableEntry slots are
 * in use, in no lasting order. Each operation holds one table mutex through TableLock, and that
 * mutex is made on first use. Creation appends a pair, lookup scans the used slots, and deletion
 * fills the gap with the last pair. Contexts are not owned: neither deleting a handle nor freeing
 * the table touches them.
 */
#include "rezapi/HandleTable.h"

#include <stdlib.h>

#include <atomic>
#include <mutex>

#include "rezapi/FaosSync.h"
#include "rezapi/RezStatus.h"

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
  // Loaded again under creationLock: a second first-time caller finds the mutex made while it
  // waited instead of making another.
  mutex = utilAccessMutex.load();
  if (mutex == nullptr) {
    mutex = faos_CreateMutex("utilAccessMutex");
    utilAccessMutex.store(mutex);
  }
  return mutex;
}

// Holds the table mutex for one operation.
class TableLock {
 public:
  TableLock() : mutex_(tableMutex()) { faos_WaitForAndGetMutex(mutex_); }
  ~TableLock() { faos_ReleaseMutex(mutex_); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  void* mutex_;
};

}  // namespace

void* UtilCreateHandle(REZAPI_CONTEXT* context) {
  TableLock lock;
  // The first handle allocates 10 entries and an eleventh live one grows the table to 20. The
  // result of realloc is checked before pHandleTable is overwritten, so a failed growth leaves the
  // old table usable and uses up no handle number.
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
  auto wanted = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  REZAPI_CONTEXT* found = nullptr;
  for (uint32_t i = 0; i < nextTableEntry; ++i) {
    if (pHandleTable[i].handle == wanted) found = pHandleTable[i].context;
  }
  return found;
}

void UtilDeleteHandle(void* handle) {
  TableLock lock;
  auto wanted = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  for (uint32_t i = 0; i < nextTableEntry; ++i) {
    if (pHandleTable[i].handle != wanted) continue;
    // For the last entry this copies the slot onto itself, and the lower count is what removes it.
    pHandleTable[i] = pHandleTable[nextTableEntry - 1];
    --nextTableEntry;
    return;
  }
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
    // The inner block has ended, so TableLock has released the mutex before it is destroyed.
    // Leaving null behind makes the next table operation create a new one.
    std::lock_guard<std::mutex> guard(creationLock);
    faos_DestroyMutex(utilAccessMutex.exchange(nullptr));
  } catch (REZ_STATUS status) {
    // A C caller cannot take an exception: the failure is the result.
    return status;
  }
  return 1;
}

}  // extern "C"
