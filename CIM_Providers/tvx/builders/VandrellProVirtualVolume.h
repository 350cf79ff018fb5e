#pragma once
// One tiering volume as the provider sees it: its instance, the volume
// operations of the tiering adapter run for the method routines, and the
// sources of a volume as instances.
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/JovUserStat.h"

namespace zelt {
class ZeltVirtualVolume;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

class VandrellProVirtualVolume {
 public:
  // Sixteen properties, keys first; always 0.
  static unsigned int InsertVirtualVolumeInfo(zelt::ZeltVirtualVolume* volume, tvxCIMInstanceWrapper& out);

  // The operations (wrappers/): each copies the adapter's Ret into `ret` and
  // answers 0, or 3 when the adapter is missing, the Ret holds a failure or
  // the library threw. Call them holding a TvxLibraryLock.
  //
  // The adapter gets the HDD pool first: with two sources whose first is on
  // the SSD tier, the sources change places. The capacity asked for is the
  // first source's size, plus the second's for a tiered volume.
  static unsigned int CreateVirtualVolume(zelt::VirtualVolumeSpec& spec, zelt::Ret& ret);
  static unsigned int ModifyVirtualVolume(unsigned int volumeId, zelt::VirtualVolumeSpec& spec, zelt::Ret& ret);
  static unsigned int DeleteVirtualVolume(unsigned int volumeId, zelt::Ret& ret);
  static unsigned int FlushVirtualVolume(unsigned int volumeId, zelt::Ret& ret);
  static unsigned int ResetVolumeStats(unsigned int volumeId, zelt::Ret& ret);
  static unsigned int GetVolumeStats(unsigned int volumeId, zelt::d_ioctl_user_stat* stats, zelt::Ret& ret);
  // An internal pool over one logical device (ldPoolSpec) and a cache volume
  // over it and the SSD pool; the library removes the internal pool again
  // when the volume cannot be made.
  static unsigned int CreateDataCacheVirtualVolume(const std::string& name, const std::string& description,
                                                   unsigned char volumeType, unsigned int ssdPoolId,
                                                   unsigned long long ssdCapacity, unsigned int knobSetting,
                                                   zelt::VirtualPoolSpec& ldPoolSpec, zelt::Ret& ret);
  // Deletes the volume as DeleteVirtualVolume does; the library removes its
  // internal pool once the driver has deleted the volume.
  static unsigned int DeleteDataCacheVolume(unsigned int volumeId, unsigned int poolId, zelt::Ret& ret);
  // One instance per source pool of the volume with that id (none for an
  // unknown id); 3 and `out` untouched when there is no adapter.
  static unsigned int GetVolumeMembers(unsigned int volumeId, std::vector<CIMInstance>& out);
};

// The "Features" list of a volume's feature bits: 1 for bit 0, 2 for bit 1,
// 3 for bit 0 or 1, 4 for bit 2.
void getVandrellFeatures(unsigned int features, std::vector<unsigned char>& out);

TVX_NAMESPACE_END
