#pragma once
// Key lists of the view classes' units as short texts.
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMProperty.h"

namespace hhrtest {

using CIM_NS::fwf::CIMProperty;

inline CIMProperty keyText(const std::string& name, const std::string& value) {
  return CIMProperty(name, CIM_NS::fwf::CIMValue<std::string>(value, false, false), true, CIM_NS::fwf::PDT_STRING,
                     false);
}

// "<name>=<first value>;" of each key.
inline std::string describeKeys(const std::vector<CIMProperty>& keys) {
  std::string out;
  for (const CIMProperty& key : keys) {
    std::vector<std::string> values;
    key.getStringValue().getStringData(values);
    out += key.getName() + "=" + (values.empty() ? "" : values.front()) + ";";
  }
  return out;
}

}  // namespace hhrtest
