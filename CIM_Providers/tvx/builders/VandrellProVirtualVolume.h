#pragma once
// The instance of one tiering volume.
#include <vector>

#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

namespace zelt {
class ZeltVirtualVolume;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

class VandrellProVirtualVolume {
 public:
  // Sixteen properties, keys first; always 0.
  static unsigned int InsertVirtualVolumeInfo(zelt::ZeltVirtualVolume* volume, tvxCIMInstanceWrapper& out);
};

// The "Features" list of a volume's feature bits: 1 for bit 0, 2 for bit 1,
// 3 for bit 0 or 1, 4 for bit 2.
void getVandrellFeatures(unsigned int features, std::vector<unsigned char>& out);

TVX_NAMESPACE_END
