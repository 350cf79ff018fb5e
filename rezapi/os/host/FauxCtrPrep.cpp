/*
 * Adds and removes container disks in the Linux SCSI layer by writing text commands to sysfs and
 * procfs, and frames container changes and removals with these steps. A removal begins with
 * faos_PrepareCtrForRemoval, which refuses an open disk unless forced. Once the outcome is known,
 * faos_CtrRemovalComplete either deletes and drops the disk or exposes it again. The record from
 * the first step is freed separately. Host addresses are looked up anew for each step, not kept
 * between calls.
 */
#include "rezapi/os/host/FauxCtrPrep.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

const char* const kProcScsi = "/proc/scsi/scsi";

struct HostAddress {
  int instance = 0;
  int bus = 0;
  int target = 0;
  int lun = 0;
};

// The limit itself is already outside: with a limit of 64, container 63 is the last one accepted.
bool beyondLimit(const REZAPI_CONTEXT* ctx, int ctr) {
  return ctr < 0 || static_cast<uint32_t>(ctr) >= faux_HostContainerLimit(ctx);
}

// The lookup requires room for a disk name, which is dropped here. It throws when the driver
// refuses the query, so the callers then write no command at all.
HostAddress hostAddressOf(REZAPI_CONTEXT* ctx, int ctr) {
  HostAddress a;
  char name[FAUX_DISK_NAME_SIZE];
  faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(ctx, ctr, &a.instance, &a.bus, &a.target, &a.lun, name);
  return a;
}

// strlen leaves out the terminator, so the kernel receives just the text and its newline.
bool writeLine(const std::string& path, const char* line) { return fauxWriteFile(path, line, strlen(line)); }

void announce(unsigned long long module, const char* unit, const char* function) {
  RezUxDbgFilePrintf(module, 3, "%s%s", unit, function);
}

// Sends REZCTL_DELETE_DISK, again after a second while the driver is busy.
void deleteDisk(REZAPI_CONTEXT* ctx, int ctr) {
  unsigned char record[DELETE_DISK_RECORD_SIZE] = {};
  setRecordU32(record, DELETE_DISK_OFFSET_CONTAINER, static_cast<uint32_t>(ctr));
  // Without a communication context the descriptor is -1; the ioctl then fails with EBADF, which
  // is not retried, and the first send throws.
  const int fd = ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1;
  for (int send = 1;; ++send) {
    // Reset before each send, so a retry does not carry over anything the driver wrote to this
    // field.
    setRecordU32(record, DELETE_DISK_OFFSET_DISK, 0);
    if (osDriver().ioctl(fd, REZCTL_DELETE_DISK, record) == 0) return;
    // Saved at once, because the debug output may change errno before it is tested.
    const int error = errno;
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faos_CtrRemovalComplete, delete disk %d, send %d, errno=%d\n", ctr, send,
                       error);
    // Only EBUSY is worth another try. The fifth busy answer throws as well, so there are at most
    // four waits, about four seconds in all.
    if (error != EBUSY || send == FAUX_DELETE_DISK_SENDS) faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faos_CtrRemovalComplete");
    faos_Sleep(FAUX_DELETE_DISK_RETRY_MS);
  }
}

}  // namespace

void faux_ExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr, int data) {
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faux_ExposeCtrToOs, ctr=%d, data=%d\n", ctr, data);
  if (beyondLimit(ctx, ctr)) return;
  const HostAddress a = hostAddressOf(ctx, ctr);
  char line[96];
  snprintf(line, sizeof line, "%d %d %d\n", a.bus, a.target, a.lun);
  // A successful write to the scan file ends the work; for bus 0, target 3, lun 0 on host 2 it
  // sends "0 3 0" to host2/scan. The procfs command is only the fallback.
  if (writeLine("/sys/class/scsi_host/host" + std::to_string(a.instance) + "/scan", line)) return;
  snprintf(line, sizeof line, "scsi add-single-device %d %d %d %d\n", a.instance, 0, a.target, a.lun);
  // The result is dropped, so the caller does not learn whether the disk was added.
  writeLine(kProcScsi, line);
}

void faux_UnExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr) {
  if (beyondLimit(ctx, ctr)) return;
  // After a deletion the driver must still answer this query, since the address is not remembered
  // from before.
  const HostAddress a = hostAddressOf(ctx, ctr);
  char line[96];
  snprintf(line, sizeof line, "scsi remove-single-device %d %d %d %d\n", a.instance, 0, a.target, a.lun);
  writeLine(kProcScsi, line);
}

int faos_ExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr, int data) {
  faux_ExposeCtrToOs(ctx, ctr, data);
  // Comes after the exposure, because the re-read needs the disk's device node to exist.
  faos_ReReadPartitionTable(ctx, ctr);
  return 1;
}

void faos_UnExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr) { faux_UnExposeCtrToOs(ctx, ctr); }

FAOS_CTR_CHANGE_BASE* faos_PrepareCtrForChange(REZAPI_CONTEXT*, int) { return nullptr; }

// The record is not read, so the null from faos_PrepareCtrForChange is fine. The failed flag is
// only logged.
void faos_CtrChangeComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_CHANGE_BASE*) {
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faos_CtrChangeComplete, ctr=%d, failed=%d\n", ctr, failed);
  faos_ExposeCtrToOs(ctx, ctr, 0);
}

FAOS_CTR_REMOVE_BASE* faos_PrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int ctr, int permanent, int force) {
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faos_PrepareCtrForRemoval, ctr=%d, permanent=%d, force=%d\n", ctr, permanent,
                     force);
  // The completion returns early under the same condition, so null here means there is nothing to
  // finish.
  if (ctx->bNoHostDriver != 0) return nullptr;
  // Force skips the driver query altogether. Without it a refused query throws too, while usages
  // other than open, such as deleted or unknown, let the removal go on.
  if (force == 0 && faos_CtrGetUsage(ctx, ctr) == REZ_CU_UX_OPEN) {
    faos_Throw(REZ_STS_UX_DISK_OPEN, "faos_PrepareCtrForRemoval");
  }
  auto* record = new FAOS_CTR_REMOVE_BASE{};
  record->words[1] = static_cast<uint32_t>(ctr);
  record->words[5] = static_cast<uint32_t>(force);
  return record;
}

void faos_CtrRemovalComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_REMOVE_BASE*) {
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faos_CtrRemovalComplete, ctr=%d, failed=%d\n", ctr, failed);
  if (ctx->bNoHostDriver != 0) return;
  if (failed != 0) {
    // The container is still there: the host keeps (or gets back) its disk.
    faos_ExposeCtrToOs(ctx, ctr, 0);
    return;
  }
  // The driver's delete goes first: if it throws, the host's SCSI entry is left in place.
  deleteDisk(ctx, ctr);
  faux_UnExposeCtrToOs(ctx, ctr);
}

// Null, as returned without a host driver, may be passed, since delete ignores it.
void faos_FreeCtrRemoveRecord(FAOS_CTR_REMOVE_BASE* record) { delete record; }

int faos_RestoreDriveLetters(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container) {
  // The container number is the first 32-bit word of the record.
  faux_ExposeCtrToOs(ctx, static_cast<int>(recordU32(container, 0)), 1);
  return 1;
}

int faos_CtrIsSystemDevice(REZAPI_CONTEXT*, int) {
  announce(FAUX_LATER, "faux_ctrprep", "faos_CtrIsSystemDevice");
  return 0;
}
int faos_DrvLtrIsSystemDevice(REZAPI_CONTEXT*, char) {
  announce(FAUX_LATER, "faux_ctrprep", "faos_DrvLtrIsSystemDevice");
  return 0;
}
// The boot device overloads are told apart by argument type alone: a char is a drive letter, an
// int a container.
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT*, char) {
  announce(FAUX_LATER, "faux_ctrprep", "faos_CtrIsSystemBootDevice");
  return 0;
}
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT*, int) {
  announce(FAUX_LATER, "faux_ctrprep", "faos_CtrIsSystemBootDevice");
  return 0;
}
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT*, int, int) {
  announce(FAUX_MISSED, "faux_ctrprep", "faos_CtrIsSystemBootDevice");
  return 0;
}
void faos_FillHandleArray(REZAPI_CONTEXT*, int) { announce(FAUX_MISSED, "faux_ctrprep", "faos_FillHandleArray"); }
void faos_FreeHandleArray(REZAPI_CONTEXT*) { announce(FAUX_MISSED, "faux_ctrprep", "faos_FreeHandleArray"); }
// Only the debug line is written, so a caller must not count on data having reached the disk.
void faos_FlushDataOnContainer(REZAPI_CONTEXT*, int) {
  announce(FAUX_MISSED, "faux_ctrprep", "faos_FlushDataOnContainer");
}
void faos_PauseContainerIO(REZAPI_CONTEXT*, int) { announce(FAUX_MISSED, "faux_ctrprep", "faos_PauseContainerIO"); }
void faos_ResumeContainerIO(REZAPI_CONTEXT*, int) { announce(FAUX_MISSED, "faux_ctrprep", "faos_ResumeContainerIO"); }
int faos_DriveIsSystemBootDevice(REZAPI_CONTEXT*, int) { return 0; }
int faos_DriveIsSystemDevice(REZAPI_CONTEXT*, int) { return 0; }
// Answers 1 for every number, negative ones included, so it cannot stand in for a limit check.
int faos_CtrValid(REZAPI_CONTEXT*, int ctr) {
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faos_CtrValid, ctr=%d\n", ctr);
  return 1;
}
int faos_W2kOpenPnPRegistrationWindow() { return 1; }
// Returns at once without waiting or touching the name buffer, so the caller goes straight on.
int faos_W2kWaitOnRemovalPnPRegistrationNotification(char*, unsigned) { return 1; }
int faos_W2kWaitOnArrivalPnPRegistrationNotification(char*, unsigned) { return 1; }
void faos_W2kClosePnPRegistrationWindow() {}

STOR_NAMESPACE_END
