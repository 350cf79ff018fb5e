/*
 * Turns drive addresses into controller slices, checks the drives, and then either writes a record
 * to one drive or sends one operation for a whole set. The exports at the end run initOne, initSet
 * or protectSet inside RezRunExport. The helpers throw a status when a check fails, while
 * argument, option and allocation problems are plain return values. Both set functions end in
 * runSetOperation, which sends the slices and then rewrites the caller's array and count from the
 * controller's reply. The initialising paths settle tasks first and look at the drive's contents
 * after that, because a running task blocks the operation.
 */
#include "rezapi/exports/devices/RezInitStorageDevice.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/devices/RezDeviceSlices.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// These values go out unchanged as the operation argument of CT_QelIoPhyDevOp, so the numbers must
// not be reordered. initSet sends 0 or 3, protectSet 1 or 2.
enum QELIO_PHYDEV_OPERATION_LIST : uint32_t {
  PHYDEV_INITIALIZE = 0,
  PHYDEV_PROTECT = 1,
  PHYDEV_UNPROTECT = 2,
  PHYDEV_UNINITIALIZE = 3
};
// The first bit is tested in the controller's second option word and the second bit in the third.
// The two are not interchangeable.
enum : uint32_t { OPTIONS2_DRIVE_SET_INIT = 1u << 10, OPTIONS3_DRIVE_SET_PROTECT = 1u << 5 };
// Compared with the answer of CT_MbrExists, which has three outcomes, so it must not be used as a
// plain true or false: 2 would count as present.
enum : int { MBR_ABSENT = 0, MBR_PRESENT = 1, MBR_UNREADABLE = 2 };
// A single drive rests this long after its tasks were ended.
constexpr unsigned kAfterEndingTasksMs = 2000;

// A task can finish between being listed and being told to end, so answers such as an unknown or
// finished job count as accepted and do not abort the call.
bool isAcceptedTerminateAnswer(uint32_t answer) {
  switch (answer) {
    case AifStsSuccess:
    case AifStsBadJobID:
    case AifStsJobFinished:
    case AifStsAlreadySuspended:
    case AifStsAlreadyRunning:
      return true;
    default:
      return false;
  }
}

void terminateTask(REZAPI_CONTEXT* ctx, uint32_t task) {
  const _FIB reply = AIF_SendJobRequest(ctx, AifReqTerminateJob, task);
  // The answer is the 32-bit word at offset 4 of the reply data. A throw here leaves
  // endDeviceTasks at once: later tasks are not told to end and none is waited for.
  if (!isAcceptedTerminateAnswer(fibDataU32(&reply, 4))) faos_Throw(REZ_STS_GENERAL_FAILURE, "terminateTask");
}

// Every task is told to end before any is waited for.
void endDeviceTasks(REZAPI_CONTEXT* ctx, uint32_t handle) {
  REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
  // The reported count is capped at the array size, so the two loops below stay inside tasks
  // whatever number comes back.
  const uint32_t count =
      std::min<uint32_t>(AIF_GetTaskListForScsi(ctx, static_cast<int>(handle), tasks), REZ_MAX_TASK_DESCRIPTORS);
  for (uint32_t i = 0; i < count; ++i) terminateTask(ctx, recordU32(tasks[i].bytes, TD_TASK_ID));
  for (uint32_t i = 0; i < count; ++i) AIF_WaitUntilTaskEnded(ctx, recordU32(tasks[i].bytes, TD_TASK_ID));
}

void requireNoTask(REZAPI_CONTEXT* ctx, uint32_t handle) {
  // Only the count matters here, so no descriptor array is passed. The callers run this after
  // endDeviceTasks as well, which catches a task that is still listed or has started since.
  if (AIF_GetTaskListForScsi(ctx, static_cast<int>(handle), nullptr) != 0) {
    faos_Throw(REZ_STS_TASK_RUNNING, "requireNoTask");
  }
}

// A readable drive without a controller or host record (unless override
// is set) and without logical drives on it.
void requireFreeDrive(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t slice, int mbr, int override) {
  // Override does not help with an unreadable drive; this test comes before override is looked at.
  if (mbr == MBR_UNREADABLE) faos_Throw(REZ_STS_DEVICE_NOT_FOUND, "requireFreeDrive");
  // The partition lookup runs only when override is 0 and no controller record was found, since
  // either of the other outcomes already settles the test.
  if (override == 0 && (mbr == MBR_PRESENT || SCSI_hasDosPartition(ctx, static_cast<int>(slice)))) {
    faos_Throw(REZ_STS_DISK_ALREADY_INITIALIZED, "requireFreeDrive");
  }
  // Reached with override set too: override excuses an existing record, not a logical drive that
  // uses the disk.
  PCK_CheckAndRemoveActiveCtrs(ctx, handle, 0, 0);
}

unsigned int initOne(REZAPI_CONTEXT* ctx, int override, const REZ_STORAGE_DEVICE* device, int endTasks) {
  if (device == nullptr) return REZ_STS_BAD_PARAMETER;
  const uint32_t handle = SCSI_GetInternalID(ctx, device);
  PCK_ValidateChannelMode(ctx, 1, device, 1);
  if (endTasks != 0) {
    endDeviceTasks(ctx, handle);
    faos_Sleep(kAfterEndingTasksMs);
  }
  // Checked after the pause, and also when no tasks were to be ended, so the record is not written
  // while a task is listed for the drive.
  requireNoTask(ctx, handle);
  const uint32_t slice = CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr);
  const int mbr = CT_MbrExists(ctx, slice);
  // Ending the tasks is what every caller asks for; it also skips the
  // checks, so the record is written over whatever the drive holds.
  if (endTasks == 0) requireFreeDrive(ctx, handle, slice, mbr, override);
  // The record's length comes from the controller's general information, not from a constant. The
  // write has to precede the reconfiguration below, which is meant to pick up the new record.
  CT_WriteMBR(ctx, slice, ctx->generalInfo.partitionTableLength());
  CT_ReConfig(ctx, 0);
  return REZ_STS_SUCCESS;
}

bool isBadSet(REZ_STORAGE_DEVICE** devices, const unsigned int* count, int bAllDrives) {
  // The order matters: count is tested for null before it is read, and devices before *devices.
  // The upper limit also bounds the slice list sent to the controller.
  return bAllDrives != 0 || count == nullptr || *count == 0 || *count > PHYDEV_OP_MAX_HANDLES || devices == nullptr ||
         *devices == nullptr;
}

// The drives the controller reports as failed move to the front of the
// caller's array, in the controller's order: each keeps its own record and
// takes its location from the cached device configuration.
void rewriteFailedDrives(REZAPI_CONTEXT* ctx, REZ_STORAGE_DEVICE* devices, unsigned int* count,
                         const std::vector<REZ_STORAGE_DEVICE>& sent, const std::vector<uint32_t>& sentSlices,
                         const uint32_t* failed, uint32_t failedCount) {
  // With sent slices 4, 7, 9 and failed slices 9, 4, slot 0 receives the third record and slot 1
  // the first. Slot 0 is overwritten before the first record is needed, which is why records come
  // from the copy in sent and not from devices.
  for (uint32_t j = 0; j < failedCount; ++j) {
    const auto at = std::find(sentSlices.begin(), sentSlices.end(), failed[j]);
    if (at != sentSlices.end()) devices[j] = sent[static_cast<size_t>(at - sentSlices.begin())];
    // Without a cached configuration the records are still moved and counted; only their location
    // words stay as the caller gave them.
    if (ctx->pQelIoConfig == nullptr) continue;
    for (const auto& phyDev : ctx->pQelIoConfig->phyDevs) {
      if (phyDev->slice() == failed[j]) RezSetDeviceLocation(phyDev.get(), &devices[j]);
    }
  }
  *count = failedCount;
}

// Sends the operation for the slices of the set and rewrites the caller's
// array on 1, and also on 6 (nothing done) when rewriteOnRefusal is set.
unsigned int runSetOperation(REZAPI_CONTEXT* ctx, uint32_t operation, REZ_STORAGE_DEVICE** devices,
                             unsigned int* count, const std::vector<uint32_t>& slices, bool rewriteOnRefusal) {
  std::vector<REZ_STORAGE_DEVICE> sent;
  std::vector<uint32_t> failed;
  try {
    // Both copies are made before the command is sent, so running out of memory returns while the
    // controller has not yet been asked to do anything.
    sent.assign(*devices, *devices + *count);
    failed = slices;
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  uint32_t n = *count;
  // The list and n work in both directions: they go out as the slices to handle and come back as
  // the failed ones. The caller's slices stay untouched, because rewriteFailedDrives needs them to
  // find each record.
  const unsigned int answer = CT_QelIoPhyDevOp(ctx, operation, failed.data(), &n, 0);
  // Success rewrites too, so after a run in which the controller reports no failed drive, *count
  // is 0 and no longer the number of drives passed in.
  if (answer == REZ_STS_SUCCESS || (rewriteOnRefusal && answer == REZ_STS_GENERAL_FAILURE)) {
    rewriteFailedDrives(ctx, *devices, count, sent, slices, failed.data(), n);
  }
  return answer;
}

unsigned int initSet(REZAPI_CONTEXT* ctx, int override, int endTasks, REZ_STORAGE_DEVICE** devices,
                     unsigned int* count, int bAllDrives, int uninitialise) {
  // Tested before the arguments, so a controller without the feature answers "not supported" even
  // when the set itself is bad.
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_DRIVE_SET_INIT) == 0) return REZ_STS_NOT_SUPPORTED;
  if (isBadSet(devices, count, bAllDrives)) return REZ_STS_BAD_PARAMETER;
  PCK_ValidateChannelMode(ctx, 1, *devices, *count);
  std::vector<uint32_t> slices;
  try {
    slices.assign(*count, 0);
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  // Every drive is checked before anything is sent for any of them.
  for (uint32_t i = 0; i < *count; ++i) {
    const uint32_t handle = SCSI_GetInternalID(ctx, &(*devices)[i]);
    // If a later drive fails its checks, the tasks already ended on earlier drives stay ended,
    // although no operation is sent. There is no pause here as there is in initOne.
    if (endTasks != 0) endDeviceTasks(ctx, handle);
    requireNoTask(ctx, handle);
    slices[i] = CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr);
    if (endTasks == 0) requireFreeDrive(ctx, handle, slices[i], CT_MbrExists(ctx, slices[i]), override);
  }
  // uninitialise only selects the operation; the checks above are the same for both directions.
  return runSetOperation(ctx, uninitialise != 0 ? PHYDEV_UNINITIALIZE : PHYDEV_INITIALIZE, devices, count, slices,
                         true);
}

unsigned int protectSet(REZAPI_CONTEXT* ctx, REZ_STORAGE_DEVICE** devices, unsigned int* count, int bAllDrives,
                        int protect) {
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_DRIVE_SET_PROTECT) == 0) return REZ_STS_NOT_SUPPORTED;
  if (isBadSet(devices, count, bAllDrives)) return REZ_STS_BAD_PARAMETER;
  PCK_ValidateChannelMode(ctx, 1, *devices, *count);
  std::vector<uint32_t> slices;
  // Protection looks at neither tasks nor existing records: once the channel mode is validated,
  // the slices are all it needs. A failed lookup returns before anything is sent.
  const unsigned int listed = RezSlicesOfDevices(ctx, *devices, *count, slices);
  if (listed != REZ_STS_SUCCESS) return listed;
  // The last argument keeps the caller's array and count as they were on a general failure, unlike
  // initSet.
  return runSetOperation(ctx, protect != 0 ? PHYDEV_PROTECT : PHYDEV_UNPROTECT, devices, count, slices, false);
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezInitStorageDeviceForRez(void* handle, int override, const REZ_STORAGE_DEVICE* device,
                                                   int endTasks) {
  return RezRunExport("RezInitStorageDeviceForRez", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return initOne(ctx, override, device, endTasks); });
}

REZ_EXPORT unsigned int RezInitStorageDeviceSetForRez(void* handle, int override, int endTasks,
                                                      REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                      int bAllDrives, int uninitialise) {
  return RezRunExport("RezInitStorageDeviceSetForRez", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        return initSet(ctx, override, endTasks, devices, count, bAllDrives, uninitialise);
                      });
}

REZ_EXPORT unsigned int RezProtectStorageDeviceSet(void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                   int bAllDrives, int protect) {
  return RezRunExport("RezProtectStorageDeviceSet", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return protectSet(ctx, devices, count, bAllDrives, protect); });
}
}
