// The volume wrappers over the tiering adapter, and the sources of a volume.
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"

#include <memory>
#include <utility>

#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "CIM_Providers/tvx/wrappers/TvxAdapterCall.h"
#include "CIM_Providers/tvx/wrappers/TvxMemberInstances.h"
#include "CIM_Providers/tvx/wrappers/TvxParameterRecords.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

namespace {

constexpr unsigned int kSsdTierLevel = 0;
// Room for sources in the record; orderSourcesHddFirst compares the pool count with it to see
// whether all slots are in use.
constexpr size_t kSourceSlots = sizeof(zelt::VirtualVolumeSpec::vdSources) / sizeof(zelt::vd_dev_src);

void logVolumeEntry(const char* wrapper, unsigned int volumeId) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering VandrellProVirtualVolume::%s :- VirtualVolumeId : %d", wrapper,
            static_cast<int>(volumeId));
}

// The tier level of the pool with that id, -1 when the tree has none.
long tierLevelOf(zelt::ZeltAdapter& adapter, unsigned int poolId) {
  // Starts below every real level, because 0 is itself a level (kSsdTierLevel) and could not stand
  // for "not found".
  long level = -1;
  zelt::forEachOfKind<zelt::ZeltVirtualPool>(&adapter, "VirtualPool", [&](zelt::ZeltVirtualPool& pool) {
    // The walk goes on after a match; testing level < 0 makes the first pool with that id win.
    if (level < 0 && pool.getVirtualPoolID() == poolId) level = static_cast<long>(pool.getLevel());
  });
  return level;
}

// HDD first: with two valid sources whose first stands on the SSD tier, the
// two change places whole. One source is never moved.
void orderSourcesHddFirst(zelt::ZeltAdapter& adapter, zelt::VirtualVolumeSpec& spec) {
  KyvLogMsg(KYV_LOG_DEBUG,
            "Processing to sort Virtual Pool IDs in the order of HDD and then SSD pool \t\t\t\t\t\t\t\t for total "
            "pools: %d",
            static_cast<int>(spec.numValidPools));
  // The count is tested first, so the tree is searched only when all slots are in use. Take pools
  // 5 and 7: if 5 is on level 0, the order becomes 7, 5. If 5 is on another level or not in the
  // tree (-1), nothing moves. The second pool's level is not looked at.
  if (spec.numValidPools == kSourceSlots &&
      tierLevelOf(adapter, spec.vdSources[0].tierID) == static_cast<long>(kSsdTierLevel)) {
    // Swapping whole entries keeps each usedSize with its tierID.
    std::swap(spec.vdSources[0], spec.vdSources[1]);
    KyvTrace("Changed the pool sequence order");
  }
  // Logs both slots whatever the count; for a single source in a record from freshVolumeSpec the
  // second shows 0.
  KyvLogMsg(KYV_LOG_DEBUG, "The pool sequence order as: HDD %d  and SSD %ld", static_cast<int>(spec.vdSources[0].tierID),
            static_cast<long>(spec.vdSources[1].tierID));
}

// The first source's size, and the second's too for a tiered volume.
void setRequestedCapacity(zelt::VirtualVolumeSpec& spec) {
  // Sizes of 1000 and 200 sectors give 1200 for VD_TYPE_TIER and 1000 for other types. As only
  // slot 0 counts for those, the result depends on the order of the sources.
  spec.capacity = spec.vdSources[0].usedSize;
  if (spec.featureType1 == zelt::VD_TYPE_TIER) spec.capacity += spec.vdSources[1].usedSize;
  KyvLogMsg(KYV_LOG_DEBUG, "The requested Volume capacity in sectors: %lld", static_cast<long long>(spec.capacity));
}

}  // namespace

// The record is changed in place, so afterwards the caller's spec shows the final source order and
// capacity.
unsigned int VandrellProVirtualVolume::CreateVirtualVolume(zelt::VirtualVolumeSpec& spec, zelt::Ret& ret) {
  KyvTrace("Entering VandrellProVirtualVolume::CreateVirtualVolume()");
  return callTieringAdapter("VandrellProVirtualVolume::CreateVirtualVolume", "createVirtualVolume", ret,
                            [&](zelt::ZeltAdapter& adapter) {
                              // Done inside the call because finding the tier levels needs the
                              // adapter, and because an exception from the tree search is then
                              // caught by callTieringAdapter and answered with 3.
                              orderSourcesHddFirst(adapter, spec);
                              // Must follow the ordering, since it takes the size in slot 0 as the
                              // base capacity.
                              setRequestedCapacity(spec);
                              return adapter.createVirtualVolume(spec);
                            });
}

// Passes the record on as it stands: sources are not reordered and no capacity is worked out,
// unlike on creation.
unsigned int VandrellProVirtualVolume::ModifyVirtualVolume(unsigned int volumeId, zelt::VirtualVolumeSpec& spec,
                                                           zelt::Ret& ret) {
  logVolumeEntry("ModifyVirtualVolume", volumeId);
  return callTieringAdapter("VandrellProVirtualVolume::ModifyVirtualVolume", "modifyVirtualVolume", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.modifyVirtualVolume(volumeId, spec); });
}

// Also carries out DeleteDataCacheVolume, so a change here affects both kinds of deletion.
unsigned int VandrellProVirtualVolume::DeleteVirtualVolume(unsigned int volumeId, zelt::Ret& ret) {
  logVolumeEntry("DeleteVirtualVolume", volumeId);
  return callTieringAdapter(
      "VandrellProVirtualVolume::DeleteVirtualVolume", "deleteVirtualVolume", ret,
      [&](zelt::ZeltAdapter& adapter) { return adapter.deleteVirtualVolume(&adapter, volumeId); });
}

// Its address is given to runVolumeRoutine, as are those of DeleteVirtualVolume and
// ResetVolumeStats, so the three must keep the signature of TvxVolumeWrapper.
unsigned int VandrellProVirtualVolume::FlushVirtualVolume(unsigned int volumeId, zelt::Ret& ret) {
  logVolumeEntry("FlushVirtualVolume", volumeId);
  return callTieringAdapter("VandrellProVirtualVolume::FlushVirtualVolume", "flushVirtualVolume", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.flushVirtualVolume(volumeId); });
}

unsigned int VandrellProVirtualVolume::ResetVolumeStats(unsigned int volumeId, zelt::Ret& ret) {
  logVolumeEntry("ResetVolumeStats", volumeId);
  return callTieringAdapter("VandrellProVirtualVolume::ResetVolumeStats", "resetVirtualVolumeStats", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.resetVirtualVolumeStats(volumeId); });
}

// The caller provides the storage behind stats and should read it only when the result is 0; after
// a 3 the adapter may not have been called at all. Note that the adapter takes stats before the
// id.
unsigned int VandrellProVirtualVolume::GetVolumeStats(unsigned int volumeId, zelt::d_ioctl_user_stat* stats,
                                                      zelt::Ret& ret) {
  logVolumeEntry("GetVolumeStats", volumeId);
  return callTieringAdapter("VandrellProVirtualVolume::GetVolumeStats", "getVirtualVolumeStats", ret,
                            [&](zelt::ZeltAdapter& adapter) { return adapter.getVirtualVolumeStats(stats, volumeId); });
}

// Combines two pool records and a volume record into one request: ldPoolSpec comes ready from the
// caller, the SSD pool and the volume are built here. The tree's adapter is not used for the
// operation, yet callTieringAdapter still requires one: without it the answer is 3 and nothing is
// created.
unsigned int VandrellProVirtualVolume::CreateDataCacheVirtualVolume(const std::string& name,
                                                                    const std::string& description,
                                                                    unsigned char volumeType, unsigned int ssdPoolId,
                                                                    unsigned long long ssdCapacity,
                                                                    unsigned int knobSetting,
                                                                    zelt::VirtualPoolSpec& ldPoolSpec, zelt::Ret& ret) {
  KyvTrace("Entering VandrellProVirtualVolume::CreateDataCacheVirtualVolume()");
  return callTieringAdapter("VandrellProVirtualVolume::CreateDataCacheVirtualVolume", "createCachedLD", ret,
                            [&](zelt::ZeltAdapter&) {
                              // Only the id and the capacity describe the SSD pool; its Lds list
                              // stays zeroed instead of holding stack contents.
                              zelt::VirtualPoolSpec ssdSpec = freshPoolSpec();
                              ssdSpec.poolID = ssdPoolId;
                              ssdSpec.totalCapacity = ssdCapacity;
                              zelt::VirtualVolumeSpec volumeSpec = freshVolumeSpec();
                              copyField(volumeSpec.name, name);
                              copyField(volumeSpec.description, description);
                              // Replaces the constructor's feature type, which freshVolumeSpec
                              // carries across its zeroing.
                              volumeSpec.featureType1 = static_cast<zelt::EnumVirtualDeviceType>(volumeType);
                              volumeSpec.knobSetting = knobSetting;
                              // The cached drive uses no tree: a fresh adapter serves.
                              auto cachedLD = std::make_unique<zelt::ZeltAdapter>();
                              // The unique_ptr destroys the temporary adapter when the lambda
                              // ends, also when createCachedLD throws.
                              return cachedLD->createCachedLD(ldPoolSpec, ssdSpec, volumeSpec);
                            });
}

unsigned int VandrellProVirtualVolume::DeleteDataCacheVolume(unsigned int volumeId, unsigned int poolId,
                                                             zelt::Ret& ret) {
  KyvLogMsg(KYV_LOG_DEBUG,
            "Entering VandrellProVirtualVolume::DeleteDataCacheVolume :- VirtualVolumeId : %d.\t\tVirtualPoolID = %d",
            static_cast<int>(volumeId), static_cast<int>(poolId));
  // Deletion goes by the volume id alone, and the log therefore shows the entry lines of both
  // methods.
  return DeleteVirtualVolume(volumeId, ret);
}

unsigned int VandrellProVirtualVolume::GetVolumeMembers(unsigned int volumeId, std::vector<CIMInstance>& out) {
  tvxMethodTrace trace("GetVolumeMembers");
  KyvLogMsg(KYV_LOG_DEBUG, "Entering VandrellProVirtualVolume::GetVolumeMembers :- volId : %d",
            static_cast<int>(volumeId));
  // Every volume with this id contributes its sources, without stopping at the first as
  // tierLevelOf does. An unknown id gives success with nothing appended; 3 means that there was no
  // adapter.
  const unsigned int result = queryMembers<zelt::ZeltVirtualVolume>(
      "VandrellProVirtualVolume::GetVolumeMembers", "VirtualVolume", volumeId,
      [](const zelt::ZeltVirtualVolume& volume) { return volume.getVirtualVolumeID(); }, appendVolumeSources, out);
  KyvTrace("Exiting VandrellProVirtualVolume::GetVolumeMembers()");
  return result;
}

TVX_NAMESPACE_END
