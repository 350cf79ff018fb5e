/*
 * Checks the kind and the request first, then takes one of two paths: a split after syncing the
 * file systems, or a snapshot issued while a SourceHold exists. The hold does its work in its
 * constructor and destructor, so the source is resumed and its handles are released even when
 * CT_MakeSnapshot throws.
 */
#include "rezapi/commands/containers/FauxSnapshot.h"

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtSnapshotCommands.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

void syncTwice() {
  osDriver().syncFileSystems();
  osDriver().syncFileSystems();
}

// The source's host handles, held (and its I/O paused) for one snapshot;
// resumed and released however the snapshot ends.
class SourceHold {
 public:
  SourceHold(REZAPI_CONTEXT* ctx, int source, bool pause) : ctx_(ctx), source_(source), paused_(pause) {
    faos_FillHandleArray(ctx_, source_);
    if (paused_) {
      faos_PauseContainerIO(ctx_, source_);
      return;
    }
    faos_FlushDataOnContainer(ctx_, source_);
    faos_FlushDataOnContainer(ctx_, source_);
  }
  // Undoes the constructor in reverse: I/O resumes before the handles are freed. A source that was
  // only flushed has nothing to resume.
  ~SourceHold() {
    if (paused_) faos_ResumeContainerIO(ctx_, source_);
    faos_FreeHandleArray(ctx_);
  }
  SourceHold(const SourceHold&) = delete;
  SourceHold& operator=(const SourceHold&) = delete;

 private:
  REZAPI_CONTEXT* ctx_;
  int source_;
  bool paused_;
};

void snapshot(REZAPI_CONTEXT* ctx, FAOS_SNAPSHOT_TYPE kind, const FAOS_COW_INFO* cow, int source, int target) {
  // Declared before the command so that it outlives it. The words below are passed in the order 2,
  // 1, 0.
  SourceHold hold(ctx, source, cow->words[3] != 0);
  CT_MakeSnapshot(ctx, static_cast<uint32_t>(source), static_cast<uint32_t>(target), cow->words[2], cow->words[1],
                  cow->words[0], 0, kind == FA_SNAPSHOT_ALTERNATE ? 1 : 0);
}

}  // namespace

void faos_TakeContainerSnapshot(REZAPI_CONTEXT* ctx, FAOS_SNAPSHOT_TYPE kind, const FAOS_COW_INFO* cow, int source,
                                int target) {
  const bool split = kind == FA_SPLIT_PRIMARY || kind == FA_SPLIT_SECONDARY;
  const bool snap = kind == FA_SNAPSHOT || kind == FA_SNAPSHOT_ALTERNATE;
  if (!split && !snap) faos_Throw(REZ_STS_NOT_SUPPORTED, "faos_TakeContainerSnapshot");
  // Splits never read cow, so null is refused only for snapshots. This throw and the one above lie
  // outside the try and are not logged.
  if (snap && cow == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "faos_TakeContainerSnapshot");
  try {
    if (split) {
      syncTwice();
      if (kind == FA_SPLIT_PRIMARY) {
        CT_Split(ctx, static_cast<uint32_t>(source), static_cast<uint32_t>(target));
      } else {
        CT_SplitTwo(ctx, static_cast<uint32_t>(source), static_cast<uint32_t>(target));
      }
      return;
    }
    snapshot(ctx, kind, cow, source, target);
  } catch (REZ_STATUS status) {
    RezUxDbgFilePrintf(FAUX_DEBUG, 1, "-- faux_snapshot: throw=%d\n", static_cast<int>(status));
    throw;
  }
}

STOR_NAMESPACE_END
