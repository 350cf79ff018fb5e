#pragma once
// Base of the test plug-ins whose repository objects are ready instances:
// their key properties are the keys, all others the other properties.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"

namespace testsupport {

struct PropertyListPlugin : CIM_NS::fwf::AbstractInstanceProviderPlugin {
  void getKeyAttributes(CIM_NS::fwf::CIMInstance& object, std::vector<CIM_NS::fwf::CIMProperty>& keys) override {
    for (const CIM_NS::fwf::CIMProperty& p : object.getPropertyList())
      if (p.m_isKey) keys.push_back(p);
  }
  void getNonKeyAttributes(CIM_NS::fwf::CIMInstance& object, std::vector<CIM_NS::fwf::CIMProperty>& others) override {
    for (const CIM_NS::fwf::CIMProperty& p : object.getPropertyList())
      if (!p.m_isKey) others.push_back(p);
  }
};

}  // namespace testsupport
