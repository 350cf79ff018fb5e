// The pool routines: create, modify and delete a pool.
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualPool.h"
#include "CIM_Providers/tvx/classes/TvxLiveTree.h"
#include "CIM_Providers/tvx/routines/TvxRoutineArguments.h"
#include "CIM_Providers/tvx/routines/TvxRoutines.h"
#include "CIM_Providers/tvx/wrappers/TvxParameterRecords.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"

TVX_NAMESPACE_BEGIN

namespace {

// Derived from the spec's own array, so the limit follows when the structure's size changes.
constexpr size_t kPoolMemberSlots = sizeof(zelt::VirtualPoolSpec::Lds) / sizeof(zelt::LdBuf);

// Whether the id names one of the driver's internal pools, made for a cached
// logical device: no client sees them (they are no pool instances) and a
// client's id never names one; the driver's data-cache volume owns it.
bool isInternalPool(unsigned int poolId) {
  // Held from fetching the adapter to the end of the walk, so no other thread can rebuild or free
  // the tree while its pools are read. Under execute this thread already has the lock, so the
  // guard must admit its owner again.
  TvxLibraryLock lock;
  zelt::ZeltAdapter* adapter = refreshedTieringAdapter();
  bool internal = false;
  // An id that matches no pool leaves the answer false: the request then goes on, and the delete
  // or modify call reports on the unknown id.
  zelt::forEachOfKind<zelt::ZeltVirtualPool>(adapter, "VirtualPool", [&](zelt::ZeltVirtualPool& pool) {
    if (pool.getVirtualPoolID() == poolId && pool.isDataCacheInternalPool()) internal = true;
  });
  if (internal) KyvLogMsg(KYV_LOG_ERROR, "Virtual pool %u is an internal pool; it is not changed", poolId);
  return internal;
}

}  // namespace

_TVXIF_Return TvxIfCreateVirtualPool(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfCreateVirtualPool()");
  TvxArguments args("TvxIfCreateVirtualPool", in);
  std::string name, description;
  unsigned char count = 0, tierLevel = 0;
  std::vector<unsigned char> devices;
  unsigned long long capacity = 0, chunkSize = 0;
  // The fits check stands last because it compares values that the reads before it fill in: the
  // length of the device list, the declared number and the spec's slots.
  if (!args.countIs(7) || !args.read("Name", name) || !args.read("Description", description) ||
      !args.read("NumberOfLogicalDevice", count) || !args.read("LDDeviceNumbers", devices) ||
      !args.read("CapacityInSectors", capacity) || !args.read("ChunkSize", chunkSize) ||
      !args.read("TierLevel", tierLevel) ||
      !args.fits("LDDeviceNumbers", devices.size(), "NumberOfLogicalDevice", count, kPoolMemberSlots)) {
    return TVXIF_FAILURE;
  }
  zelt::VirtualPoolSpec spec = freshPoolSpec();
  copyField(spec.name, name);
  copyField(spec.description, description);
  spec.NumValidLds = count;
  // The loop has no bound of its own and relies on the fits check above. With
  // NumberOfLogicalDevice 3 and devices {4, 5, 6}, slots 0 to 2 receive 4, 5 and 6, and
  // NumValidLds is 3.
  for (size_t i = 0; i < devices.size(); ++i) spec.Lds[i].LdIndex = devices[i];
  spec.totalCapacity = capacity;
  spec.chunkSize = chunkSize;
  spec.tierLevel = tierLevel;
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualPool::CreateVirtualPool(spec, ret);
  return reportReturnCode("TvxIfCreateVirtualPool", ret, result, out);
}

_TVXIF_Return TvxIfDeleteVirtualPool(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TvxIfDeleteVirtualPool()");
  TvxArguments args("TvxIfDeleteVirtualPool", in);
  unsigned int poolId = 0;
  // The internal-pool test comes last, since it has to walk the library's tree: a wrong argument
  // count or an unreadable id is refused before that. It must still precede the delete, which
  // takes the id as it is.
  if (!args.countIs(1) || !args.read("VirtualPoolId", poolId) || isInternalPool(poolId)) return TVXIF_FAILURE;
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualPool::DeleteVirtualPool(poolId, ret);
  return reportReturnCode("TvxIfDeleteVirtualPool", ret, result, out);
}

_TVXIF_Return TvxIfModifyVirtualPool(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfModifyVirtualPool()");
  TvxArguments args("TvxIfModifyVirtualPool", in);
  unsigned int poolId = 0;
  std::string name, description;
  unsigned char tierLevel = 0;
  if (!args.countIs(4) || !args.read("VirtualPoolId", poolId) || !args.read("Name", name) ||
      !args.read("TierLevel", tierLevel) || !args.read("Description", description) || isInternalPool(poolId)) {
    return TVXIF_FAILURE;
  }
  // Only name, description and tier level are set from the request. Devices, capacity and chunk
  // size stay as freshPoolSpec left them, as this method takes no arguments for them.
  zelt::VirtualPoolSpec spec = freshPoolSpec();
  copyField(spec.name, name);
  copyField(spec.description, description);
  spec.tierLevel = tierLevel;
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualPool::ModifyVirtualPool(poolId, spec, ret);
  return reportReturnCode("TvxIfModifyVirtualPool", ret, result, out);
}

TVX_NAMESPACE_END
