// The container operation dispatcher. Every code but 26 and 30 runs under
// the failure handler of its hook records.

#include "rezapi/exports/containers/change/RezContainerOperation.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtContainerUsage.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/commands/containers/CtMirrorCommands.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/change/RezContainerDeletion.h"
#include "rezapi/exports/containers/change/RezContainerHookRecords.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/os/trace/RezThrow.h"

using namespace STORLIB_NS;

namespace {

// Inclusive limit: a delay of 100 is accepted, 101 is refused.
constexpr uint32_t kMaxMirrorDelay = 100;

constexpr unsigned int REZ_STS_DELAY_TOO_LONG = 226;
constexpr unsigned int REZ_STS_NO_HIDDEN_NUMBER = 388;
constexpr unsigned int REZ_STS_MOVE_TARGET_IN_USE = 23;
constexpr unsigned int REZ_STS_SCRUB_DEAD_PARTITIONS = 526;
constexpr unsigned int REZ_STS_NO_DEAD_PARTITIONS = 405;

// Masks of the checks each operation runs.
constexpr uint64_t kLockCheck = 0x8;
// The lock bit 0x8 plus 0x40, so unlocking asks for everything locking does and one check more.
constexpr uint64_t kUnlockCheck = 0x48;
constexpr uint64_t kReadWriteCheck = 0x1040084208ull;
constexpr uint64_t kReadOnlyCheck = 0x22000000;
constexpr uint64_t kPromoteCheck = 0x4100400c;
constexpr uint64_t kMoveCheck = 0x41004048;
constexpr uint64_t kReservedCheck = 0x1000000;
constexpr uint64_t kUserFlagsCheck = 0x4008;
constexpr uint64_t kScrubCheck = 0x41002000;
constexpr uint64_t kLabelCheck = 0x41000008;
constexpr uint64_t kRestartMorphCheck = 0x40000000;
constexpr uint64_t kZeroHostCheck = 0xd41800000ull;
constexpr uint64_t kZeroAlwaysCheck = 0xd41884058ull;
// All these bits are also in kZeroAlwaysCheck, which adds 0xd00800000 to them.
constexpr uint64_t kZeroCheck = 0x41084058;

// The controller exposes its containers itself: no host removal to prepare.
constexpr uint32_t OPTIONS_CONTROLLER_EXPOSES = 1u << 25;
constexpr uint64_t kAddLevelCheck = 0x4108400c;

// A failed check leaves by exception, so the callers go straight on to their command. The throw is
// meant for the handler that dispatch runs under; restore, which runs outside it, uses failsCheck
// instead.
void check(REZAPI_CONTEXT* ctx, uint32_t number, uint64_t mask) { PCK_ContainerIs(ctx, number, mask, REZ_THROW); }
// True when the check fails for a container that exists.
bool failsCheck(REZAPI_CONTEXT* ctx, uint32_t number, uint64_t mask) {
  return PCK_ContainerIs(ctx, number, mask, REZ_ANSWER) != 0;
}
// The sense is inverted: an answer of 0 from PCK_ContainerIs means the property holds.
bool isMultilevel(REZAPI_CONTEXT* ctx, uint32_t number) { return !failsCheck(ctx, number, PCK_MULTILEVEL); }

// Usages that make the "if no data" zeroing refuse a container; any other usage counts as holding
// no data.
bool isDataUsage(REZ_CONTAINER_USAGE usage) {
  return usage == REZ_CU_NTFS || usage == REZ_CU_FAT || usage == REZ_CU_HPFS || usage == REZ_CU_NETWARE ||
         usage == REZ_CU_UX_OPEN;
}

// Carries one RezContainer call: the target, the caller's argument and the hook records live as
// long as this object. Operations report their own refusals by return value and failed checks or
// hooks by throwing. Since records_ outlives the body that dispatch runs, the handler can still
// complete what the body left outstanding.
class ContainerOperation {
 public:
  ContainerOperation(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& container, void* argument)
      : ctx_(ctx), id_(container), number_(container.container), argument_(argument), records_(ctx, number_) {}

  // Restore and snapshot map prepare no hook records, so they bypass the handler and return their
  // statuses directly.
  unsigned int run(REZ_CONTAINER_OPERATION operation) {
    switch (operation) {
      case REZ_CO_RESTORE_CONTAINER:
        return restore();
      case REZ_CO_GET_SNAPSHOT_MAP:
        return snapshotMap();
      default:
        return rezRunWithHookRecords(records_, [&] { return dispatch(operation); });
    }
  }

 private:
  // Runs inside rezRunWithHookRecords, so anything thrown as REZ_STATUS below becomes the return
  // value. The codes that break out at the end are either refused by the export or already taken
  // by run.
  unsigned int dispatch(REZ_CONTAINER_OPERATION operation) {
    switch (operation) {
      case REZ_CO_LOCK:
        check(ctx_, number_, kLockCheck);
        CT_LockContainer(ctx_, number_);
        return REZ_STS_SUCCESS;
      case REZ_CO_UNLOCK:
        check(ctx_, number_, kUnlockCheck);
        CT_UnlockContainer(ctx_, number_);
        return REZ_STS_SUCCESS;
      case REZ_CO_READ_ONLY:
        // Read-only must pass both masks, one after the other; if both would fail, the status of
        // this first one is reported. Read-write needs only this one.
        check(ctx_, number_, kReadWriteCheck);
        check(ctx_, number_, kReadOnlyCheck);
        return changeAround(CT_MakeReadOnly);
      case REZ_CO_READ_WRITE:
        check(ctx_, number_, kReadWriteCheck);
        return changeAround(CT_MakeReadWrite);
      case REZ_CO_SET_DELAY:
        return setDelay();
      case REZ_CO_PROMOTE:
        return promote();
      case REZ_CO_MOVE:
        return move();
      case REZ_CO_RESERVED15:
        return reserved15();
      case REZ_CO_RESERVED16:
        // The check comes first, so a container that fails it yields that status and not
        // REZ_STS_NOT_IMPLEMENTED.
        check(ctx_, number_, kReservedCheck);
        return REZ_STS_NOT_IMPLEMENTED;
      case REZ_CO_SET_USER_FLAGS:
      case REZ_CO_CLEAR_USER_FLAGS:
        return userFlags(operation == REZ_CO_SET_USER_FLAGS);
      case REZ_CO_SCRUB:
      case REZ_CO_CHECK:
        return scrub(operation == REZ_CO_SCRUB);
      case REZ_CO_SET_LABEL:
        if (argument_ == nullptr) return REZ_STS_BAD_PARAMETER;
        check(ctx_, number_, kLabelCheck);
        throwUnlessSuccess(CT_SetName(ctx_, number_, argument_), "CT_SetName");
        return REZ_STS_SUCCESS;
      case REZ_CO_RESTART_MORPH:
        check(ctx_, number_, kRestartMorphCheck);
        CT_RestartMorph(ctx_, number_);
        return REZ_STS_SUCCESS;
      case REZ_CO_RESERVED17:
      case REZ_CO_RESERVED27:
      case REZ_CO_RESERVED28:
        return REZ_STS_NOT_IMPLEMENTED;
      case REZ_CO_ZERO_IF_NO_DATA:
      case REZ_CO_ZERO:
      case REZ_CO_ZERO_ALWAYS:
      case REZ_CO_ZERO_NEW:
      case REZ_CO_ZERO_NO_HOST_CHECK:
        return zero(operation);
      case REZ_CO_DELETE_IF_NO_DATA:
      case REZ_CO_DELETE_IF_NO_DATA2:
      case REZ_CO_DELETE:
      case REZ_CO_DELETE_UNCONDITIONAL:
        // The records are passed by reference: removals the deletion prepares must sit in the same
        // object that the surrounding handler completes on a throw.
        return RezDeleteContainer(ctx_, records_, id_, operation);
      case REZ_CO_ADD_LEVEL:
        check(ctx_, number_, kAddLevelCheck);
        CT_AddLevel(ctx_, number_);
        return REZ_STS_SUCCESS;
      case REZ_CO_RESERVED24:
      case REZ_CO_RESTORE_CONTAINER:
      case REZ_CO_GET_SNAPSHOT_MAP:
        break;
    }
    return REZ_STS_INVALID_OPERATION;
  }

  // If the command throws, completeChange is skipped, the change stays outstanding, and the
  // handler completes it as failed. Any command with this signature that needs a change record can
  // be passed in.
  unsigned int changeAround(void (*command)(REZAPI_CONTEXT*, uint32_t)) {
    records_.prepareChange();
    command(ctx_, number_);
    records_.completeChange();
    return REZ_STS_SUCCESS;
  }

  // Each zeroing code runs its own check and then those of the codes below
  // it, down to the one every zeroing passes.
  unsigned int zero(REZ_CONTAINER_OPERATION operation) {
    // The entry point sets how many checks run. Code 5 starts at the top and also tests the usage,
    // codes 7 and 8 start at kZeroAlwaysCheck, and code 29 has no case of its own, so it runs
    // kZeroCheck alone.
    switch (operation) {
      case REZ_CO_ZERO_IF_NO_DATA:
        check(ctx_, number_, kZeroHostCheck);
        if (isDataUsage(CT_GetContainerUsage(ctx_, number_))) return REZ_STS_CONTAINER_HAS_DATA;
        [[fallthrough]];
      case REZ_CO_ZERO:
        check(ctx_, number_, kZeroHostCheck);
        [[fallthrough]];
      case REZ_CO_ZERO_ALWAYS:
      case REZ_CO_ZERO_NEW:
        check(ctx_, number_, kZeroAlwaysCheck);
        [[fallthrough]];
      default:
        check(ctx_, number_, kZeroCheck);
    }
    // When the controller exposes its containers itself, no record is made, and completeRemoval
    // below then finds an empty slot and does nothing.
    if ((ctx_->generalInfo.supportedOptions() & OPTIONS_CONTROLLER_EXPOSES) == 0) {
      records_.prepareRemoval(ContainerRemoval::Zeroing, 1, 1, number_);
    }
    // The host's disk has to be prepared before the data goes; a throw here leaves the zeroing
    // record for the handler to complete as failed.
    CT_Zero(ctx_, number_);
    records_.completeRemoval(ContainerRemoval::Zeroing);
    return REZ_STS_SUCCESS;
  }

  unsigned int setDelay() {
    if (argument_ == nullptr) return REZ_STS_BAD_PARAMETER;
    // An answer of 0 is taken as no such container. This precedes the range test, so a delay of
    // 101 on a missing container reports REZ_STS_NO_CONTAINER, not 226.
    if (CT_CheckConflicts(ctx_, number_) == 0) return REZ_STS_NO_CONTAINER;
    uint32_t delay = 0;
    // Copying the bytes puts no alignment demand on the caller's untyped pointer; the other
    // operations read their arguments the same way.
    memcpy(&delay, argument_, sizeof delay);
    if (delay > kMaxMirrorDelay) return REZ_STS_DELAY_TOO_LONG;
    CT_SetMirrorDelay(ctx_, number_, delay);
    // Sent only once the command has returned, so clients are not told of a delay that was
    // refused.
    SendContainerEvent(ctx_, REZ_EVENT_CONTAINER_DELAY_CHANGED, number_);
    return REZ_STS_SUCCESS;
  }

  unsigned int promote() {
    check(ctx_, number_, kPromoteCheck);
    // Promotion needs a free number at or above the host's container limit. With a limit of 24, a
    // next free number of 20 is refused with 388, while 24 goes on.
    if (CT_GetNextFreeContainer(ctx_, 1, 0) < faux_HostContainerLimit(ctx_)) return REZ_STS_NO_HIDDEN_NUMBER;
    CT_Promote(ctx_, number_);
    return REZ_STS_SUCCESS;
  }

  unsigned int move() {
    if (argument_ == nullptr) return REZ_STS_BAD_PARAMETER;
    uint32_t target = 0;
    memcpy(&target, argument_, sizeof target);
    check(ctx_, number_, kMoveCheck);
    // The target number must be free of phantom as well as real containers, and this is settled
    // before the host's disk is touched.
    if (CT_PhantomOrRealExists(ctx_, target, 1, 0) != 0) return REZ_STS_MOVE_TARGET_IN_USE;
    records_.prepareRemoval(ContainerRemoval::Renumbering, 0, 0, number_);
    CT_MoveContainer(ctx_, number_, target);
    // Without a record there is no host disk to complete or expose again, so the move is done. The
    // test must precede completeRemoval, which empties the slot and would make every move look
    // like this case.
    if (!records_.removalOutstanding(ContainerRemoval::Renumbering)) return REZ_STS_SUCCESS;
    records_.completeRemoval(ContainerRemoval::Renumbering);
    // The removal was prepared under the old number, so on Unix the container is exposed afresh
    // under the new one. The record is already released by then, and a status thrown here leaves
    // the handler nothing to complete.
    if (RezIsUnixOS(ctx_->generalInfo.osType()) != 0) {
      throwUnlessSuccess(RezExposeCtrToOs(ctx_, static_cast<int>(target), 1), "RezExposeCtrToOs");
    }
    return REZ_STS_SUCCESS;
  }

  // Changes nothing: it validates the argument, the container and the usage of the second
  // container named by the argument, and then answers REZ_STS_NOT_IMPLEMENTED.
  unsigned int reserved15() {
    if (argument_ == nullptr) return REZ_STS_BAD_PARAMETER;
    uint32_t other = 0;
    memcpy(&other, argument_, sizeof other);
    check(ctx_, number_, kReservedCheck);
    if (isDataUsage(CT_GetContainerUsage(ctx_, other))) return REZ_STS_CONTAINER_HAS_DATA;
    check(ctx_, number_, kReservedCheck);
    return REZ_STS_NOT_IMPLEMENTED;
  }

  unsigned int userFlags(bool set) {
    if (argument_ == nullptr) return REZ_STS_BAD_PARAMETER;
    uint16_t bits = 0;
    memcpy(&bits, argument_, sizeof bits);
    check(ctx_, number_, kUserFlagsCheck);
    // The command writes the whole 16-bit word, so the current flags are read first to keep the
    // bits not named. With flags 0x0003 and bits 0x0006, setting writes 0x0007 and clearing writes
    // 0x0001.
    uint16_t flags = 0;
    CT_ReadUserFlags(ctx_, number_, &flags);
    flags = set ? static_cast<uint16_t>(flags | bits) : static_cast<uint16_t>(flags & ~bits);
    CT_WriteUserFlags(ctx_, number_, flags);
    return REZ_STS_SUCCESS;
  }

  unsigned int scrub(bool repair) {
    // A container with dead partitions (or none at all) is not scrubbed.
    if (repair && !failsCheck(ctx_, number_, PCK_HAS_DEAD_MEMBER)) {
      // Failing PCK_SNAPSHOT means the container is not a snapshot and gets 526; a snapshot gets
      // REZ_STS_TASK_RUNNING. Check-only runs never come here, because the condition requires
      // repair.
      return failsCheck(ctx_, number_, PCK_SNAPSHOT) ? REZ_STS_SCRUB_DEAD_PARTITIONS : REZ_STS_TASK_RUNNING;
    }
    check(ctx_, number_, kScrubCheck);
    // Multilevel containers take the commands with 2 in their name, for repair and check alike.
    const bool multilevel = isMultilevel(ctx_, number_);
    if (repair) {
      (multilevel ? CT_Scrub2Container : CT_ScrubContainer)(ctx_, number_);
    } else {
      (multilevel ? CT_Check2Container : CT_CheckContainer)(ctx_, number_);
    }
    return REZ_STS_SUCCESS;
  }

  // The reverse condition of a repairing scrub: at least one dead member is required, otherwise
  // 405.
  unsigned int restore() {
    if (failsCheck(ctx_, number_, PCK_HAS_DEAD_MEMBER)) return REZ_STS_NO_DEAD_PARTITIONS;
    const unsigned int status = CT_EnableRaid5(ctx_, number_, id_.uid);
    // The cache is dropped before the status is looked at, so a failed enable also makes later
    // reads go back for current data.
    CT_InvalidateCache(ctx_);
    return status;
  }

  unsigned int snapshotMap() {
    auto* request = static_cast<REZ_SNAPSHOT_MAP_REQUEST*>(argument_);
    if (request == nullptr) return REZ_STS_BAD_PARAMETER;
    // Cleared before the query, so a failing call leaves 0 rather than the caller's old value. The
    // container queried is the one in the request, not the one given to RezContainer.
    request->slotMask = 0;
    unsigned char map[SNAPSHOT_MAP_SIZE] = {};
    const unsigned int status = CT_GetSSMapInfo(ctx_, request->container, map);
    if (status != REZ_STS_SUCCESS) return status;
    request->slotMask = RezSnapshotSlotMask(map);
    return REZ_STS_SUCCESS;
  }

  REZAPI_CONTEXT* ctx_;
  // A copy, so the operation does not depend on the caller's structure after construction.
  tag_REZ_CONTAINER id_;
  uint32_t number_;
  void* argument_;
  // Must stay declared after number_: members are initialized in declaration order, and the
  // constructor passes number_ to it.
  ContainerHookRecords records_;
};

}  // namespace

STOR_NAMESPACE_BEGIN

uint64_t RezSnapshotSlotMask(const unsigned char* map) {
  constexpr uint32_t kSnapshotSlots = 24;
  constexpr uint32_t kSnapshotSlotSize = 16;
  uint64_t mask = 0;
  for (uint32_t slot = 0; slot < kSnapshotSlots; ++slot) {
    // The second word of slot i is at 16 * i + 4, so slot 3 is read at 52 and the last, slot 23,
    // at 372. If only slots 0 and 3 are in use, the mask is 1 + 8 = 9.
    if (recordU32(map, slot * kSnapshotSlotSize + 4) != 0) mask |= 1ull << slot;
  }
  return mask;
}

STOR_NAMESPACE_END

extern "C" REZ_EXPORT unsigned int RezContainer(void* handle, const tag_REZ_CONTAINER* container,
                                                REZ_CONTAINER_OPERATION operation, void* argument) {
  return RezRunExport("RezContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Required for every code, even for the snapshot map, which takes its
                        // container from the argument.
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        const tag_REZ_CONTAINER id = *container;
                        // The unsigned comparison rejects everything above 30, and 24 is the one
                        // hole in the range. Both are refused before a ContainerOperation, and
                        // with it any hook record, exists.
                        if (static_cast<unsigned int>(operation) > REZ_CO_GET_SNAPSHOT_MAP ||
                            operation == REZ_CO_RESERVED24) {
                          return REZ_STS_INVALID_OPERATION;
                        }
                        ContainerOperation op(ctx, id, argument);
                        return op.run(operation);
                      });
}
