#pragma once
// The chunk listings of a logical drive and of a physical drive: one
// storage-extent instance per chunk on the gateway's current configuration
// tree.

#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "CIM_Providers/framework/values/CIMInstance.h"

ACCESS_NAMESPACE_BEGIN

// Appends one instance per chunk to out: 0 (also for a drive without
// chunks), 10 when the tree holds no such drive, 19 with the log line
// "Failed to get HCunks" on any failure (no library included); what was
// appended before a failure stays.
unsigned int RezIfExGetChunkDetails(_vdiskIdf drive, std::vector<CIMInstance>& out);
// The same for a physical drive: one instance per chunk (with the logical
// drive that uses it), then one per free segment of its rebuilt free-space
// map. 10 when the tree holds no such hard drive, 4 for a dead drive.
unsigned int RezIfExGetChunkDetails(_pdiskIdf drive, std::vector<CIMInstance>& out);

ACCESS_NAMESPACE_END
