#pragma once
// A container's disk on the host. The kernel driver shows each container as a
// SCSI disk of the controller's host; its query-disk request tells the disk's
// channel, target and lun. From that answer this unit finds the disk's name
// (probing /dev/sda to /dev/sdz, then sysfs), builds its block special file,
// re-reads its partition table and tells how the host uses it. Every reach
// into the system goes through the OS driver seam.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FaosContainerUsage.h"
#include "rezapi/vocabulary/KernelDriver.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned long { FAUX_SCSI_IOCTL_GET_IDLUN = 0x5382, FAUX_BLKRRPART = 0x125F };
enum : size_t {
  FAUX_DISK_NAME_SIZE = QUERY_DISK_NAME_SIZE + 1,  // the driver's 10 characters and a terminator
  FAUX_SPECIAL_FILE_SIZE = 5 + FAUX_DISK_NAME_SIZE // "/dev/" and the name
};
// The instance reported when the driver gave none.
enum : int { FAUX_UNKNOWN_INSTANCE = 99 };

// The number below which a container has a host disk: the context's
// host-visible container count, or the extended limit on controllers that
// announce it (options-3 bit 28, controller kind 1 or 4).
uint32_t faux_HostContainerLimit(const REZAPI_CONTEXT* ctx);

// Sends REZCTL_QUERY_DISK for the container on the controller's channel;
// record gets the driver's 48-byte answer. False (errno kept) when the driver
// refuses.
bool faux_QueryDisk(REZAPI_CONTEXT* ctx, int ctr, unsigned char* record);

// The disk name of a query-disk answer, terminated within its field; empty
// unless it is a plain device name. name has room for FAUX_DISK_NAME_SIZE.
void faux_QueryDiskName(const unsigned char* record, char* name);

// The host address and disk of a container: bus, target and lun as the driver
// reports them, the instance (SCSI host number; 99 when the driver gave -1)
// and the bare disk name (room for FAUX_DISK_NAME_SIZE; empty when none was
// found). Returns 1; throws 479 when the driver refuses the query.
int faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(REZAPI_CONTEXT* ctx, int ctr, int* instance, int* bus,
                                                      int* target, int* lun, char* diskName);

// The container's block special file ("/dev/" and the disk name) into dst
// (room for FAUX_SPECIAL_FILE_SIZE), or the empty string when the container is
// at or beyond the limit or has no disk. The buffer argument is not read.
// Returns dst.
char* faos_ContainerSpecialFile(REZAPI_CONTEXT* ctx, char* buffer, char* dst, int ctr);

// Asks the host to re-read the container's partition table (BLKRRPART on its
// special file); nothing when it has none or it cannot be opened.
void faos_ReReadPartitionTable(REZAPI_CONTEXT* ctx, int ctr);

// How the host uses the container, from the driver's query-disk answer;
// REZ_CU_NONE at or beyond the limit. Throws 479 when the driver refuses.
REZ_CONTAINER_USAGE faos_CtrGetUsage(REZAPI_CONTEXT* ctx, int ctr);

STOR_NAMESPACE_END
