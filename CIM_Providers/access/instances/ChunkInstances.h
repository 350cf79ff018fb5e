#pragma once
// A chunk of a hard drive as a "QEL_StorageExtent" instance, and such
// instances (which CIM clients send back) turned into chunk requests.

#include <cstdint>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/access/instances/RezCIMInstanceWrapper.h"
#include "RaidLib/Util/ChunkSpec.h"
#include "RaidModel/Interface/Devices/FreeSpaceVector.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"

ACCESS_NAMESPACE_BEGIN

// Adds the chunk's 15 properties (14 for a chunk of no logical drive, -1,
// which has no "PoolId"); start and count are in 512-byte blocks.
void addChunkDetails(rezCIMInstanceWrapper& instance, _pdiskIdf device, int logicalDrive,
                     unsigned long long startBlock, unsigned long long blockCount, STORLIB_NS::EnumChunkType type,
                     unsigned int group, STORLIB_NS::EnumChunkState state, unsigned int groupPosition,
                     unsigned int groupSize);

// Appends one request per instance: channel and device from "DeviceID", the
// logical drive from "PoolId", start (bytes / 512), count, group and type.
// 0; 4 (and nothing appended) when an instance lacks one of them, holds an
// empty value list or an identifier that is not made of numbers in range.
uint32_t rezutGetChunkSpecFromCimInst(std::vector<CIMInstance> instances, std::vector<STORLIB_NS::ChunkSpec>& out);
// The same after emptying `out`; the free-space list is not filled.
uint32_t rezutGetChunkSpecFromCimInst(std::vector<CIMInstance> instances, std::vector<STORLIB_NS::ChunkSpec>& out,
                                      STORLIB_NS::FreeSpaceVector& freeSpace);

ACCESS_NAMESPACE_END
