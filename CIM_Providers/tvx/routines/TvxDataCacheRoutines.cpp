// The data-cache routine: a logical device made an internal pool and cached
// on an SSD pool by a new volume.
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/routines/TvxRoutineArguments.h"
#include "CIM_Providers/tvx/routines/TvxRoutines.h"
#include "CIM_Providers/tvx/wrappers/TvxParameterRecords.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"

TVX_NAMESPACE_BEGIN

namespace {

// Neither value is among the nine arguments, so a client cannot choose the internal pool's tier
// level or flag.
constexpr uint32_t kInternalPoolTierLevel = 1;
constexpr uint8_t kInternalPoolFlag = 16;

}  // namespace

// Every argument is checked before the configuration is read again, so a
// refused request sends nothing to the driver.
_TVXIF_Return TvxIfCreateDataCacheVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfCreateDataCacheVolume()");
  TvxArguments args("TvxIfCreateDataCacheVolume", in);
  std::string name, description;
  unsigned char volumeType = 0;
  unsigned int ssdPoolId = 0, knob = 0;
  unsigned long long ssdCapacity = 0, ldCapacity = 0, chunkSize = 0;
  std::vector<unsigned char> device;
  // The chain stops at the first argument that fails, and the locals it has not reached keep their
  // zero or empty start values; none of them is used after a refusal.
  if (!args.countIs(9) || !args.read("VolumeName", name) || !args.read("Description", description) ||
      !args.read("VolumeType", volumeType) || !args.read("SSDPoolId", ssdPoolId) ||
      !args.read("reqCapacityFromSSDPool", ssdCapacity) || !args.read("LDDeviceNumber", device)) {
    return TVXIF_FAILURE;
  }
  // The device arrives as an array, yet the internal pool is built on exactly one. This test also
  // guards device.front() below, which is undefined on an empty vector.
  if (device.size() != 1) {
    KyvLogMsg(KYV_LOG_DEBUG, "TvxIfCreateDataCacheVolume() - !!ERROR!! - Only one LD is required for DataCache volume");
    return TVXIF_FAILURE;
  }
  if (!args.read("LDCapacityInSectors", ldCapacity) || !args.read("ChunkSize", chunkSize) ||
      !args.read("KnobSetting", knob)) {
    return TVXIF_FAILURE;
  }

  TVXInterface* tvx = TVXInterface::getInstance();
  // The result may be ignored: on a stopped interface GetConfig fails, but tieringAdapter then
  // answers null as well and the request is refused just below. Run through execute, the routine
  // already holds the library lock, so the adapter comes from the tree just rebuilt.
  if (tvx != nullptr) tvx->GetConfig();
  zelt::ZeltAdapter* adapter = tieringAdapter();
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "TvxIfCreateDataCacheVolume() - !!ERROR!! - Unable to build internal pool name, exiting");
    return TVXIF_FAILURE;
  }
  const std::string poolName = zelt::ZeltUtil::buildDeviceName(adapter, zelt::NAME_INTERNAL_POOL);
  if (poolName.empty()) {
    KyvLogMsg(KYV_LOG_DEBUG, "TvxIfCreateDataCacheVolume() - !!ERROR!! - Internal Pool name should not be empty");
    return TVXIF_FAILURE;
  }
  zelt::VirtualPoolSpec internalPool = freshPoolSpec();
  copyField(internalPool.name, poolName);
  // The count and the filled slots must agree: one device, in slot 0. For LDDeviceNumber {5} the
  // spec holds NumValidLds 1 and Lds[0].LdIndex 5.
  internalPool.NumValidLds = 1;
  internalPool.Lds[0].LdIndex = device.front();
  internalPool.totalCapacity = ldCapacity;
  internalPool.chunkSize = chunkSize;
  internalPool.tierLevel = kInternalPoolTierLevel;
  internalPool.flag = kInternalPoolFlag;
  zelt::Ret ret;
  // One call carries both halves of the request: the new volume with its share of the SSD pool,
  // and the spec of the internal pool made from the logical device.
  const unsigned int result = VandrellProVirtualVolume::CreateDataCacheVirtualVolume(
      name, description, volumeType, ssdPoolId, ssdCapacity, knob, internalPool, ret);
  return reportReturnCode("TvxIfCreateDataCacheVolume", ret, result, out);
}

TVX_NAMESPACE_END
