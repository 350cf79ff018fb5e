#pragma once
// A controller's driver, firmware or BIOS identity: one instance per
// controller view with "SI" properties, reading position k of the view's
// three-valued arrays (0 driver, 1 firmware, 2 BIOS) and the class's own
// name property.

#include <cstdint>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/profiles/SelfEnumeratingPlugin.h"

HHR_NAMESPACE_BEGIN

class ControllerSoftwareIdentity : public SelfEnumeratingPlugin<AbstractInstanceProviderPlugin> {
 public:
  void enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool flag) override;
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;

 protected:
  ControllerSoftwareIdentity(unsigned position, const char* nameProperty, uint16_t classification)
      : m_position(position), m_nameProperty(nameProperty), m_classification(classification) {}

 private:
  unsigned m_position;
  const char* m_nameProperty;
  uint16_t m_classification;
};

HHR_NAMESPACE_END
