#pragma once
// Text forms of framework values, for the journal and test assertions:
// "name:<type number>=v1|v2" followed by "[A]" for an array value, "[N]" for
// a null one and "[K]" for a key.
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"

namespace cmpitest {

using namespace CIM_NS::fwf;

template <typename T>
std::string joined(const CIMValue<T>& value) {
  std::string out;
  for (size_t i = 0; i < value.m_data.size(); ++i) {
    if (i != 0) out += "|";
    if constexpr (std::is_same<T, std::string>::value) {
      out += value.m_data[i];
    } else if constexpr (std::is_same<T, CIMObjectPath>::value) {
      out += value.m_data[i].toString();
    } else if constexpr (std::is_same<T, CIMInstance>::value) {
      out += value.m_data[i].getClassName();
    } else {
      out += std::to_string(static_cast<long long>(value.m_data[i]));
    }
  }
  if (value.m_isArray != 0) out += "[A]";
  if (value.m_isNull) out += "[N]";
  return out;
}

inline std::string describe(const CIMProperty& p) {
  std::string v;
  switch (p.getType()) {
    case 0:
    case 1:
      v = joined(p.getBoolValue());
      break;
    case 4:
    case 18:
    case 19:
      v = joined(p.getStringValue());
      break;
    case 10:
    case 11:
      v = joined(p.getSint16Value());
      break;
    case 12:
    case 13:
      v = joined(p.getSint32Value());
      break;
    case 14:
    case 15:
      v = joined(p.getSint64Value());
      break;
    case 16:
    case 17:
      v = joined(p.getSint8Value());
      break;
    case 20:
    case 21:
      v = joined(p.getUint16Value());
      break;
    case 22:
    case 23:
      v = joined(p.getUint32Value());
      break;
    case 24:
    case 25:
      v = joined(p.getUint64Value());
      break;
    case 26:
    case 27:
      v = joined(p.getUint8Value());
      break;
    case 28:
    case 29:
      v = joined(p.getObjectPathValue());
      break;
    case 30:
    case 31:
      v = joined(p.getInstanceValue());
      break;
    default:
      v = "?";
      break;
  }
  return p.getName() + ":" + std::to_string(p.getType()) + "=" + v + (p.m_isKey ? "[K]" : "");
}

inline std::string describe(const std::vector<CIMProperty>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i == 0 ? "" : ",") + describe(list[i]);
  return out;
}

// The arguments are read in place, as a plug-in reads one by name: a copy of
// a property keeps the array flag only for some value types.
inline std::string describe(const CIMMethodParam& params) {
  auto& list = const_cast<CIMMethodParam&>(params);
  std::string out;
  for (uint32_t i = 0; i < params.getArgumentCount(); ++i) {
    const CIMProperty* stored = list.getArgumentByName(params.getArgument(i).getName());
    out += (i == 0 ? "" : ",") + describe(*stored);
  }
  return out;
}

}  // namespace cmpitest
