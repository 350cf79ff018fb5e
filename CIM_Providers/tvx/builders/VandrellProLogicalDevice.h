#pragma once
// The instance of one tiering logical device.
#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

namespace zelt {
class ZeltLogicalDevice;
}  // namespace zelt

TVX_NAMESPACE_BEGIN

class VandrellProLogicalDevice {
 public:
  // Fifteen properties, keys first; always 0.
  static unsigned int InsertLogicalDriveInfo(zelt::ZeltLogicalDevice* device, tvxCIMInstanceWrapper& out);
};

TVX_NAMESPACE_END
