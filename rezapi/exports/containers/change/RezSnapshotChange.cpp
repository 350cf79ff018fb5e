// Taking a snapshot and removing it. A creation moves the target's storage to
// a free hidden container number and takes the snapshot at the target's
// number; a removal moves the storage back.

#include <string.h>

#include <algorithm>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FaosOtherOs.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/commands/containers/FauxSnapshot.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/containers/change/RezContainerHookRecords.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/containers/change/RezDeletePhantomContainer.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "rezapi/os/trace/RezThrow.h"

// Both changes follow one order: check the containers, prepare the host for losing a disk, change
// the controller, complete the host's removal and have the partition table read again. HostRemoval
// carries the host's record from the preparation to the completion, and its outstanding flag tells
// the catch handler whether the host side still needs attention. A REZ_STATUS thrown inside the
// try blocks becomes the return value, while one thrown by the checks before them passes on to the
// caller. A removal first resolves the numbers of the related containers, and its later steps work
// from those.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t OPTIONS_SNAPSHOTS = 1u << 0;
// Writable, no task, host-visible, not a snapshot, unlocked.
constexpr uint64_t kSnapshotPartyChecks = 0x40004450ull;

// A snapshot's related containers, at these bytes of its controller record.
constexpr size_t kRelatedOriginal = 540;
constexpr size_t kRelatedHidden = 544;
constexpr size_t kRelatedReadWrite = 548;
constexpr size_t kRelatedReadOnly = 552;
// The two flags are single bytes, unlike the 32-bit container numbers before them.
constexpr size_t kFirstSnapshotFlag = 557;
constexpr size_t kSecondSnapshotFlag = 558;
constexpr size_t kRecordState = 12;
constexpr uint32_t kHiddenReleased = 0x40000;
// Information type of a read-write snapshot.
constexpr uint32_t kReadWriteSnapshotType = 5;

// Fifty polls 20 ms apart give the original about one second to become unlocked.
constexpr int kOriginalWaits = 50;
constexpr unsigned kOriginalWaitMs = 20;

// One removal record of the host, released when it goes.
class HostRemoval {
 public:
  ~HostRemoval() { release(); }
  // Hands out the address for a new record and frees the old one first, so a second preparation
  // does not leak the first. Don't call it while the current record is still needed.
  FAOS_CTR_REMOVE_BASE** slot() {
    release();
    return &record_;
  }
  FAOS_CTR_REMOVE_BASE* record() const { return record_; }
  bool outstanding() const { return outstanding_; }
  // Kept apart from the record, because holding a record does not by itself mean that a removal
  // awaits completion.
  void setOutstanding(bool v) { outstanding_ = v; }
  // The pointer is cleared after the free, so the destructor can follow an earlier release without
  // freeing twice.
  void release() {
    if (record_ != nullptr) faos_FreeCtrRemoveRecord(record_);
    record_ = nullptr;
  }

 private:
  FAOS_CTR_REMOVE_BASE* record_ = nullptr;
  bool outstanding_ = false;
};

// Only the answer matters here; the record and type that were read are dropped.
bool containerExists(REZAPI_CONTEXT* ctx, uint32_t number) {
  cttype record;
  unsigned int type = 0;
  return CT_GetContainer(ctx, number, &record, &type) != 0;
}

}  // namespace

unsigned int rezCreateSnapshot(REZAPI_CONTEXT* ctx, unsigned int operation, const tag_REZ_CONTAINER& source,
                               const tag_REZ_CONTAINER& target, REZ_SNAPSHOT_CREATED* result) {
  if ((ctx->generalInfo.supportedOptions() & OPTIONS_SNAPSHOTS) == 0) return REZ_STS_SNAPSHOT_NOT_SUPPORTED;
  PCK_ContainerIs(ctx, source.container, PCK_HOST_DISK_CHECKS, REZ_THROW);
  PCK_ContainerIs(ctx, target.container, PCK_HOST_DISK_CHECKS, REZ_THROW);
  if (source.serialWord1 != target.serialWord1) return REZ_STS_SNAPSHOT_OTHER_DISKSET;
  PCK_ContainerIs(ctx, source.container, kSnapshotPartyChecks, REZ_THROW);
  PCK_ContainerIs(ctx, target.container, kSnapshotPartyChecks, REZ_THROW);
  const uint32_t limit = faux_HostContainerLimit(ctx);
  // A free number below the host's limit would not be hidden: with a limit of 24, 23 is refused
  // and 24 accepted. Asked before the host is touched, so this refusal needs no undoing.
  if (CT_GetNextFreeContainer(ctx, 1, 1) < limit) return REZ_STS_NO_HIDDEN_CONTAINER;

  FAOS_COW_INFO cow{};
  // The comparisons joined by || form the whole condition of the ?: here and in the next line.
  // Operation 7 sets both words, 1 only word 0, 6 only word 3, and 0 and 8 neither.
  cow.words[0] = operation == REZ_SO_CREATE_COW || operation == REZ_SO_CREATE_COW_PAUSED ? 1 : 0;
  cow.words[3] = operation == REZ_SO_CREATE_PAUSED || operation == REZ_SO_CREATE_COW_PAUSED ? 1 : 0;

  const int targetNumber = static_cast<int>(target.container);
  HostRemoval removal;
  bool moved = false;
  uint32_t hidden = 0;
  try {
    throwUnlessSuccess(RezPrepareCtrForRemoval(ctx, targetNumber, 0, 0, removal.slot()), "RezPrepareCtrForRemoval");
    // From here until the completion, a failure must deal with the host's side as well.
    removal.setOutstanding(true);
    // The number is fetched anew after the host's preparation; the snapshot request and the move
    // must both use this same value.
    hidden = CT_GetNextFreeContainer(ctx, 1, 1);
    cow.words[2] = hidden;
    CT_MoveContainer(ctx, target.container, hidden);
    // Set only once the move has returned, so the handler moves back only storage that really left
    // the target's number.
    moved = true;
    const FAOS_SNAPSHOT_TYPE kind = operation == REZ_SO_CREATE_ALTERNATE ? FA_SNAPSHOT_ALTERNATE : FA_SNAPSHOT;
    // Has to follow the move: the snapshot takes the target's number, which the move has just
    // vacated.
    faos_TakeContainerSnapshot(ctx, kind, &cow, static_cast<int>(source.container), targetNumber);
    // The target's old disk goes for good: the snapshot now answers at its
    // number, and the host reads it afresh.
    throwUnlessSuccess(RezCtrRemovalComplete(ctx, targetNumber, 0, removal.record()), "RezCtrRemovalComplete");
    removal.setOutstanding(false);
    faos_ReReadPartitionTable(ctx, targetNumber);
  } catch (REZ_STATUS status) {
    unsigned int returned = status;
    if (moved) {
      // A failure to move the storage back is swallowed, so that the host's side is still handled
      // below and the first error stays the one reported.
      try {
        CT_MoveContainer(ctx, hidden, target.container);
      } catch (REZ_STATUS) {
      }
    }
    if (removal.outstanding()) {
      // slot() frees the first record before this second preparation fills in a new one. If this
      // call fails, its status replaces the original error.
      const unsigned int prepared = RezPrepareCtrForRemoval(ctx, targetNumber, 1, 1, removal.slot());
      if (prepared != REZ_STS_SUCCESS) returned = prepared;
    }
    return returned;
  }

  if (result != nullptr) {
    cttype record;
    unsigned int type = 0;
    memset(&record, 0, sizeof record);
    // Read again after the snapshot, since the related numbers come from the source's record as it
    // now stands.
    CT_GetContainer(ctx, source.container, &record, &type);
    PopulateContainerContents(&result->first, ctx, recordU32(record.bytes, kRelatedOriginal));
    PopulateContainerContents(&result->second, ctx, recordU32(record.bytes, kRelatedHidden));
  }
  return REZ_STS_SUCCESS;
}

namespace {

// Container numbers and flags that steer a removal. The flags are filled only from the
// controller's record; the other path leaves them 0, which rezRemoveSnapshot takes as a permanent
// host removal followed by clearing the file system.
struct SnapshotFamily {
  uint32_t original = 0;
  uint32_t hidden = 0;
  uint32_t readWrite = 0;
  uint32_t readOnly = 0;
  uint8_t firstFlag = 0;
  uint8_t secondFlag = 0;
};

// The family from the source's controller record, else from its container
// information (the controller no longer configures it).
SnapshotFamily findFamily(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& source) {
  SnapshotFamily family;
  cttype record;
  unsigned int type = 0;
  memset(&record, 0, sizeof record);
  if (CT_GetContainer(ctx, source.container, &record, &type) != 0) {
    family.original = recordU32(record.bytes, kRelatedOriginal);
    family.hidden = recordU32(record.bytes, kRelatedHidden);
    family.readWrite = recordU32(record.bytes, kRelatedReadWrite);
    family.readOnly = recordU32(record.bytes, kRelatedReadOnly);
    family.firstFlag = record.bytes[kFirstSnapshotFlag];
    family.secondFlag = record.bytes[kSecondSnapshotFlag];
    return family;
  }
  // Room for the two related entries even when the controller names no
  // container limit.
  const size_t size = std::max<size_t>(static_cast<size_t>(ctx->generalInfo.maxContainerLimit()) * CI_MEMBER_SIZE +
                                           CI_MIN_SIZE,
                                       CI_MIN_SIZE + 2 * CI_MEMBER_SIZE);
  std::vector<unsigned char> info(size, 0);
  // The information comes from an export that returns its status, so a failure is turned into a
  // throw here; rezRemoveSnapshot calls this outside its try block.
  throwUnlessSuccess(RezGetContainerInfo2(ctx->hAdapter, 0, &source,
                                          reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data()),
                                          static_cast<unsigned int>(size)),
                     "RezGetContainerInfo2");
  const uint32_t first = recordU32(info.data(), CI_MEMBERS);
  const uint32_t second = recordU32(info.data(), CI_MEMBERS + CI_MEMBER_SIZE);
  const uint32_t partner = recordU32(info.data(), CI_SNAPSHOT_SOURCE);
  // The two members come in opposite order for the two kinds. With members 70 and 3, a read-write
  // source has original 70 and hidden 3, while any other source has hidden 70 and original 3. The
  // partner is the other snapshot of the pair.
  if (recordU32(info.data(), CI_TYPE) == kReadWriteSnapshotType) {
    family.readWrite = source.container;
    family.original = first;
    family.readOnly = partner;
    family.hidden = second;
  } else {
    family.readOnly = source.container;
    family.hidden = first;
    family.readWrite = partner;
    family.original = second;
  }
  return family;
}

void waitForOriginal(REZAPI_CONTEXT* ctx, uint32_t original) {
  for (int attempt = 0; attempt < kOriginalWaits; ++attempt) {
    if (PCK_ContainerIsRet(ctx, original, PCK_UNLOCKED, nullptr) == REZ_STS_SUCCESS) return;
    faos_Sleep(kOriginalWaitMs);
  }
  // The last check runs in throwing mode, so a container that stayed locked ends the removal with
  // the check's own status.
  PCK_ContainerIs(ctx, original, PCK_UNLOCKED, REZ_THROW);
}

void announceRemoved(REZAPI_CONTEXT* ctx, uint32_t original) {
  SendContainerEvent(ctx, REZ_EVENT_CONTAINER_DELETED, original);
  SignalWatchDog();
}

}  // namespace

unsigned int rezRemoveSnapshot(REZAPI_CONTEXT* ctx, unsigned int operation, const tag_REZ_CONTAINER& source) {
  const bool forced = operation == REZ_SO_REMOVE_FORCED;
  bool isSnapshot = false;
  // A zero answer skips the snapshot checks and leaves isSnapshot false; the removal then goes
  // through the partner. Forcing drops only the check for a running task.
  if (PCK_ContainerIs(ctx, source.container, PCK_ABSENT, REZ_ANSWER) != 0) {
    PCK_ContainerIs(ctx, source.container, PCK_SNAPSHOT, REZ_THROW);
    if (!forced) PCK_ContainerIs(ctx, source.container, PCK_NO_TASK, REZ_THROW);
    isSnapshot = true;
  }
  const SnapshotFamily family = findFamily(ctx, source);
  // Asked once, before the snapshot is removed. The later steps depend on this earlier answer,
  // because the removal and the move change what is found at that number.
  const bool readOnlyExists = containerExists(ctx, family.readOnly);
  cttype hiddenRecord;
  unsigned int type = 0;
  memset(&hiddenRecord, 0, sizeof hiddenRecord);
  const bool hiddenFound = CT_GetContainer(ctx, family.hidden, &hiddenRecord, &type) != 0;

  HostRemoval removal;
  const int readOnly = static_cast<int>(family.readOnly);
  try {
    waitForOriginal(ctx, family.original);
    // True when the hidden container was not found, is in state 0x40000, or the first flag is set.
    // Only in the remaining case must it be unlocked before going on.
    const bool keepHidden =
        !(hiddenFound && recordU32(hiddenRecord.bytes, kRecordState) != kHiddenReleased && family.firstFlag == 0);
    if (!keepHidden) PCK_ContainerIs(ctx, family.hidden, PCK_UNLOCKED, REZ_THROW);

    bool hostRemovalDone = true;
    if (readOnlyExists) {
      // A second flag of 0 makes the host's removal permanent; a set flag also lets the completion
      // below accept a drive letter in use.
      const int permanent = family.secondFlag == 0 ? 1 : 0;
      unsigned int status = RezPrepareCtrForRemoval(ctx, readOnly, permanent, 0, removal.slot());
      // A forced removal tries again with other arguments. If that fails too and keepHidden holds,
      // the work goes on without the host's part; otherwise the second failure is thrown.
      if (status != REZ_STS_SUCCESS && forced) {
        status = RezPrepareCtrForRemoval(ctx, readOnly, 0, 1, removal.slot());
        if (status != REZ_STS_SUCCESS && keepHidden) {
          hostRemovalDone = false;
          status = REZ_STS_SUCCESS;
        }
      }
      throwUnlessSuccess(status, "RezPrepareCtrForRemoval");
      // Stays false when the host's part was given up, so neither the completion nor the handler
      // acts on a removal that was never prepared.
      removal.setOutstanding(hostRemovalDone);
    }

    if (isSnapshot) {
      CT_RemoveSnapshot(ctx, source.container);
    } else {
      // The source is gone, so the other half of the pair is removed if it exists: with read-only
      // 5 and read-write 6, source 5 leads to 6.
      const uint32_t partner = source.container == family.readOnly ? family.readWrite : family.readOnly;
      if (containerExists(ctx, partner)) CT_RemoveSnapshot(ctx, partner);
    }

    // Comes after the snapshot's removal, which has to free the read-only number before the hidden
    // storage can take it. The hidden container is looked up afresh here, not taken from
    // hiddenFound.
    if (readOnlyExists && containerExists(ctx, family.hidden)) {
      CT_MoveContainer(ctx, family.hidden, family.readOnly);
    } else {
      const bool hiddenDeleted = deletePhantomContainerPartitions(ctx->hAdapter, family.hidden) == REZ_STS_SUCCESS;
      const bool originalDeleted =
          deletePhantomContainerPartitions(ctx->hAdapter, family.original) == REZ_STS_SUCCESS;
      // Both calls run whether or not the deletions succeeded, and before any event is sent.
      CT_ReConfig(ctx, 1);
      CT_UpdateCache(ctx);
      if (hiddenDeleted) announceRemoved(ctx, family.original);
      if (originalDeleted) announceRemoved(ctx, family.original);
    }
    // The storage back at the snapshot's number still carries the snapshot's
    // file system; the host must not mount it as the target's.
    if (family.secondFlag == 0 && hiddenFound && readOnlyExists) CT_ClearFileSystem(ctx, readOnly, 1);

    if (readOnlyExists && hostRemovalDone) {
      // The snapshot's disk goes for good; its storage is back at its number
      // and the host reads it afresh below.
      const unsigned int status = RezCtrRemovalComplete(ctx, readOnly, 0, removal.record());
      if (status != REZ_STS_SUCCESS && !(status == REZ_STS_DRIVE_LETTER_IN_USE && family.secondFlag != 0)) {
        faos_Throw(status, "RezCtrRemovalComplete");
      }
      removal.setOutstanding(false);
    }
    // Done even when the host's removal was given up, since the storage behind the number has
    // changed all the same.
    if (readOnlyExists) faos_ReReadPartitionTable(ctx, readOnly);
  } catch (REZ_STATUS status) {
    unsigned int returned = status;
    if (removal.outstanding()) {
      // Reached with a removal still open; the preparation is repeated with a fresh record, and
      // its own failure takes precedence over the first error.
      const unsigned int prepared = RezPrepareCtrForRemoval(ctx, readOnly, 0, 1, removal.slot());
      if (prepared != REZ_STS_SUCCESS) returned = prepared;
    }
    return returned;
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
