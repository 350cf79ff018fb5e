#pragma once
// One tiering pool as the provider sees it: its instance, the pool
// operations of the tiering adapter run for the method routines, and the
// members of a pool as instances.
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/VirtualPoolSpec.h"

namespace zelt {
class ZeltVirtualPool;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

class VandrellProVirtualPool {
 public:
  // Eleven properties, keys first; 3 and nothing added for the internal pool
  // of a cached logical device, else 0.
  static unsigned int InsertVirtualPoolInfo(zelt::ZeltVirtualPool* pool, tvxCIMInstanceWrapper& out);

  // The operations (wrappers/): each copies the adapter's Ret into `ret` and
  // answers 0, or 3 when the adapter is missing, the Ret holds a failure or
  // the library threw. Call them holding a TvxLibraryLock.
  static unsigned int CreateVirtualPool(zelt::VirtualPoolSpec& spec, zelt::Ret& ret);
  static unsigned int ModifyVirtualPool(unsigned int poolId, const zelt::VirtualPoolSpec& spec, zelt::Ret& ret);
  static unsigned int DeleteVirtualPool(unsigned int poolId, zelt::Ret& ret);
  // One instance per member of the pool with that id (none for an unknown
  // id); 3 and `out` untouched when there is no adapter.
  static unsigned int GetPoolMembers(unsigned int poolId, std::vector<CIMInstance>& out);
};

TVX_NAMESPACE_END
