/*
 * Deletes one container, whether it is still configured, known only as missing, or an offline
 * logical device. The information record read at the start drives the rest: it decides which
 * checks apply, whether the deletion is forced, and whether the container itself or its associated
 * container is the target. The host's disk removals are prepared in the caller's hook records
 * before the container is destroyed and completed afterwards. A missing container has its
 * partition entries zeroed, or failing that, the dead partitions on its members cleared. Refusals
 * arrive either as a returned status or as a thrown one.
 */
#include "rezapi/exports/containers/change/RezContainerDeletion.h"

#include <string.h>

#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FaosOtherOs.h"
#include "rezapi/os/host/FauxMountTable.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/containers/change/RezContainerHookRecords.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezDeletePhantomContainer.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kHostDiskManagerChecks = 0xd00800000ull;
constexpr uint64_t kDeletableChecks = 0x40080040ull;

// The controller deletes dead partitions by segment lists.
constexpr uint32_t OPTIONS3_SEGMENT_DELETION = 1u << 3;
// Hosts whose plug-and-play manager removes disks itself.
// From this firmware generation on, containers are destroyed by uid.
constexpr uint32_t kDestroyByUidGeneration = 3;
constexpr uint32_t kPassThroughInfoType = 21;

// A snapshot's partner in its controller record, and the flag saying the
// partner was already released.
constexpr size_t kReadWritePartner = 548;
// Read from a read-write snapshot's record, while kReadWritePartner is read from a read-only
// one's.
constexpr size_t kReadOnlyPartner = 552;
constexpr size_t kPartnerReleased = 557;

// A member drive whose partition state is this carries the controller's
// partitions.
constexpr uint32_t kDriveWithPartitions = 1;

constexpr uint32_t kOfflineNumber = 20;  // containerNum in an offline record

// An unknown usage counts as data, because data cannot be ruled out. REZ_CU_NONE and
// REZ_CU_NOT_AVAILABLE do not.
bool heldForDataByUsage(uint32_t usage) {
  return usage == REZ_CU_UNKNOWN || usage == REZ_CU_NTFS || usage == REZ_CU_FAT || usage == REZ_CU_HPFS ||
         usage == REZ_CU_NETWARE || usage == REZ_CU_UX_OPEN;
}

// A container information record sized for the controller's largest member
// count.
std::vector<unsigned char> infoBuffer(REZAPI_CONTEXT* ctx) {
  try {
    return std::vector<unsigned char>(CI_MIN_SIZE + static_cast<size_t>(ctx->generalInfo.maxContainerLimit()) *
                                                        CI_MEMBER_SIZE,
                                      0);
  } catch (const std::bad_alloc&) {
    faos_Throw(91, "RezContainer");
  }
  return {};
}

unsigned int readInfo(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& id, std::vector<unsigned char>& info) {
  // Buffers are reused between reads, so the previous container's bytes are wiped before the next
  // one is read.
  std::fill(info.begin(), info.end(), 0);
  return RezGetContainerInfo2(ctx->hAdapter, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(info.data()),
                              static_cast<unsigned int>(info.size()));
}

// The count comes from the record and is capped to the entries the buffer can hold, so loops over
// CI_Member stay inside it: a count of 20 with room for 16 gives 16.
uint32_t memberCount(const std::vector<unsigned char>& info) {
  const uint32_t count = recordU32(info.data(), CI_MEMBER_COUNT);
  const uint32_t room = CI_MemberRoom(info.size());
  return count < room ? count : room;
}

// Holds the state of a single deletion. run() fills info_ and settles target_ and the flags before
// the helpers use them, so the helpers depend on being called from there.
class ContainerDeletion {
 public:
  ContainerDeletion(REZAPI_CONTEXT* ctx, ContainerHookRecords& records, const tag_REZ_CONTAINER& id,
                    REZ_CONTAINER_OPERATION operation)
      : ctx_(ctx), records_(records), id_(id), operation_(operation), info_(infoBuffer(ctx)) {}

  unsigned int run() {
    throwUnlessSuccess(readInfo(ctx_, id_, info_), "RezGetContainerInfo2");
    const uint32_t usage = u32(CI_USAGE);
    const bool missing = u32(CI_MISSING) != 0;
    // The extra zero byte ends the name even when it fills the whole field.
    char hostName[CI_SPECIAL_FILE_SIZE + 1] = {};
    memcpy(hostName, info_.data() + CI_SPECIAL_FILE, CI_SPECIAL_FILE_SIZE);
    // Noted before anything is removed. It decides at the end whether the host's removal may be
    // completed.
    mounted_ = faos_ContainerIsMounted(hostName) != 0;

    force_ = operation_ == REZ_CO_DELETE_UNCONDITIONAL;
    if (!force_ && !missing) hostDiskManagerChecks();

    const uint32_t associated = u32(CI_ASSOCIATED);
    bool decideTarget = true;
    // An unused, missing container is deleted as if forced, and skips the membership and deletable
    // checks.
    if ((usage == REZ_CU_NONE || usage == REZ_CU_NOT_AVAILABLE) && missing) {
      force_ = true;
    } else {
      // This check applies to unconditional deletions too; only the ones below are waived by
      // force.
      check(PCK_NOT_MEMBER);
      if (!force_) {
        check(kDeletableChecks);
        if (associated != CI_NONE && associated != id_.container) {
          faos_Throw(REZ_STS_HIDDEN_RECONFIGURE_CONTAINER, "RezContainer");
        }
        if (associated == CI_NONE) decideTarget = false;
      }
    }
    // The caller's uid may be 0 (a deletion by number); the record carries
    // the controller's uid, which the partition scan and the destroy by uid
    // compare against.
    target_ = tag_REZ_CONTAINER{id_.container, u32(CI_UID), id_.serialWord1};
    // Deletion moves to the associated container. If container 3 is associated with 7, an unforced
    // request was refused above, while a forced one now deletes 7 by its own uid. A container
    // associated with itself keeps its number but takes the associated uid.
    if (decideTarget && associated != CI_NONE && !missing) {
      target_ = tag_REZ_CONTAINER{associated, u32(CI_ASSOCIATED_UID), id_.serialWord1};
      confirmed_ = true;
    }

    // Tested before tasks are ended or removals prepared, so this refusal leaves both alone.
    if ((operation_ == REZ_CO_DELETE_IF_NO_DATA || operation_ == REZ_CO_DELETE_IF_NO_DATA2) &&
        heldForDataByUsage(usage)) {
      return REZ_STS_CONTAINER_HAS_DATA;
    }
    // The number comes from the record that was read, so the tasks ended are those of the
    // requested container, even when target_ is its associated one.
    if (force_ && !missing) EndAllApiTasksOnContainer(ctx_, u32(CI_NUMBER), 1);

    // The order matters: a configured container is never treated as missing, and offline devices
    // are searched last. An offline device keeps phantom_ false, so it takes the destroy command
    // below, but no host removal is prepared for it. A confirmed target counts as missing without
    // asking CT_PhantomOrRealExists.
    if (isConfigured(target_.container)) {
      prepareConfigured();
      phantom_ = false;
    } else if (confirmed_ || CT_PhantomOrRealExists(ctx_, target_.container, 1, target_.uid) != 0) {
      prepareMissing();
      phantom_ = true;
    } else if (isOfflineLogicalDevice(target_.container)) {
      phantom_ = false;
    } else {
      return REZ_STS_NO_CONTAINER;
    }

    if (usage != REZ_CU_NONE && usage != REZ_CU_NOT_AVAILABLE && usage != REZ_CU_UNKNOWN) {
      try {
        // Has to come before the destroy, while the target still exists under its number.
        CT_ClearFileSystem(ctx_, target_.container, 0);
      } catch (REZ_STATUS) {
        // The container goes anyway; a file system that could not be
        // cleared goes with it.
      }
    }

    // The && keeps partition entries untouched unless the target is missing. Once an entry has
    // been zeroed, neither the destroy command nor the dead partition clearing runs.
    const bool entriesZeroed = phantom_ && zeroPartitionEntries();
    if (!entriesZeroed) {
      const bool byUid = destroysByUid();
      if (!phantom_) {
        // Destroying by number first makes sure the controller still knows that number. Destroying
        // by uid skips this test.
        if (!byUid && CT_CheckConflicts(ctx_, target_.container) == 0) return REZ_STS_SOURCE_CONTAINERS_INVALID;
        // The first argument is a uid or a number, and the last flag says which, so both must
        // follow byUid.
        CT_DestroyContainer(ctx_, byUid ? target_.uid : target_.container, force_ ? 1 : 0, byUid ? 1 : 0);
      } else {
        clearDeadPartitions();
      }
    }
    // Only the missing path reports the deletion and signals the watchdog from here.
    if (phantom_) {
      SendContainerEvent(ctx_, REZ_EVENT_CONTAINER_DELETED, target_.container);
      SignalWatchDog();
    }

    if (records_.removalOutstanding(ContainerRemoval::Partner)) records_.completeRemoval(ContainerRemoval::Partner);
    // For a mounted container the removal stays outstanding in records_ instead of being completed
    // here.
    if (records_.removalOutstanding(ContainerRemoval::Deletion) && !mounted_) {
      try {
        records_.completeRemoval(ContainerRemoval::Deletion);
      } catch (REZ_STATUS) {
        // The container is gone; what the host made of its disk is not
        // the deletion's result.
      }
    }
    return REZ_STS_SUCCESS;
  }

 private:
  uint32_t u32(size_t offset) const { return recordU32(info_.data(), offset); }
  void check(uint64_t mask) { PCK_ContainerIs(ctx_, id_.container, mask, REZ_THROW); }
  // Asks whether the container is absent; a non-zero answer means that check failed, so the
  // container is configured.
  bool isConfigured(uint32_t number) { return PCK_ContainerIs(ctx_, number, PCK_ABSENT, REZ_ANSWER) != 0; }

  void hostDiskManagerChecks() {
    unsigned int faultTolerant = 0;
    throwUnlessSuccess(RezNTCheckFTDiskOnContainer(ctx_->hAdapter, &id_, &faultTolerant),
                       "RezNTCheckFTDiskOnContainer");
    if (faultTolerant != 0) faos_Throw(REZ_STS_CONTAINER_IS_FT_DISK, "RezContainer");
    check(kHostDiskManagerChecks);
  }

  // The host's removal of the disk, prepared; a drive number the host does
  // not know counts as prepared.
  void prepareRemoval(ContainerRemoval which, uint32_t number) {
    const unsigned int status = records_.prepareRemovalAnswer(which, 1, force_ ? 1 : 0, number);
    if (status != REZ_STS_SUCCESS && status != REZ_STS_REMOVAL_DRIVE_INVALID) {
      faos_Throw(status, "RezPrepareCtrForRemoval");
    }
  }

  void prepareConfigured() {
    cttype record;
    unsigned int type = 0;
    // CT_GetContainer's answer is not checked, so the record and type start at zero rather than
    // holding stray stack contents.
    memset(&record, 0, sizeof record);
    CT_GetContainer(ctx_, target_.container, &record, &type);
    const unsigned int removal = force_ ? REZ_SO_REMOVE_FORCED : REZ_SO_REMOVE;
    const bool partnerHeld = record.bytes[kPartnerReleased] == 0;
    unsigned char output[64] = {};
    if (type == FW_SNAPSHOT_RW && partnerHeld) {
      // RezSnapshot takes the read-write container first and the read-only one second. Here the
      // read-write one is being deleted, so no second is passed, and the host disk of its
      // read-only partner is prepared for removal as well.
      throwUnlessSuccess(RezSnapshot(ctx_->hAdapter, removal, &id_, nullptr, output, 0), "RezSnapshot");
      prepareRemoval(ContainerRemoval::Partner, recordU32(record.bytes, kReadOnlyPartner));
    } else if (type == FW_SNAPSHOT_RO && partnerHeld) {
      // Here the read-only snapshot is being deleted, so its partner from the record goes first
      // and id_ second. The partner's uid is not looked up and is passed as 0.
      const tag_REZ_CONTAINER partner{recordU32(record.bytes, kReadWritePartner), 0, id_.serialWord1};
      throwUnlessSuccess(RezSnapshot(ctx_->hAdapter, removal, &partner, &id_, output, 0), "RezSnapshot");
    }
    // A container being zeroed keeps its host disk until the zero ends.
    if (PCK_ContainerIs(ctx_, target_.container, PCK_NOT_ZEROING, REZ_ANSWER) == 0) {
      prepareRemoval(ContainerRemoval::Deletion, target_.container);
    }
  }

  void prepareMissing() {
    const REZ_GENERAL_INFO2& gi = ctx_->generalInfo;
    // A non-zero override wins over the reported host type.
    const uint32_t os = gi.osTypeOverride() != 0 ? gi.osTypeOverride() : gi.osType();
    if (os == REZ_OS_PLUG_AND_PLAY_HOST) return;
    // A host that cannot prepare the removal of a missing container's disk
    // has no disk of it to lose: the deletion goes on without a record.
    const unsigned int status = records_.prepareRemovalAnswer(ContainerRemoval::Deletion, 1, force_ ? 1 : 0,
                                                              target_.container);
    if (status != REZ_STS_SUCCESS && status != REZ_STS_REMOVAL_DRIVE_INVALID) {
      records_.forgetRemoval(ContainerRemoval::Deletion);
    }
  }

  bool isOfflineLogicalDevice(uint32_t number) {
    // Without the option or the offline records the answer is false, and run() then ends with
    // REZ_STS_NO_CONTAINER.
    if ((ctx_->generalInfo.supportedOptions2() & OPTIONS2_LOGICAL_DEVICES) == 0) return false;
    if (ctx_->pOfflineInfo == nullptr) return false;
    const uint32_t count = CT_OfflineCount(ctx_);
    for (uint32_t i = 0; i < count; ++i) {
      if (recordU32(CT_OfflineInfo(ctx_, i), kOfflineNumber) == number) return true;
    }
    return false;
  }

  // Gives 0 when no uid can be derived, so such a partition cannot match a target whose uid is
  // non-zero.
  uint32_t derivedUid(const Partition& p) {
    uint32_t uid = 0;
    if (CT_GetContainerUIDFromPartition(ctx_, &p, &uid, 2) != REZ_STS_SUCCESS) return 0;
    return uid;
  }

  // Removes the container from the partition entries that name it; true
  // when at least one entry was zeroed.
  bool zeroPartitionEntries() {
    // The cache is dropped and read again before it is locked, so that the scan works on current
    // partitions.
    CT_InvalidateCache(ctx_);
    CT_UpdateCache(ctx_);
    REZ_PARTITION_CACHE& cache = *CT_PartitionCacheOf(ctx_);
    CMutexHold hold(cache.mutex);
    bool flagged = false;
    // The first pass only looks for one entry with flag bit 0 set that yields the target's uid.
    // Without such an entry nothing is zeroed, and run() falls back to clearDeadPartitions().
    for (uint32_t i = 0; i < cache.count && !flagged; ++i) {
      const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
      if (e.kind() == PCE_FREE) continue;
      flagged = (e.partition.Flags() & 1u) != 0 && derivedUid(e.partition) == target_.uid;
    }
    bool zeroed = false;
    if (flagged) {
      const bool shared = u32(CI_SHARED_PARTITIONS) != 0;
      // The second pass does not ask for the flag: once one flagged entry was found, the target's
      // other entries go too, except free ones and those of kind PCE_ON_CONTAINER.
      for (uint32_t i = 0; i < cache.count; ++i) {
        const REZ_PARTITION_CACHE_ELEMENT& e = cache.elements[i];
        const Partition& p = e.partition;
        if (e.kind() == PCE_FREE || e.kind() == PCE_ON_CONTAINER) continue;
        if (derivedUid(p) != target_.uid) continue;
        // On shared partitions a matching uid is not enough; the entry must also name the target's
        // number. For target 5, an entry with primary 2 and secondary 5 belongs if its secondary
        // type is non-zero; with type 0 the secondary number is ignored.
        const bool belongs = !shared || p.PrimaryContainer() == target_.container ||
                             (p.SecondaryType() != 0 && p.SecondaryContainer() == target_.container);
        if (!belongs) continue;
        CT_PartitionEntryZero(ctx_, p.Index());
        zeroed = true;
      }
    }
    // Runs even when nothing was zeroed. The cache is dropped after the reconfiguration so that
    // later readers do not use entries from before it.
    CT_ReConfig(ctx_, 1);
    CT_InvalidateCache(ctx_);
    return zeroed;
  }

  bool destroysByUid() const {
    // The generation is the top byte of the revision: 0x03010000 gives 3 and is destroyed by uid,
    // 0x02ff0000 gives 2 and is destroyed by number. Type kPassThroughInfoType goes by number on
    // every generation.
    const uint32_t generation = static_cast<uint32_t>(ctx_->generalInfo.firmwareRevision()) >> 24;
    return generation >= kDestroyByUidGeneration && u32(CI_TYPE) != kPassThroughInfoType;
  }

  // The dead partitions the missing container left on its member drives.
  void clearDeadPartitions() {
    std::vector<unsigned char> second = infoBuffer(ctx_);
    const std::vector<unsigned char>* source = &info_;
    const uint32_t type = u32(CI_TYPE);
    if (type == FW_SNAPSHOT_RW || type == FW_SNAPSHOT_RO) {
      // A snapshot's first member is itself a container, with its number at 0 and uid at 4. The
      // drives to clear are found through that container's record, not the snapshot's.
      const unsigned char* first = CI_Member(info_.data(), 0);
      const tag_REZ_CONTAINER member{recordU32(first, 0), recordU32(first, 4), id_.serialWord1};
      const unsigned int status = readInfo(ctx_, member, second);
      // When the member container is gone as well, its leftover partitions are deleted by number.
      // The status is still a failure, so the test below then reconfigures and returns.
      if (status == REZ_STS_NO_CONTAINER) {
        deletePhantomContainerPartitions(ctx_->hAdapter, member.container);
        CT_ReConfig(ctx_, 1);
        CT_InvalidateCache(ctx_);
        CT_UpdateCache(ctx_);
      }
      if (status != REZ_STS_SUCCESS) return reconfigure();
      source = &second;
    }
    // No device members means the members are containers, and the drives are found one level
    // further down.
    if (recordU32(source->data(), CI_DEVICE_MEMBERS) == 0) {
      clearMemberContainers(*source);
    } else {
      clearMemberDrives(*source);
      reconfigure();
    }
    reconfigure();
  }

  void reconfigure() {
    CT_ReConfig(ctx_, 1);
    CT_InvalidateCache(ctx_);
  }

  void clearMemberContainers(const std::vector<unsigned char>& info) {
    std::vector<unsigned char> third = infoBuffer(ctx_);
    for (uint32_t i = 0; i < memberCount(info); ++i) {
      const unsigned char* m = CI_Member(const_cast<unsigned char*>(info.data()), i);
      const tag_REZ_CONTAINER member{recordU32(m, 0), recordU32(m, 4), id_.serialWord1};
      // A member that cannot be read is skipped so that the remaining ones are still cleared.
      if (readInfo(ctx_, member, third) != REZ_STS_SUCCESS) continue;
      for (uint32_t d = 0; d < memberCount(third); ++d) {
        DeadSpace space;
        if (deadSpaceOf(CI_Member(third.data(), d), &space)) {
          CT_ClearDeadPartition(ctx_, space.address, space.start, space.count);
        }
      }
    }
  }

  void clearMemberDrives(const std::vector<unsigned char>& info) {
    const bool bySegments = (ctx_->generalInfo.supportedOptions3() & OPTIONS3_SEGMENT_DELETION) != 0;
    unsigned char batch[DEAD_PARTITION_BATCH * SEGMENT64_SIZE] = {};
    uint32_t used = 0;
    const uint32_t members = memberCount(info);
    for (uint32_t i = 0; i < members; ++i) {
      DeadSpace space;
      if (deadSpaceOf(CI_Member(const_cast<unsigned char*>(info.data()), i), &space)) {
        if (bySegments) {
          // Segments are packed from the front of the batch, so skipped drives leave no gaps: used
          // counts the filled segments, not the members visited.
          unsigned char* segment = batch + static_cast<size_t>(used) * SEGMENT64_SIZE;
          setRecordU32(segment, 0, space.internalId);
          setRecordU64(segment, 8, space.start);
          setRecordU64(segment, 16, space.count);
          ++used;
        } else {
          CT_ClearDeadPartition(ctx_, space.address, space.start, space.count);
        }
      }
      // Stands outside the drive test so that a skipped last member still sends what is waiting.
      // With three members of which the last does not answer, the remaining segments go out at i =
      // 2. Sending on a full batch also keeps the next segment inside the array.
      if (used != 0 && (i + 1 == members || used == DEAD_PARTITION_BATCH)) {
        CT_DeletePartitions(ctx_, used, batch);
        memset(batch, 0, sizeof batch);
        used = 0;
      }
    }
  }

  // One member's stretch on its drive, counted in blocks. CT_ClearDeadPartition takes address,
  // while the segment list takes internalId; the two are not interchangeable.
  struct DeadSpace {
    uint32_t address = 0;
    uint32_t internalId = 0;
    uint64_t start = 0;
    uint64_t count = 0;
  };

  // The member's drive and its stretch in blocks, when the drive answers and
  // carries the controller's partitions. A drive reporting no block size
  // cannot be converted to blocks and is left alone.
  bool deadSpaceOf(const unsigned char* member, DeadSpace* space) {
    REZ_STORAGE_DEVICE device;
    // A device member's entry begins with its REZ_STORAGE_DEVICE, which is copied out to identify
    // the drive.
    memcpy(&device, member, sizeof device);
    REZ_STORAGE_DEVICE_INFO drive;
    memset(&drive, 0, sizeof drive);
    if (RezGetStorageDeviceInfo(ctx_->hAdapter, 0, &device, &drive) != REZ_STS_SUCCESS) return false;
    // The drive's state here is its partition-state (usage) word: the word
    // at 368 is the drive's power-management state, not whether it holds
    // the controller's partitions.
    if (recordU32(drive.bytes, SDI_PARTITION_STATE) != kDriveWithPartitions) return false;
    const uint64_t blockSize = recordU32(drive.bytes, SDI_BLOCK_SIZE);
    if (blockSize == 0) return false;
    // The partition cache names drives by their device handle; the handle
    // is the packed bus, lun and target only on controllers with large
    // handles, so the drive's own handle is asked for.
    space->address = static_cast<uint32_t>(SCSI_GetInternalID(ctx_, &device));
    space->internalId = recordU32(drive.bytes, SDI_DEVICE_HANDLE);
    // The record keeps offset and length in bytes. An offset of 1048576 becomes block 2048 with
    // 512-byte blocks and block 256 with 4096-byte blocks; a remainder is dropped.
    space->start = recordU64(member, CI_MEMBER_OFFSET) / blockSize;
    space->count = recordU64(member, CI_MEMBER_LENGTH) / blockSize;
    return true;
  }

  REZAPI_CONTEXT* ctx_;
  ContainerHookRecords& records_;
  // What the caller asked for. The checks use it even after target_ has moved to the associated
  // container, and its serialWord1 is passed on to the ids built here.
  const tag_REZ_CONTAINER id_;
  const REZ_CONTAINER_OPERATION operation_;
  std::vector<unsigned char> info_;
  tag_REZ_CONTAINER target_{};
  // Set when target_ was taken from the association in the record.
  bool confirmed_ = false;
  // Starts from the operation, but is also set for an unused missing container, so it can be true
  // without an unconditional request.
  bool force_ = false;
  bool phantom_ = false;
  bool mounted_ = false;
};

}  // namespace

// A status can also leave as an exception, from the constructor's buffer allocation or from the
// checks in run(). The records belong to the caller and must outlive the call, since the deletion
// only keeps a reference.
unsigned int RezDeleteContainer(REZAPI_CONTEXT* ctx, ContainerHookRecords& records, const tag_REZ_CONTAINER& container,
                                REZ_CONTAINER_OPERATION operation) {
  ContainerDeletion deletion(ctx, records, container, operation);
  return deletion.run();
}

STOR_NAMESPACE_END
