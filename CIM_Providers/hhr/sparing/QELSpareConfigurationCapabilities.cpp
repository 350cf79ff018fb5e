/*
 * Presents each cached controller as one capabilities instance, with a key derived from the
 * controller's name and constants for the rest. getRepositoryObjects picks the controllers a
 * request selects, and the two attribute methods fill in keys and values from one controller at a
 * time. No state is kept between calls.
 */
#include "CIM_Providers/hhr/sparing/QELSpareConfigurationCapabilities.h"

#include <optional>

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/sparing/SetProperties.h"
#include "CIM_Providers/hhr/sparing/SparingControllers.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr const char* kClassName = "QEL_SpareConfigurationCapabilities";

}  // namespace

void QELSpareConfigurationCapabilities::getKeyAttributes(CIMInstance& controller, std::vector<CIMProperty>& keys) {
  const std::optional<std::string> name = firstString(controller, "Name");
  if (!name) return;
  // Controller "qelController_1" gives "SpareConfigurationCapabilities_1". The prefix must hold no
  // "_" of its own, because readSparingControllers takes the number from after the first one when
  // a request brings this id back.
  keys.push_back(stringProperty("InstanceID", "SpareConfigurationCapabilities_" + sparingControllerNumber(*name), true));
}

void QELSpareConfigurationCapabilities::getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>& others) {
  others.push_back(booleanProperty("SystemConfiguredSpares", false));
  others.push_back(booleanProperty("AutomaticFailOver", true));
  others.push_back(setUint32("MaximumSpareStorageExtents", 0));
  // The asynchronous list's name is spelt so by the published class.
  others.push_back(setUint16Array("SupportedASynchronousActions", {4, 5, 6, 7}));
  others.push_back(setUint16Array("SupportedSynchronousActions", {2, 3}));
}

void QELSpareConfigurationCapabilities::getRepositoryObjects(CIMObjectPath& path,
                                                             std::vector<CIMInstance>& controllers) {
  readSparingControllers(path, kClassName, "InstanceID", controllers);
}

HHR_NAMESPACE_END
