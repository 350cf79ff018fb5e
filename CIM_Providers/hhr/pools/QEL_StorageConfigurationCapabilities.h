#pragma once
// "QEL_StorageConfigurationCapabilities": what each controller's storage
// configuration service does at once and what it runs as a job, keyed
// "StorageConfigurationCapabilities_<controller>", with constant values. It
// has no methods of its own.

#include "CIM_Providers/hhr/pools/ControllerCapabilities.h"

HHR_NAMESPACE_BEGIN

class QEL_StorageConfigurationCapabilities : public ControllerCapabilities {
 protected:
  const char* className() const override { return "QEL_StorageConfigurationCapabilities"; }
  std::vector<CIMProperty> propertiesOf(const std::string& controllerNumber) const override;
};

HHR_NAMESPACE_END
