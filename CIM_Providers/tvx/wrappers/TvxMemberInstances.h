#pragma once
// The members of a pool (its logical-device ranges) and of a volume (its
// source pools) as instances, each holding its own member's keyed
// properties. The member queries and the two member classes build them
// alike, so a client reads the same instances either way.
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

namespace zelt {
class ZeltVirtualPool;
class ZeltVirtualVolume;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

constexpr const char* kPoolMemberClass = "TVX_VirtualPoolMember";
constexpr const char* kVolumeSourceClass = "TVX_VirtualVolumeSource";

// Appends one instance per chunk of the pool, in tree order: "Name",
// "DeviceNumber", "LDStartRange", "LDEndRange".
void appendPoolMembers(const zelt::ZeltVirtualPool& pool, std::vector<CIMInstance>& out);
// Appends one instance per chunk of the volume, in tree order: "VolumeName"
// (the source pool's name), "VirtualPoolId", "MaxAllowedChunks".
void appendVolumeSources(const zelt::ZeltVirtualVolume& volume, std::vector<CIMInstance>& out);

TVX_NAMESPACE_END
