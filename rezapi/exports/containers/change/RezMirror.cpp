// Unmirror, split and scrub of a mirror, and mirrors built from volumes.

#include "rezapi/exports/containers/change/RezMirror.h"

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtMirrorCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/commands/containers/FauxSnapshot.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

using namespace STORLIB_NS;

namespace {

// A mirror, or a container of mirrors; not in a snapshot, not locked, not a
// host fault-tolerant or dynamic disk.
constexpr uint64_t kUnmirrorCheck = 0xD40885000ull;
// As for unmirror, and not a member of a multilevel container nor open on the host.
constexpr uint64_t kSplitCheck = 0x1D40885008ull;
constexpr uint64_t kMirrorScrubCheck = 0x40002000ull;

// Upper bound on the device list, tested before the list is turned into slices.
constexpr uint32_t kMaxMirrorDevices = 32;
constexpr unsigned kSettleMs = 1000;

// REZ_ANSWER makes the check return its verdict for use as a choice, where the REZ_THROW calls
// below use it as a barrier. The answer selects between the single-level commands and those for
// containers of mirrors.
bool isSimple(REZAPI_CONTEXT* ctx, uint32_t number) {
  return PCK_ContainerIs(ctx, number, PCK_MULTILEVEL, REZ_ANSWER) != 0;
}

// Takes a container of mirrors apart by reading its information record through the public call and
// unmirroring each member listed there. A status thrown for one member ends the loop, and the
// members before it stay unmirrored.
unsigned int unmirrorMembers(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& container) {
  // Room for as many members as the controller's container limit, on top of the record's smallest
  // size.
  const size_t size = static_cast<size_t>(ctx->generalInfo.maxContainerLimit()) * CI_MEMBER_SIZE + CI_OLD_MIN_SIZE;
  std::vector<unsigned char> info(size, 0);
  const unsigned int status =
      RezGetContainerInfo(ctx->hAdapter, 0, &container, reinterpret_cast<REZ_CONTAINER_INFO*>(info.data()),
                          static_cast<unsigned int>(size));
  if (status != REZ_STS_SUCCESS) return status;
  const uint32_t state = recordU32(info.data(), CI_MIRROR_STATE);
  // Refused before any member has been touched.
  if (state == 2 || state == 3) return REZ_STS_UNMIRROR_WRONG_STATE;
  // No more members than the record has room for, whatever the count says.
  const uint32_t room = static_cast<uint32_t>((size - CI_OLD_MEMBERS) / CI_MEMBER_SIZE);
  uint32_t members = recordU32(info.data(), CI_MEMBER_COUNT);
  if (members > room) members = room;
  for (uint32_t i = 0; i < members; ++i) {
    // The command takes the member's own container number, read from the start of its entry, and
    // not the number of the outer container.
    CT_UnMirror(ctx, recordU32(info.data(), CI_OLD_MEMBERS + CI_MEMBER_SIZE * i));
  }
  return REZ_STS_SUCCESS;
}

// Splits through the snapshot call, which puts the second half under a free container number. The
// steps depend on their order: the number is chosen first, then the split is made, the partition
// table reread and the container shown to the host.
unsigned int split(REZAPI_CONTEXT* ctx, uint32_t number, bool simple, tag_REZ_CONTAINER* newContainer) {
  // Comes before the null test, so a failed host disk check wins over a missing newContainer.
  PCK_ContainerIs(ctx, number, PCK_HOST_DISK_CHECKS, REZ_THROW);
  if (newContainer == nullptr) return REZ_STS_BAD_PARAMETER;
  const uint32_t second = CT_GetNextFreeContainer(ctx, 0, 1);
  // Filled early with the chosen number, so newContainer has already been changed when the check
  // below throws.
  PopulateContainerContents(newContainer, ctx, second);
  PCK_ContainerIs(ctx, number, kSplitCheck, REZ_THROW);
  faos_TakeContainerSnapshot(ctx, simple ? FA_SPLIT_PRIMARY : FA_SPLIT_SECONDARY, nullptr, static_cast<int>(number),
                             static_cast<int>(second));
  faos_ReReadPartitionTable(ctx, static_cast<int>(second));
  // The hook returns its status instead of throwing. This turns a failure back into a throw, which
  // RezMirror catches; the split itself has been made by then and is not undone.
  throwUnlessSuccess(RezExposeCtrToOs(ctx, static_cast<int>(second), 1), "RezExposeCtrToOs");
  // The uid of the new container exists only now.
  PopulateContainerContents(newContainer, ctx, second);
  return REZ_STS_SUCCESS;
}

// Each operation applies its own check inside its case, so an unknown operation reaches the
// default without one. Statuses thrown by the checks and commands are not caught here but in
// RezMirror.
unsigned int mirrorOperation(REZAPI_CONTEXT* ctx, int operation, const tag_REZ_CONTAINER& container,
                             tag_REZ_CONTAINER* newContainer) {
  const uint32_t number = container.container;
  const bool simple = isSimple(ctx, number);
  CT_GetContainerCount(ctx, nullptr, nullptr, nullptr, nullptr, 0);
  switch (operation) {
    case REZ_MO_UNMIRROR:
      PCK_ContainerIs(ctx, number, kUnmirrorCheck, REZ_THROW);
      // A container of mirrors is not unmirrored as a whole: the command goes to its members one
      // at a time.
      if (!simple) return unmirrorMembers(ctx, container);
      CT_UnMirror(ctx, number);
      return REZ_STS_SUCCESS;
    case REZ_MO_SPLIT:
      return split(ctx, number, simple, newContainer);
    case REZ_MO_SCRUB:
      PCK_ContainerIs(ctx, number, kMirrorScrubCheck, REZ_THROW);
      (simple ? CT_ScrubContainer : CT_Scrub2Container)(ctx, number);
      return REZ_STS_SUCCESS;
    case REZ_MO_SCRUB_CHECK:
      PCK_ContainerIs(ctx, number, kMirrorScrubCheck, REZ_THROW);
      (simple ? CT_CheckContainer : CT_Check2Container)(ctx, number);
      return REZ_STS_SUCCESS;
    default:
      return REZ_STS_MIRROR_FUNCTION_INVALID;
  }
}

// Two entries name the same drive only if bus, target, LUN and serial words all agree.
bool sameDriveAndSerial(const REZ_STORAGE_DEVICE& a, const REZ_STORAGE_DEVICE& b) {
  for (int word : {REZ_DEVICE_BUS, REZ_DEVICE_TARGET, REZ_DEVICE_LUN, REZ_DEVICE_SERIAL}) {
    if (a.word[word] != b.word[word]) return false;
  }
  return true;
}

// Counts the partitions each drive would end up with: those it has plus one for each time it is
// listed. With a limit of 4, a drive that holds 3 and is listed twice gives 2 + 3 = 5 and throws.
// The whole list is tested before any slice is taken.
void checkDrivePartitions(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* devices, uint32_t count) {
  const uint32_t limit = CT_GetMaxNumberOfCtrPartitions(ctx);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t listed = 0;
    for (uint32_t j = 0; j < count; ++j) listed += sameDriveAndSerial(devices[i], devices[j]) ? 1 : 0;
    // listed is at least 1, since each device also matches itself.
    if (listed + CT_GetNumberOfPartitionsAlreadyOnDevice(ctx, &devices[i]) > limit) {
      faos_Throw(REZ_STS_TOO_MANY_DRIVE_PARTITIONS, "RezCreateMirrorFromVolume");
    }
  }
}

// Adds a mirror copy to an existing volume. The lock, conflict, channel mode and partition checks
// come first, then every device is turned into a slice, and only then does the volume's partition
// count decide which command is sent.
unsigned int mirrorVolume(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* container, uint32_t count,
                          const REZ_STORAGE_DEVICE* devices) {
  const uint32_t number = container->container;
  PCK_ContainerIs(ctx, number, PCK_UNLOCKED, REZ_THROW);
  if (CT_CheckConflicts(ctx, number) == 0) return REZ_STS_NO_CONTAINER;
  PCK_ValidateChannelMode(ctx, 1, devices, count);
  // Must precede the loop that indexes command.slices up to count.
  if (count > kMaxMirrorDevices) return REZ_STS_TOO_MANY_DEVICES;
  checkDrivePartitions(ctx, devices, count);
  MirrorCommand command;
  for (uint32_t i = 0; i < count; ++i) {
    command.slices[i] = CT_GetSliceFromDriveHandle(ctx, SCSI_GetInternalID(ctx, &devices[i]), 1, nullptr);
  }
  cttype record;
  unsigned int type = 0;
  CT_GetContainer(ctx, number, &record, &type);
  const uint32_t partitions = record.Entries();
  if (isSimple(ctx, number)) {
    // The single-level command carries one slice, so the volume may have only one partition to
    // mirror.
    if (partitions > 1) return REZ_STS_TOO_MANY_ELEMENTS;
    if (count > 2) return REZ_STS_TOO_MANY_DEVICES;
    CT_GenerateMirror(ctx, number, command.slices[0]);
  } else {
    // Here the devices must match the partitions one to one, as slice i mirrors partition i. A
    // volume of 3 partitions refuses 4 devices as too many and 2 as too few.
    if (count > partitions) return REZ_STS_TOO_MANY_DEVICES;
    if (count < partitions) return REZ_STS_TOO_FEW_MIRROR_DEVICES;
    command.container = static_cast<uint16_t>(number);
    command.sliceCount = static_cast<uint16_t>(count);
    CT_GenerateMirror2(ctx, &command);
  }
  // Gives the new configuration a second to settle before the identifier is read back.
  faos_Sleep(kSettleMs);
  PopulateContainerContents(container, ctx, number);
  return REZ_STS_SUCCESS;
}

}  // namespace

extern "C" REZ_EXPORT unsigned int RezMirror(void* handle, int operation, tag_REZ_CONTAINER* container,
                                             tag_REZ_CONTAINER* newContainer) {
  return RezRunExport("RezMirror", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The frame admits query access, so the need for change access is enforced
                        // here, which lets this export choose the status returned for it.
                        if (!rezAccessAllowed(RezAccessClass::Change, ctx->accessMode)) {
                          return REZ_STS_CHANGE_ACCESS_REQUIRED;
                        }
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        unsigned int status = REZ_STS_SUCCESS;
                        // Caught here and not left to the frame, so that the identifier is
                        // refreshed after a failed operation too.
                        try {
                          status = mirrorOperation(ctx, operation, *container, newContainer);
                        } catch (REZ_STATUS thrown) {
                          status = thrown;
                        }
                        // The operation may have changed the container even when it failed, so the
                        // identifier is read again. Under these two statuses the caller's copy is
                        // left as it was.
                        if (status != REZ_STS_BAD_PARAMETER && status != REZ_STS_UNMIRROR_WRONG_STATE) {
                          PopulateContainerContents(container, ctx, container->container);
                        }
                        return status;
                      });
}

extern "C" REZ_EXPORT unsigned int RezCreateMirrorFromVolume(void* handle, tag_REZ_CONTAINER* container,
                                                             unsigned int deviceCount,
                                                             const REZ_STORAGE_DEVICE* devices) {
  return RezRunExport("RezCreateMirrorFromVolume", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The first device is always read: an empty list is refused.
                        if (container == nullptr || devices == nullptr || deviceCount == 0) {
                          return REZ_STS_BAD_PARAMETER;
                        }
                        return mirrorVolume(ctx, container, deviceCount, devices);
                      });
}
