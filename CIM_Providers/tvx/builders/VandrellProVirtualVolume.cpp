/*
 * Describes one tiering volume in the caller's instance. The volume's feature bits are first
 * turned into a list of small codes, which goes out as one array property beside the single
 * values. Most of those come from the volume's own getters, while the volume type and cache mode
 * are worked out by ZeltUtil from the volume.
 */
#include "CIM_Providers/tvx/builders/VandrellProVirtualVolume.h"

#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"

TVX_NAMESPACE_BEGIN

void getVandrellFeatures(unsigned int features, std::vector<unsigned char>& out) {
  // Codes are appended in ascending order and out is not cleared first, so the caller passes an
  // empty vector. Only the low three bits count: features 0 or 8 add nothing.
  if ((features & 1u) != 0) out.push_back(1);
  if ((features & 2u) != 0) out.push_back(2);
  if ((features & 3u) != 0) out.push_back(3);
  if ((features & 4u) != 0) out.push_back(4);
}

unsigned int VandrellProVirtualVolume::InsertVirtualVolumeInfo(zelt::ZeltVirtualVolume* volume,
                                                              tvxCIMInstanceWrapper& out) {
  tvxMethodTrace trace("VandrellProVirtualVolume::InsertVirtualVolumeInfo");
  // As with a logical device, null answers 0 and leaves the instance untouched.
  if (volume == nullptr) return 0;
  std::vector<unsigned char> features;
  getVandrellFeatures(volume->getFeatures(), features);
  out.tvxAddProp("CreationClassName", "TVX_VirtualVolume", true, true);
  out.tvxAddProp("VolumeName", volume->getName(), true, true);
  out.tvxAddProp("Description", volume->getDescription(), false, false);
  out.tvxAddProp("VirtualVolumeId", static_cast<unsigned int>(volume->getVirtualVolumeID()), false, false);
  out.tvxAddProp("VirtualPoolsCount", static_cast<unsigned char>(volume->getNumberofValidPools()), false, false);
  // A volume with none of the tested bits still gets this property, with an empty array.
  out.tvxAddProp("Features", features, false, false);
  out.tvxAddProp("VolumeType", static_cast<unsigned char>(zelt::ZeltUtil::getVolumeType(volume)), false, false);
  out.tvxAddProp("CacheMode", static_cast<unsigned char>(zelt::ZeltUtil::getCacheType(volume)), false, false);
  out.tvxAddProp("MaxMoveChunks", static_cast<unsigned int>(volume->getMaxMoveChunks()), false, false);
  out.tvxAddProp("MoveThreshold", static_cast<unsigned int>(volume->getMoveThreshold()), false, false);
  out.tvxAddProp("StatsSetting", static_cast<unsigned int>(volume->getStatsSetting()), false, false);
  // The supported number of pools goes out as 32 bits, while the current count above is cut to 8.
  out.tvxAddProp("NumberOfVirtualPoolsSupported", static_cast<unsigned int>(volume->getNumberofPoolsSupported()),
                 false, false);
  out.tvxAddProp("DeviceNumber", static_cast<unsigned short>(volume->getDeviceNumber()), false, false);
  out.tvxAddProp("State", static_cast<unsigned char>(volume->getState()), false, false);
  out.tvxAddProp("KnobSetting", static_cast<unsigned char>(volume->getKnobSetting()), false, false);
  out.tvxAddProp("CapacityInSectors", static_cast<unsigned long long>(volume->getCapacity()), false, false);
  return 0;
}

TVX_NAMESPACE_END
