// The volume routines: create, modify, delete and flush a volume, and
// delete a data-cache volume.
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"
#include "CIM_Providers/tvx/routines/TvxRoutineArguments.h"
#include "CIM_Providers/tvx/routines/TvxRoutines.h"
#include "CIM_Providers/tvx/wrappers/TvxParameterRecords.h"

TVX_NAMESPACE_BEGIN

namespace {

// Number of sources a record can hold, derived from the array itself so that the limit follows the
// record if its size changes. sizeof does not evaluate the member, so no record is needed.
constexpr size_t kSourceSlots = sizeof(zelt::VirtualVolumeSpec::vdSources) / sizeof(zelt::vd_dev_src);

}  // namespace

// Creates a volume from two parallel arrays: entry i of the pool ids belongs to entry i of the
// sizes. Both may be longer than VirtualPoolsCount, in which case the surplus entries are ignored,
// but neither may exceed the record's room.
_TVXIF_Return TvxIfCreateVirtualVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfCreateVirtualVolume()");
  TvxArguments args("TvxIfCreateVirtualVolume", in);
  std::string name, description;
  unsigned char volumeType = 0, poolCount = 0;
  std::vector<unsigned int> poolIds;
  std::vector<unsigned long long> sizes;
  unsigned int knob = 0;
  // The order matters: the fits checks use the arrays and the count that the reads before them
  // fill in. Evaluation ends at the first failure, so the log names just that one.
  if (!args.countIs(7) || !args.read("VolumeName", name) || !args.read("Description", description) ||
      !args.read("VolumeType", volumeType) || !args.read("VirtualPoolsCount", poolCount) ||
      !args.read("ListOfVirtualPoolIds", poolIds) || !args.read("UsedSizeInSectors", sizes) ||
      !args.read("KnobSetting", knob) ||
      !args.fits("ListOfVirtualPoolIds", poolIds.size(), "VirtualPoolsCount", poolCount, kSourceSlots) ||
      !args.fits("UsedSizeInSectors", sizes.size(), "VirtualPoolsCount", poolCount, kSourceSlots)) {
    return TVXIF_FAILURE;
  }
  zelt::VirtualVolumeSpec spec = freshVolumeSpec();
  // copyField cuts a text that is too long instead of refusing it: a field of 16 characters would
  // keep the first 15 and the ending zero.
  copyField(spec.name, name);
  copyField(spec.description, description);
  spec.featureType1 = static_cast<zelt::EnumVirtualDeviceType>(volumeType);
  spec.numValidPools = poolCount;
  // Both fits checks passed, so poolCount is within poolIds, sizes and vdSources alike. Slots from
  // poolCount on keep the zeros of freshVolumeSpec.
  for (size_t i = 0; i < poolCount; ++i) {
    spec.vdSources[i].tierID = poolIds[i];
    spec.vdSources[i].usedSize = sizes[i];
  }
  spec.knobSetting = knob;
  zelt::Ret ret;
  // The wrapper works on this record in place: it may swap the sources and it sets the capacity,
  // which is why no capacity is filled in here.
  const unsigned int result = VandrellProVirtualVolume::CreateVirtualVolume(spec, ret);
  return reportReturnCode("TvxIfCreateVirtualVolume", ret, result, out);
}

// Only the name, the description and the knob setting come from the client. The sources, pool
// count and capacity stay zero and the feature types keep their constructor values; the volume is
// identified by the separate id, not by the record.
_TVXIF_Return TvxIfModifyVirtualVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfModifyVirtualVolume()");
  TvxArguments args("TvxIfModifyVirtualVolume", in);
  unsigned int volumeId = 0, knob = 0;
  std::string name, description;
  if (!args.countIs(4) || !args.read("VirtualVolumeId", volumeId) || !args.read("VolumeName", name) ||
      !args.read("Description", description) || !args.read("KnobSetting", knob)) {
    return TVXIF_FAILURE;
  }
  zelt::VirtualVolumeSpec spec = freshVolumeSpec();
  copyField(spec.name, name);
  copyField(spec.description, description);
  spec.knobSetting = knob;
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualVolume::ModifyVirtualVolume(volumeId, spec, ret);
  return reportReturnCode("TvxIfModifyVirtualVolume", ret, result, out);
}

// The wrapper is passed as a function pointer, so its signature must stay that of
// TvxVolumeWrapper. The code is reported under the default name "RetStat".
_TVXIF_Return TvxIfDeleteVirtualVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  return runVolumeRoutine("TvxIfDeleteVirtualVolume", in, out, &VandrellProVirtualVolume::DeleteVirtualVolume);
}

_TVXIF_Return TvxIfFlushVirtualVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  return runVolumeRoutine("TvxIfFlushVirtualVolume", in, out, &VandrellProVirtualVolume::FlushVirtualVolume);
}

// Has its own body because runVolumeRoutine accepts exactly one argument, while this routine
// requires a pool id beside the volume id.
_TVXIF_Return TvxIfDeleteDataCacheVolume(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam& out) {
  KyvTrace("Entering TVXIfExecute::TvxIfDeleteDataCacheVolume()");
  TvxArguments args("TvxIfDeleteDataCacheVolume", in);
  unsigned int volumeId = 0, poolId = 0;
  if (!args.countIs(2) || !args.read("VirtualVolumeId", volumeId) || !args.read("VirtualPoolId", poolId)) {
    return TVXIF_FAILURE;
  }
  zelt::Ret ret;
  const unsigned int result = VandrellProVirtualVolume::DeleteDataCacheVolume(volumeId, poolId, ret);
  return reportReturnCode("TvxIfDeleteDataCacheVolume", ret, result, out);
}

TVX_NAMESPACE_END
