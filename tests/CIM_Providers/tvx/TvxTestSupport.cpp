#include "CIM_Providers/tvx/TvxTestSupport.h"

#include <type_traits>

#include <sstream>

namespace tvxtest {

namespace {

template <typename T>
void join(std::ostream& out, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out << ",";
    if constexpr (sizeof(T) == 1 && !std::is_same<T, bool>::value) {
      out << static_cast<unsigned>(values[i]);
    } else {
      out << values[i];
    }
  }
}

}  // namespace

std::string instanceText(const CIMInstance& instance) {
  std::ostringstream out;
  for (const CIMProperty& p : instance.getPropertyList()) {
    out << p.getName() << ":" << p.getType() << (p.m_isKey ? " key" : "") << "=";
    switch (p.getType()) {
      case PDT_STRING:
      case PDT_STRING_ARRAY:
        join(out, p.m_stringValue.m_data);
        break;
      case PDT_UINT8:
      case PDT_UINT8_ARRAY:
        join(out, p.m_uint8Value.m_data);
        break;
      case PDT_UINT16:
        join(out, p.m_uint16Value.m_data);
        break;
      case PDT_UINT32:
        join(out, p.m_uint32Value.m_data);
        break;
      case PDT_UINT64:
      case PDT_UINT64_ARRAY:
        join(out, p.m_uint64Value.m_data);
        break;
      case PDT_BOOLEAN:
        out << (p.m_boolValue.m_data.empty() ? "" : (p.m_boolValue.m_data.front() ? "true" : "false"));
        break;
      default:
        out << "?";
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace tvxtest
