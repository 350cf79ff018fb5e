#pragma once
// Whether the host disk of a container carries partitions, from its first
// sectors: the MBR's four partition types and, behind a protective MBR, the
// GPT header and its entries. Only the sectors are read; the disk is never
// written.

#include <stddef.h>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"

STOR_NAMESPACE_BEGIN

// The bytes the check reads from the start of a disk (34 sectors).
constexpr size_t kHostDiskProbeSize = 17408;

// The partition state of a disk whose first `size` bytes are `sectors`
// (bytes beyond `size` count as zero): 0 none, 1 partitioned, 2 a GPT that
// cannot be judged.
EnumLogicalDriveHasPartition hostDiskPartitionState(const unsigned char* sectors, size_t size);

// Opens the fixed path read-only through the OS seam and judges its first
// sectors; 0 when it cannot be opened or read.
EnumLogicalDriveHasPartition readHostDiskPartitionState(const char* devicePath);

STOR_NAMESPACE_END
