/*
 * Builds capabilities instances out of cached concrete pool objects: getRepositoryObjects fetches
 * the pools, and the two attribute methods turn a pool into the key and the remaining properties.
 * Method calls go through forwardMethod with result codes that differ from its defaults.
 */
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePoolCapabilities.h"

#include <optional>

#include "CIM_Providers/hhr/MethodOutcome.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/pools/ForwardedMethod.h"
#include "CIM_Providers/hhr/pools/PoolObjectReads.h"
#include "CIM_Providers/hhr/settings/RaidLevelName.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kNoGateway = 2;

// The values are positional, so they must follow the member order of ForwardingClass; the last
// three are noGatewayResult, failedResult and raisedResult. As the last two are equal, a client
// cannot tell a routine that returned an error from one that raised a CIMException.
const ForwardingClass kForwarding{"QEL_ConcreteStoragePoolCapabilities",
                                  {"CreateSetting", "GetSupportedParityLayouts"},
                                  false,
                                  false,
                                  kNoGateway,
                                  kMethodFailed,
                                  kMethodFailed};

// StoragePool in the capabilities' element types.
constexpr uint16_t kStoragePoolElement = 5;

// In the order they are shown.
const std::vector<CopiedValue> kCopied = {
    {"SCNoSinglePointOfFailure", "NoSinglePointOfFailure", PDT_BOOLEAN},
    {"SCNoSinglePointOfFailureDefault", "NoSinglePointOfFailureDefault", PDT_BOOLEAN},
    {"SCDataRedundancyMax", "DataRedundancyMax", PDT_UINT16},
    {"SCDataRedundancyMin", "DataRedundancyMin", PDT_UINT16},
    {"SCDataRedundancyDefault", "DataRedundancyDefault", PDT_UINT16},
    {"SCPackageRedundancyMax", "PackageRedundancyMax", PDT_UINT16},
    {"SCPackageRedundancyMin", "PackageRedundancyMin", PDT_UINT16},
    {"SCPackageRedundancyDefault", "PackageRedundancyDefault", PDT_UINT16},
    {"SCExtentStripeLengthDefault", "ExtentStripeLengthDefault", PDT_UINT16},
    {"SCParityLayoutDefault", "ParityLayoutDefault", PDT_UINT16},
    {"SCUserDataStripeDepthDefault", "UserDataStripeDepthDefault", PDT_UINT64},
};

}  // namespace

uint32_t QEL_ConcreteStoragePoolCapabilities::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                                           const CIMMethodParam& in, CIMMethodParam& out) {
  return forwardMethod(kForwarding, path, methodName, in, out);
}

void QEL_ConcreteStoragePoolCapabilities::getKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& keys) {
  // The key is the pool's own id under another name. getRepositoryObjects looks pools up by the
  // same "SPInstanceID", so an id handed out by an enumeration finds its pool again; the two names
  // must change together. A pool without that string gets no key rather than an empty one.
  const std::optional<std::string> id = firstString(pool, "SPInstanceID");
  if (id) keys.push_back(stringProperty("InstanceID", *id, true));
}

void QEL_ConcreteStoragePoolCapabilities::getNonKeyAttributes(CIMInstance& pool, std::vector<CIMProperty>& props) {
  props.push_back(uint16Property("ElementType", kStoragePoolElement));
  // Tests whether the level is present, not its value, so a level of 0 still gets an
  // "ElementName".
  if (const std::optional<uint32_t> level = firstUint32(pool, "SPRAIDLevel")) {
    props.push_back(stringProperty("ElementName", raidLevelName(*level)));
  }
  // Each row pairs a cache name with the name shown: "SCDataRedundancyMax" becomes
  // "DataRedundancyMax".
  appendFirstValues(pool, kCopied, props);
}

void QEL_ConcreteStoragePoolCapabilities::getRepositoryObjects(CIMObjectPath& path,
                                                               std::vector<CIMInstance>& objects) {
  readPoolObjects(path, QEL_OBJ_CONCRETE_POOL, "SPInstanceID", objects);
}

HHR_NAMESPACE_END
