#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationCapabilities.h"

#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

// Initialized, in the replication states.
constexpr uint16_t kInitialized = 2;

}  // namespace

std::vector<CIMProperty> QEL_StorageConfigurationCapabilities::propertiesOf(const std::string& controllerNumber) const {
  return {
      stringProperty("InstanceID", "StorageConfigurationCapabilities_" + controllerNumber, true),
      // Pool and element creation and modification, replica creation and
      // modification.
      uint16ArrayProperty("SupportedAsynchronousActions", {2, 4, 5, 7, 8, 9}),
      // Pool deletion, element return.
      uint16ArrayProperty("SupportedSynchronousActions", {3, 6}),
      // StorageVolume, StorageExtent.
      uint16ArrayProperty("SupportedStorageElementTypes", {2, 3}),
      // InExtents, single InPool.
      uint16ArrayProperty("SupportedStoragePoolFeatures", {2, 3}),
      // Extent and volume creation and modification, single InPool.
      uint16ArrayProperty("SupportedStorageElementFeatures", {2, 3, 4, 5, 6}),
      // Async.
      uint16ArrayProperty("SupportedCopyTypes", {2}),
      uint16Property("InitialReplicationState", kInitialized),
  };
}

HHR_NAMESPACE_END
