/*
 * Blinks drives by giving each its own worker thread, which keeps reading random blocks from it
 * with short pauses. BlinkDrive adds an entry and starts FAB_WorkerRoutine, or just changes the
 * cycle count of an entry already there. The worker counts the cycles down and frees its own entry
 * at the end. The list and the worker count are guarded by hMutex, which must allow re-entry
 * because methods call each other while holding it. Controller commands run under the context's
 * API serialisation instead.
 */
#include "rezapi/exports/devices/RezBlinkManager.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "RaidLib/Util/SystemClock.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned kDestroyPollMs = 400;
constexpr uint32_t kBlockSize = 512;
constexpr int kCapacityReplySize = 24;

// Lives on the heap because BlinkDrive returns while the thread may still be starting. The worker
// deletes it; BlinkDrive does so only when no thread was created.
struct WorkerArgument {
  REZ_BLINK_MANAGER* manager;
  tag_Blinker_Control_Entry* entry;
};

bool sameDrive(const REZ_STORAGE_DEVICE& a, const REZ_STORAGE_DEVICE& b) {
  return a.word[REZ_DEVICE_BUS] == b.word[REZ_DEVICE_BUS] && a.word[REZ_DEVICE_TARGET] == b.word[REZ_DEVICE_TARGET] &&
         a.word[REZ_DEVICE_LUN] == b.word[REZ_DEVICE_LUN];
}

// One controller command of a worker, inside the context's API serialisation
// like any caller's.
template <class Command>
void underApiMutex(REZAPI_CONTEXT* ctx, Command&& command) {
  RezApiContextEntry entry(ctx);
  try {
    entry.enter();
    command();
  } catch (...) {
    entry.leave();
    throw;
  }
  entry.leave();
}

// Ends a worker: the entry goes (when given) and the worker count drops.
void endWorker(REZ_BLINK_MANAGER* manager, tag_Blinker_Control_Entry* entry) {
  FaosMutexLock lock(manager->hMutex);
  if (entry != nullptr) manager->UnlinkAndFreeEntry(entry);
  --manager->nWorkers;
}

}  // namespace

REZ_BLINK_MANAGER::REZ_BLINK_MANAGER() { hMutex = faos_CreateMutex(nullptr); }

REZ_BLINK_MANAGER::~REZ_BLINK_MANAGER() {
  try {
    {
      // Held only while the counts are zeroed. A worker needs this mutex to remove its entry and
      // drop nWorkers, so waiting with it held would never end.
      FaosMutexLock lock(hMutex);
      for (tag_Blinker_Control_Entry* e = pHead; e != nullptr; e = e->pNext) e->cycles = 0;
    }
    while (workers() != 0) faos_Sleep(kDestroyPollMs);
    faos_DestroyMutex(hMutex);
  } catch (REZ_STATUS) {
  }
  while (pHead != nullptr) {
    tag_Blinker_Control_Entry* next = pHead->pNext;
    free(pHead);
    pHead = next;
  }
}

uint32_t REZ_BLINK_MANAGER::workers() {
  FaosMutexLock lock(hMutex);
  return nWorkers;
}

tag_Blinker_Control_Entry* REZ_BLINK_MANAGER::LocateDeviceEntry(const REZ_STORAGE_DEVICE* device) {
  FaosMutexLock lock(hMutex);
  for (tag_Blinker_Control_Entry* e = pHead; e != nullptr; e = e->pNext) {
    if (sameDrive(e->device, *device)) return e;
  }
  return nullptr;
}

int REZ_BLINK_MANAGER::IsDriveBlinking(const REZ_STORAGE_DEVICE* device) {
  if (device == nullptr) return 0;
  return LocateDeviceEntry(device) != nullptr ? 1 : 0;
}

// ppPrev points at the predecessor's pNext field and is null for the head; it never points at
// pHead, which is why unlinking treats the head separately.
void REZ_BLINK_MANAGER::AddDeviceEntry(tag_Blinker_Control_Entry* entry) {
  FaosMutexLock lock(hMutex);
  entry->pNext = pHead;
  entry->ppPrev = nullptr;
  if (pHead != nullptr) pHead->ppPrev = &entry->pNext;
  pHead = entry;
}

void REZ_BLINK_MANAGER::UnlinkAndFreeEntry(tag_Blinker_Control_Entry* entry) {
  FaosMutexLock lock(hMutex);
  if (entry->ppPrev == nullptr) {
    pHead = entry->pNext;
  } else {
    *entry->ppPrev = entry->pNext;
  }
  // The successor inherits the link. Removing B from A, B, C makes C point back at A's pNext;
  // removing A leaves B with null, as a head must have.
  if (entry->pNext != nullptr) entry->pNext->ppPrev = entry->ppPrev;
  free(entry);
}

unsigned int REZ_BLINK_MANAGER::BlinkDrive(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device, uint32_t cycles) {
  RezApiEntryExit trace("REZ_BLINK_MANAGER::BlinkDrive");
  if (device == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "BlinkDrive");
  // Workers take their context from here, so it has to be set before the first thread starts.
  if (pContext == nullptr) pContext = ctx;
  unsigned int status = RezBlinkLookupDevice(ctx, device);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "BlinkDrive");

  // Held from the search to the thread's creation, so two calls for one drive cannot both add an
  // entry.
  FaosMutexLock lock(hMutex);
  if (tag_Blinker_Control_Entry* existing = LocateDeviceEntry(device)) {
    // The running worker sees the new count after its current burst of reads; 0 makes it stop
    // there.
    existing->cycles = cycles;
    return REZ_STS_SUCCESS;
  }
  if (cycles == 0) return REZ_STS_SUCCESS;
  auto* entry = static_cast<tag_Blinker_Control_Entry*>(calloc(1, sizeof(tag_Blinker_Control_Entry)));
  if (entry == nullptr) faos_Throw(91, "BlinkDrive");
  entry->cycles = cycles;
  entry->device = *device;
  auto* argument = new (std::nothrow) WorkerArgument{this, entry};
  if (argument == nullptr) {
    free(entry);
    faos_Throw(91, "BlinkDrive");
  }
  AddDeviceEntry(entry);
  // Entry and count are in place before the thread exists; if creation fails, both are taken back
  // below.
  ++nWorkers;
  try {
    faos_CreateThread(FAB_WorkerRoutine, argument);
  } catch (REZ_STATUS) {
    delete argument;
    UnlinkAndFreeEntry(entry);
    --nWorkers;
    faos_Throw(REZ_STS_UX_THREAD_CREATE, "BlinkDrive");
  }
  return REZ_STS_SUCCESS;
}

void* FAB_WorkerRoutine(void* arg) {
  auto* argument = static_cast<WorkerArgument*>(arg);
  REZ_BLINK_MANAGER* manager = argument->manager;
  tag_Blinker_Control_Entry* entry = argument->entry;
  delete argument;
  REZAPI_CONTEXT* ctx = manager->pContext;

  uint32_t handle = REZ_INVALID_DEVICE_HANDLE;
  uint32_t slice = 0;
  uint32_t capacity = 0;
  try {
    underApiMutex(ctx, [&] {
      handle = SCSI_GetInternalID(ctx, &entry->device);
      slice = CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr);
      unsigned char reply[kCapacityReplySize] = {};
      if (SCSI_sendfib(ctx, handle, SCSI_GET_DEVICE_CAPACITY, reply, sizeof reply, 0) == REZ_STS_SUCCESS) {
        capacity = recordU32(reply, 0);
      }
    });
  } catch (...) {
    capacity = 0;
  }
  // Zero stands for a failed command, an exception or a reported capacity of 0. It must not reach
  // the loop, where capacity is the divisor.
  if (capacity == 0) {
    // Nothing can be read: the entry goes too, so the drive can blink later.
    endWorker(manager, entry);
    return nullptr;
  }

  // Mixing in the handle gives workers started in the same millisecond different read sequences.
  unsigned int seed = static_cast<unsigned int>(clockMonotonicMs()) ^ handle;
  unsigned char block[kBlockSize];
  for (;;) {
    for (uint32_t i = 0; i < BLINK_READS_PER_CYCLE; ++i) {
      // Sleeps outside the API mutex, so other callers get their turn between reads.
      faos_Sleep(BLINK_READ_PAUSE_MS);
      // The remainder keeps the block below capacity: 2500 with a capacity of 1000 reads block
      // 500.
      const uint32_t target = static_cast<uint32_t>(rand_r(&seed)) % capacity;
      try {
        underApiMutex(ctx, [&] { CT_ReadData(ctx, block, kBlockSize, slice, target); });
      } catch (...) {
        // A failed read does not end the cycle.
      }
    }
    FaosMutexLock lock(manager->hMutex);
    // Tested after a burst and before the decrement, so a count of 2 runs three bursts. The lock
    // keeps BlinkDrive from finding the entry while it is being freed.
    if (entry->cycles == 0) {
      manager->UnlinkAndFreeEntry(entry);
      --manager->nWorkers;
      return nullptr;
    }
    if (entry->cycles != BLINK_UNTIL_STOPPED) --entry->cycles;
  }
}

unsigned int RezBlinkLookupDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device) {
  REZ_STORAGE_DEVICE_INFO info;
  // Only the status matters here; the returned information is dropped.
  return RezGetStorageDeviceInfo(ctx->hAdapter, 0, device, &info);
}

STOR_NAMESPACE_END
