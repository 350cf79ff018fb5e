#pragma once
// The driver channel of one open controller: the descriptor of its device
// node, its name (also the key of its lock file), its SCSI host number and the
// three AIF receive slots with the mutex that guards them. Created by
// faos_OpenChannelToAdapter, owned by the context (pCommContext), destroyed by
// faos_CloseChannelToAdapter.

#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// One AIF receive slot (used by the AIF receive channel).
struct FAUX_AIF_CHANNEL {
  uint32_t aifNumber = 0;
  uint64_t ownerThread = ~0ULL;
  uint32_t bInUse = 0;
  uint64_t channelHandle = 0;
  uint32_t bAifInUse = 0;
  uint32_t bWaiting = 0;
  uint32_t bClosing = 0;
  void* hWakeSema = nullptr;
  void* hDoneSema = nullptr;
};

struct FAUX_COMM_CONTEXT {
  static constexpr int kAifSlots = 3;
  static constexpr int kNameSize = 20;

  // Creates the mutex "aif" and the slots, each with the next AIF number and
  // two new semaphores. A failure releases what was made and propagates.
  FAUX_COMM_CONTEXT();
  // Destroys both semaphores of every slot and the mutex.
  ~FAUX_COMM_CONTEXT();
  FAUX_COMM_CONTEXT(const FAUX_COMM_CONTEXT&) = delete;
  FAUX_COMM_CONTEXT& operator=(const FAUX_COMM_CONTEXT&) = delete;

  int32_t fd = 0;
  char mbAdapterName[kNameSize] = {};
  void* hAifMutex = nullptr;
  FAUX_AIF_CHANNEL aifSlot[kAifSlots];
  int32_t hostNumber = 0;
};

// The process-wide slot number counter: 0 .. 9999, then 0 again.
uint32_t fauxNextAifNumber();

STOR_NAMESPACE_END
