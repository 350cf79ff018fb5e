/*
 * Builds and tears down the per-controller channel record: one mutex, and a number and two
 * semaphores for each receive slot. Slot numbers come from one atomic counter shared by all
 * channels in the process.
 */
#include "rezapi/os/driver/FauxCommContext.h"

#include "rezapi/os/sync/FaosSync.h"

STOR_NAMESPACE_BEGIN

namespace {
std::atomic<uint32_t> nGlobalAIFCount{0};

void destroySlots(FAUX_AIF_CHANNEL* slots, int count) {
  for (int i = 0; i < count; ++i) {
    // Null handles are skipped, so this also works on slots the constructor had not reached when
    // it failed.
    if (slots[i].hWakeSema != nullptr) faos_DestroySemaphore(slots[i].hWakeSema);
    if (slots[i].hDoneSema != nullptr) faos_DestroySemaphore(slots[i].hDoneSema);
    slots[i].hWakeSema = nullptr;
    slots[i].hDoneSema = nullptr;
  }
}
}  // namespace

uint32_t fauxNextAifNumber() {
  uint32_t current = nGlobalAIFCount.load();
  // A failed exchange reloads current, so each caller takes a distinct step: 9998 is followed by
  // 9999, then 0.
  while (!nGlobalAIFCount.compare_exchange_weak(current, current >= 9999 ? 0 : current + 1)) {
  }
  return current;
}

FAUX_COMM_CONTEXT::FAUX_COMM_CONTEXT() {
  hAifMutex = faos_CreateMutex("aif");
  try {
    for (FAUX_AIF_CHANNEL& slot : aifSlot) {
      slot.aifNumber = fauxNextAifNumber();
      slot.hWakeSema = faos_CreateSemaphore();
      slot.hDoneSema = faos_CreateSemaphore();
    }
  } catch (...) {
    destroySlots(aifSlot, kAifSlots);
    faos_DestroyMutex(hAifMutex);
    throw;
  }
}

FAUX_COMM_CONTEXT::~FAUX_COMM_CONTEXT() {
  try {
    destroySlots(aifSlot, kAifSlots);
    if (hAifMutex != nullptr) faos_DestroyMutex(hAifMutex);
  } catch (...) {
    // A destructor reports nothing; the handles are gone either way.
  }
}

STOR_NAMESPACE_END
