/*
 * Finds the Linux disk behind a container number and reports how it is used. Each request starts
 * with the driver's query-disk record. For a name, the record's SCSI address is compared with
 * those of /dev/sda to /dev/sdz, then looked up in sysfs, and failing both the name in the record
 * stands. The special file and the partition re-read build on that lookup, while the usage comes
 * from the record's flags alone. A refused query throws in these callers, whereas a disk that is
 * not found just gives an empty name.
 */
#include "rezapi/os/host/FauxHostDisk.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/trace/FauxAscii.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {


// Turns an all-ones field into -1, the mark of an address the driver did not supply.
int32_t s32(const unsigned char* record, size_t offset) { return static_cast<int32_t>(recordU32(record, offset)); }

std::string devicePath(const char* name) { return std::string("/dev/") + name; }

// Opens the disk, reads one byte and closes it: the driver learns the disk's
// name from the first I/O.
void touchDisk(const char* name) {
  FauxDescriptor fd(osDriver().open(systemPath(devicePath(name)).c_str(), O_RDONLY, 0));
  if (!fd.valid()) return;
  char byte = 0;
  (void)osDriver().read(fd.get(), &byte, 1);
}

// The SCSI address of a disk node as SCSI_IOCTL_GET_IDLUN gives it: target in
// bits 0-7, lun 8-15, channel 16-23, host 24-31.
bool diskAddress(const std::string& node, uint32_t& address) {
  FauxDescriptor fd(osDriver().open(systemPath(node).c_str(), O_RDONLY, 0));
  if (fd.get() <= 0) return false;
  // The ioctl fills two ints, so both need room although only the first holds the address.
  int32_t idlun[2] = {0, 0};
  if (osDriver().ioctl(fd.get(), FAUX_SCSI_IOCTL_GET_IDLUN, idlun) != 0) return false;
  address = static_cast<uint32_t>(idlun[0]);
  return true;
}

bool copyPlainName(const std::string& candidate, char* name) {
  // At most 10 characters pass, so the copy with its terminator fits the 11 bytes of name. On a
  // refusal name stays as it was, which the lookup relies on.
  if (candidate.size() > QUERY_DISK_NAME_SIZE || !fauxIsPlainDeviceName(candidate.c_str(), QUERY_DISK_NAME_SIZE)) {
    return false;
  }
  memcpy(name, candidate.c_str(), candidate.size() + 1);
  return true;
}

// The one plain name a block directory lists; a listing of anything else (a
// link to the disk's own attribute directory, stray entries) names nothing.
bool singleDiskIn(const std::string& directory, char* name) {
  std::vector<std::string> entries;
  if (!fauxListDirectory(directory, entries) || entries.size() != 1) return false;
  return copyPlainName(entries[0], name);
}

// The disk of a SCSI device directory: its "block" directory, or the
// "block:<name>" entry of older kernels.
bool diskOfDeviceDirectory(const std::string& directory, char* name) {
  std::vector<std::string> entries;
  if (!fauxListDirectory(directory, entries)) return false;
  for (const std::string& entry : entries) {
    if (entry == "block" && singleDiskIn(directory + "/block", name)) return true;
    // "block:sda" gives "sda": the prefix is six characters long.
    if (entry.compare(0, 6, "block:") == 0 && copyPlainName(entry.substr(6), name)) return true;
  }
  return false;
}

bool sysfsDiskName(int host, int bus, int target, int lun, char* name) {
  char path[256];
  // Host 2, bus 0, target 3, lun 0 gives ".../host2/device/target2:0:3/2:0:3:0".
  snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/device/target%d:%u:%u/%u:%u:%u:%u", host, host,
           static_cast<unsigned>(bus), static_cast<unsigned>(target), static_cast<unsigned>(host),
           static_cast<unsigned>(bus), static_cast<unsigned>(target), static_cast<unsigned>(lun));
  if (diskOfDeviceDirectory(path, name)) return true;
  // Second layout, with no target directory in between: ".../host2/device/2:0:3:0/block".
  snprintf(path, sizeof path, "/sys/class/scsi_host/host%d/device/%u:%u:%u:%u/block", host,
           static_cast<unsigned>(host), static_cast<unsigned>(bus), static_cast<unsigned>(target),
           static_cast<unsigned>(lun));
  return singleDiskIn(path, name);
}

}  // namespace

uint32_t faux_HostContainerLimit(const REZAPI_CONTEXT* ctx) {
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  // Both the option bit and a matching controller kind are needed; otherwise the ordinary limit
  // holds.
  const bool extended = (gi.supportedOptions3() & OPTIONS3_EXTENDED_LIMIT) != 0 &&
                        (gi.controllerKind() == 1 || gi.controllerKind() == 4);
  return extended ? gi.extendedContainerNumberLimit() : gi.containerNumberLimit();
}

bool faux_QueryDisk(REZAPI_CONTEXT* ctx, int ctr, unsigned char* record) {
  memset(record, 0, QUERY_DISK_RECORD_SIZE);
  setRecordU32(record, QUERY_DISK_OFFSET_CONTAINER, static_cast<uint32_t>(ctr));
  // Preset to all ones so that a field the driver leaves alone reads as -1 and not as the valid
  // address 0.
  for (size_t offset : {QUERY_DISK_OFFSET_BUS, QUERY_DISK_OFFSET_TARGET, QUERY_DISK_OFFSET_LUN,
                        QUERY_DISK_OFFSET_INSTANCE}) {
    setRecordU32(record, offset, 0xFFFFFFFFu);
  }
  const int fd = ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1;
  if (osDriver().ioctl(fd, REZCTL_QUERY_DISK, record) != 0) {
    const int error = errno;
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faux_QueryDisk, Failed ioctl, container=%d, errno=%d\n", ctr, error);
    // The debug output may have changed errno, and callers are promised the driver's error.
    errno = error;
    return false;
  }
  fauxPrint_UnixQueryDisk(FAUX_IOCTL, 3, "faux_QueryDisk", record);
  return true;
}

void faux_QueryDiskName(const unsigned char* record, char* name) {
  // The driver's field may be full with no terminator, hence the extra byte behind it.
  memcpy(name, record + QUERY_DISK_OFFSET_NAME, QUERY_DISK_NAME_SIZE);
  name[QUERY_DISK_NAME_SIZE] = '\0';
  // The name ends up in a /dev path, so anything but a plain device name is dropped.
  if (!fauxIsPlainDeviceName(name, QUERY_DISK_NAME_SIZE)) name[0] = '\0';
}

int faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(REZAPI_CONTEXT* ctx, int ctr, int* instance, int* bus,
                                                      int* target, int* lun, char* diskName) {
  unsigned char record[QUERY_DISK_RECORD_SIZE];
  if (!faux_QueryDisk(ctx, ctr, record)) {
    faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faux_CtrGetInstanceBusTargetLunAndDiskDeviceName");
  }
  const int host = s32(record, QUERY_DISK_OFFSET_INSTANCE);
  const int b = s32(record, QUERY_DISK_OFFSET_BUS);
  const int t = s32(record, QUERY_DISK_OFFSET_TARGET);
  const int l = s32(record, QUERY_DISK_OFFSET_LUN);
  const bool unmapped = recordU32(record, QUERY_DISK_OFFSET_UNMAPPED) != 0;
  char name[FAUX_DISK_NAME_SIZE];
  faux_QueryDiskName(record, name);

  // Packed like the ioctl's answer: host 2, bus 0, target 3, lun 1 gives 0x02000103. The masks
  // would make host 258 look like host 2, which is why the loop also checks the range.
  const uint32_t wanted = (static_cast<uint32_t>(t) & 0xFF) | (static_cast<uint32_t>(l) & 0xFF) << 8 |
                          (static_cast<uint32_t>(b) & 0xFF) << 16 | (static_cast<uint32_t>(host) & 0xFF) << 24;
  bool found = false;
  // Stops at the first match. Disks named beyond sdz, such as sdaa, are left to the sysfs search.
  for (char letter = 'a'; letter <= 'z' && !found; ++letter) {
    char candidate[4] = {'s', 'd', letter, '\0'};
    uint32_t address = 0;
    if (!diskAddress(devicePath(candidate), address)) continue;
    // Every field must match, the host's full number included.
    if (address != wanted || host < 0 || host > 255 || b < 0 || t < 0 || l < 0) continue;
    memcpy(name, candidate, sizeof candidate);
    found = true;
    // Needed only while the driver reports that it has no name for the disk yet.
    if (unmapped) touchDisk(name);
  }
  // When this fails too, name still holds the driver's own answer, which may be empty.
  if (!found && sysfsDiskName(host, b, t, l, name)) touchDisk(name);

  *bus = b;
  *target = t;
  *lun = l;
  *instance = host == -1 ? FAUX_UNKNOWN_INSTANCE : host;
  memcpy(diskName, name, FAUX_DISK_NAME_SIZE);
  RezUxDbgFilePrintf(FAUX_DRIVER, 3, "-- faux_CtrGetInstanceBusTargetLunAndDiskDeviceName, ctr=%d, %d:%d:%d:%d, disk=%s\n",
                     ctr, *instance, b, t, l, name);
  return 1;
}

char* faos_ContainerSpecialFile(REZAPI_CONTEXT* ctx, char*, char* dst, int ctr) {
  // Emptied first, so the early return and a container without a disk both yield an empty string.
  dst[0] = '\0';
  if (ctr < 0 || static_cast<uint32_t>(ctr) >= faux_HostContainerLimit(ctx)) return dst;
  int instance = 0;
  int bus = 0;
  int target = 0;
  int lun = 0;
  char name[FAUX_DISK_NAME_SIZE];
  faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(ctx, ctr, &instance, &bus, &target, &lun, name);
  // The buffer holds 5 + 11 = 16 bytes, just enough for "/dev/", a 10-character name and the
  // terminator.
  if (name[0] != '\0') snprintf(dst, FAUX_SPECIAL_FILE_SIZE, "/dev/%s", name);
  return dst;
}

void faos_ReReadPartitionTable(REZAPI_CONTEXT* ctx, int ctr) {
  char special[FAUX_SPECIAL_FILE_SIZE];
  faos_ContainerSpecialFile(ctx, nullptr, special, ctr);
  if (special[0] == '\0') return;
  FauxDescriptor fd(osDriver().open(systemPath(special).c_str(), O_RDONLY, 0));
  if (!fd.valid()) return;
  // A refusal, for example because a partition is in use, is only logged. A refused disk query in
  // the lookup above still throws.
  if (osDriver().ioctl(fd.get(), FAUX_BLKRRPART, nullptr) != 0) {
    RezUxDbgFilePrintf(FAUX_IOCTL, 2, "-- faos_ReReadPartitionTable, %s, errno=%d\n", special, errno);
  }
}

REZ_CONTAINER_USAGE faos_CtrGetUsage(REZAPI_CONTEXT* ctx, int ctr) {
  if (ctr < 0 || static_cast<uint32_t>(ctr) >= faux_HostContainerLimit(ctx)) return REZ_CU_NONE;
  unsigned char record[QUERY_DISK_RECORD_SIZE];
  if (!faux_QueryDisk(ctx, ctr, record)) faos_Throw(REZ_STS_UX_IOCTL_FAILED, "faos_CtrGetUsage");
  // The order decides when several flags are set: an open disk reports open even if it is also
  // marked deleted, and the mapping counts only for a valid one.
  if (recordU32(record, QUERY_DISK_OFFSET_LOCKED) != 0) return REZ_CU_UX_OPEN;
  if (recordU32(record, QUERY_DISK_OFFSET_DELETED) != 0) return REZ_CU_UX_DELETED;
  if (recordU32(record, QUERY_DISK_OFFSET_VALID) != 0) {
    return recordU32(record, QUERY_DISK_OFFSET_UNMAPPED) != 0 ? REZ_CU_UX_UNMAPPED : REZ_CU_UX_VALID;
  }
  return REZ_CU_UX_UNKNOWN;
}

STOR_NAMESPACE_END
