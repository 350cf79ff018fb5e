#pragma once
// The host's part of splitting a mirror and of taking a snapshot: flush the
// host's buffers (or pause the container's I/O) around the controller's split
// or snapshot command.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum FAOS_SNAPSHOT_TYPE : int {
  FA_SPLIT_PRIMARY = 2,
  FA_SPLIT_SECONDARY = 3,
  FA_SNAPSHOT = 4,
  FA_SNAPSHOT_ALTERNATE = 5  // the controller's alternate snapshot kind
};

// The copy-on-write request: words 0-2 go to the snapshot command (word 0 the
// copy-on-write word, word 2 the hidden container that holds the target's
// storage); word 3 non-zero pauses the source's I/O instead of flushing it.
// The disk signature and drive letter serve plug-and-play hosts only.
struct FAOS_COW_INFO {
  uint32_t words[4];
  uint32_t diskSignature;
  uint8_t driveLetter;
};

// Kinds 2 and 3: sync twice, then split (primary or secondary). Kinds 4 and
// 5: flush (or pause) the source, snapshot, resume. Other kinds: 31. A status
// the controller commands throw is logged and thrown on.
void faos_TakeContainerSnapshot(REZAPI_CONTEXT* ctx, FAOS_SNAPSHOT_TYPE kind, const FAOS_COW_INFO* cow, int source,
                                int target);

STOR_NAMESPACE_END
