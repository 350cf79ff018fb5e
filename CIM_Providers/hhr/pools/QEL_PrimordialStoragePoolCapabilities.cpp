/*
 * Supplies the property set that the base class asks for once per controller, and forwards the
 * class's methods. Only the key depends on the controller; the other values are constants, and
 * neither the cache nor the drives are read here.
 */
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePoolCapabilities.h"

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/pools/ForwardedMethod.h"

HHR_NAMESPACE_BEGIN

namespace {

// The result codes are left at their defaults, so a failed routine's own code reaches the client.
const ForwardingClass kForwarding{
    "QEL_PrimordialStoragePoolCapabilities", {"CreateSetting", "GetSupportedParityLayouts"}, false, false};

// StoragePool in the capabilities' element types.
constexpr uint16_t kStoragePoolElement = 5;

}  // namespace

uint32_t QEL_PrimordialStoragePoolCapabilities::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                             const CIMMethodParam& in, CIMMethodParam& out) {
  return forwardMethod(kForwarding, path, methodName, in, out);
}

std::vector<CIMProperty> QEL_PrimordialStoragePoolCapabilities::propertiesOf(
    const std::string& controllerNumber) const {
  // The key is the bare number, equal to the "InstanceID" of the same controller's primordial
  // pool.
  std::vector<CIMProperty> properties{
      uint16Property("ElementType", kStoragePoolElement),
      stringProperty("InstanceID", controllerNumber, true),
      booleanProperty("NoSinglePointOfFailure", false),
      booleanProperty("NoSinglePointOfFailureDefault", false),
  };
  // All of these are 16-bit values; the stripe depth is added separately because it is a 64-bit
  // one.
  for (const char* name :
       {"DataRedundancyMax", "DataRedundancyMin", "DataRedundancyDefault", "PackageRedundancyMax",
        "PackageRedundancyMin", "PackageRedundancyDefault", "DeltaReservationMax", "DeltaReservationMin",
        "DeltaReservationDefault", "ExtentStripeLengthDefault", "ParityLayoutDefault"}) {
    properties.push_back(uint16Property(name, 0));
  }
  properties.push_back(uint64Property("UserDataStripeDepthDefault", 0));
  return properties;
}

HHR_NAMESPACE_END
