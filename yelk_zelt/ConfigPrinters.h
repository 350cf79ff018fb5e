#pragma once
// The printers of the tiering configuration: the product and driver block,
// the resources summary, and the blocks of logical devices, pools and
// volumes with their members. Lines go to CONFIGOUT; the empty line that
// closes a block goes to standard output. A null object prints nothing.

#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/TVXLogicalValues.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class FilterCollection;
class StorLib;
class VirtualPool;
class VirtualVolume;
STOR_NAMESPACE_END

// The product block. Answers false when the policy engine's state could not
// be read: its service script did not answer within its bound (the line
// then says "Not answering").
bool printAdapter(zelt::StorLib* lib);
void printResourcesSummary(zelt::Adapter* adapter);
void printVolumeSummary(zelt::Adapter* adapter);
void printPoolSummary(zelt::Adapter* adapter);
void printLogicalDeviceSummary(zelt::Adapter* adapter);

// One block per logical device, with RAID lines where the RAID library knows
// the device.
void printLogicalDevice(zelt::FilterCollection* devices);
// The same with RAID values already fetched (found: whether any were).
void printLogicalDevices(zelt::FilterCollection* devices, const std::vector<TVX_LogicalValues>& values, bool found);

void printVirtualPool(zelt::VirtualPool* pool);
void printVirtualPoolSegmentStatus(zelt::VirtualPool* pool);
void printVirtualVolume(zelt::VirtualVolume* volume);
void printVirtualVolumeSegmentStatus(zelt::VirtualVolume* volume);
