/*
 * Turns the chunks below a pool or a volume into CIM instances, one for each chunk. chunksOf
 * collects the chunks; the two append functions then follow each chunk to its provider, a logical
 * device for a pool and a virtual pool for a volume. Provider details and the chunk's own figures
 * are logged and set as properties on a new instance. Results are added behind whatever the vector
 * already holds, so one vector can gather the members of several owners.
 */
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Logical/Chunk.h"

TVX_NAMESPACE_BEGIN

namespace {

// Asks the owner for its children of kind "Chunk" and keeps their order. The pointers are
// borrowed: nothing here frees them.
std::vector<zelt::Chunk*> chunksOf(const zelt::RaidObject& owner) {
  std::vector<zelt::RaidObject*> children;
  owner.getChildren(children, "Chunk", false, false);
  std::vector<zelt::Chunk*> chunks;
  for (zelt::RaidObject* child : children) {
    // The cast checks the real type, so a child that is not a Chunk is left out and callers need
    // no null test.
    if (auto* chunk = dynamic_cast<zelt::Chunk*>(child)) chunks.push_back(chunk);
  }
  return chunks;
}

}  // namespace

void appendPoolMembers(const zelt::ZeltVirtualPool& pool, std::vector<CIMInstance>& out) {
  for (zelt::Chunk* chunk : chunksOf(pool)) {
    // The cast yields null both for a missing provider and for one of another type. Such a chunk
    // is still reported, with an empty name and device number 0, so the instance count matches the
    // chunk count.
    auto* device = dynamic_cast<zelt::ZeltLogicalDevice*>(chunk->getProviderLogical());
    const char* name = device != nullptr ? device->getLogicalDeviceName() : "";
    const unsigned short number = device != nullptr ? static_cast<unsigned short>(device->getDeviceNumber()) : 0;
    const unsigned long long start = chunk->getStartRange();
    const unsigned long long end = chunk->getEndRange();
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualPool::GetPoolMembers memberName : %s", name);
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualPool::GetPoolMembers DeviceNumber : %d", static_cast<int>(number));
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualPool::GetPoolMembers startRange : %ld", static_cast<long>(start));
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualPool::GetPoolMembers endRange : %ld", static_cast<long>(end));
    // Built anew for each chunk, so no property of the previous member carries over.
    tvxCIMInstanceWrapper member(kPoolMemberClass);
    member.tvxAddProp("Name", name, true, true);
    member.tvxAddProp("DeviceNumber", number, true, true);
    member.tvxAddProp("LDStartRange", start, true, true);
    member.tvxAddProp("LDEndRange", end, true, true);
    out.push_back(member.instance());
  }
}

// Chunks are not merged: a volume with two chunks from the same pool gets two instances with the
// same pool id.
void appendVolumeSources(const zelt::ZeltVirtualVolume& volume, std::vector<CIMInstance>& out) {
  for (zelt::Chunk* chunk : chunksOf(volume)) {
    // Without a virtual pool behind the chunk, the name falls back to "" and the id to 0, and the
    // instance is appended all the same.
    auto* pool = dynamic_cast<zelt::ZeltVirtualPool*>(chunk->getProviderVirtualPool());
    const char* name = pool != nullptr ? pool->getName() : "";
    const unsigned int poolId = pool != nullptr ? pool->getVirtualPoolID() : 0;
    const unsigned long long maxChunks = chunk->getMaxAllowedChunks();
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualVolume::GetVolumeMembers poolName : %s", name);
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualVolume::GetVolumeMembers poolId : %u", poolId);
    KyvLogMsg(KYV_LOG_DEBUG, "VandrellProVirtualVolume::GetVolumeMembers maxAllowedChunks : %llu", maxChunks);
    tvxCIMInstanceWrapper source(kVolumeSourceClass);
    source.tvxAddProp("VolumeName", name, true, true);
    source.tvxAddProp("VirtualPoolId", poolId, true, true);
    source.tvxAddProp("MaxAllowedChunks", maxChunks, true, true);
    out.push_back(source.instance());
  }
}

TVX_NAMESPACE_END
