#pragma once
// The instance of one tiering pool.
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

namespace zelt {
class ZeltVirtualPool;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

class VandrellProVirtualPool {
 public:
  // Eleven properties, keys first; 3 and nothing added for the internal pool
  // of a cached logical device, else 0.
  static unsigned int InsertVirtualPoolInfo(zelt::ZeltVirtualPool* pool, tvxCIMInstanceWrapper& out);
};

TVX_NAMESPACE_END
