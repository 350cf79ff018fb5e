/*
 * Reads single facts out of CIM instances and the property cache: which drive an instance names,
 * whether a device is an SES element, and a controller's value for one feature. Failures are
 * folded into a plain answer, a result code for the identifier and false or 0 for the cache
 * lookups.
 */
#include "CIM_Providers/access/instances/DeviceHelpers.h"

#include <string>
#include <vector>

#include "CIM_Providers/access/capabilities/CapabilityNames.h"
#include "CIM_Providers/access/instances/CacheProperty.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLargestController = 0xffff;
// One below the largest 32-bit int, so the casts to int in getPdiskIdfFromCI keep the value.
constexpr uint64_t kLargestId = 0x7ffffffe;

}  // namespace

uint32_t getPdiskIdfFromCI(CIMInstance instance, _pdiskIdf& out) {
  const CIMProperty* property = instance.getPropertyByName("SEDeviceID");
  if (property == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Failed to get Physical Disk identifiers!");
    return REZIF_DEVICE_NOT_FOUND;
  }
  const std::vector<std::string> values = property->getStringValue().m_data;
  if (values.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Physical Disk Identifiers empty!");
    return REZIF_DEVICE_NOT_FOUND;
  }
  // The text comes from a CIM client: anything but three numbers in range is
  // refused rather than read as controller 0 or drive 0:0.
  std::vector<uint64_t> fields;
  // kLargestId bounds all three fields, the controller then has its own lower limit: "65536_0_1"
  // parses but is refused.
  if (!parseIdentifierFields(values.front(), 3, kLargestId, fields) || fields[0] > kLargestController) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Failed to get Physical Disk identifiers!");
    return REZIF_DEVICE_NOT_FOUND;
  }
  out.adapterId = static_cast<int>(fields[0]);
  out.channelId = static_cast<int>(fields[1]);
  out.deviceId = static_cast<int>(fields[2]);
  return REZIF_SUCCESS;
}

bool rezutIsSesElement(_pdiskIdf device) {
  bool isSes = false;
  return getCacheProperty("isSesElement", device, isSes) == REZIF_SUCCESS ? isSes : false;
}

unsigned int getADFeature(unsigned short controller, STORLIB_NS::FeatureEnum feature) {
  std::vector<std::string> names;
  std::vector<unsigned int> values;
  getCacheProperty("CSfeatPropNames", controller, names);
  getCacheProperty("CSfeatPropValues", controller, values);
  // The two lists are parallel, names[i] belonging to values[i]. Unequal lengths would pair names
  // with wrong values or read past the end of `values`.
  if (names.size() != values.size()) return 0;
  const std::string wanted = getFeatString(feature);
  for (size_t i = 0; i < names.size(); ++i) {
    // The first match wins if a name occurs twice. A stored 0 looks the same to the caller as a
    // missing name.
    if (names[i] == wanted) return values[i];
  }
  return 0;
}

ACCESS_NAMESPACE_END
