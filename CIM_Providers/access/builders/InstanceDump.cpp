/*
 * Renders the properties of a CIM instance as text lines that can be compared. dumpInstance calls
 * dumpProperty for each property; that writes name, type and flags and leaves the values to
 * joinValues, which picks the getter from the type code. A scalar and its array type share a
 * branch, because both are read into a vector.
 */
#include "CIM_Providers/access/builders/InstanceDump.h"

#include <sstream>
#include <vector>

ACCESS_NAMESPACE_BEGIN

namespace {

// The unary plus promotes small types to int: an unsigned char of 65 prints as 65, not as the
// letter A. An empty vector prints nothing.
template <typename T>
void joinNumbers(std::ostringstream& out, const std::vector<T>& values) {
  for (size_t i = 0; i < values.size(); ++i) out << (i != 0 ? "," : "") << +values[i];
}

void joinValues(std::ostringstream& out, const CIMProperty& property) {
  switch (property.getType()) {
    case PDT_BOOLEAN:
    case PDT_BOOLEAN_ARRAY: {
      std::vector<bool> values;
      property.getBoolValue().getBooleanData(values);
      for (size_t i = 0; i < values.size(); ++i) out << (i != 0 ? "," : "") << (values[i] ? "true" : "false");
      return;
    }
    case PDT_STRING:
    case PDT_STRING_ARRAY:
    case PDT_DATETIME: {
      std::vector<std::string> values;
      property.getStringValue().getStringData(values);
      for (size_t i = 0; i < values.size(); ++i) out << (i != 0 ? "," : "") << '"' << values[i] << '"';
      return;
    }
    case PDT_SINT16: {
      std::vector<short> values;
      property.getSint16Value().getsint16Data(values);
      return joinNumbers(out, values);
    }
    case PDT_UINT8:
    case PDT_UINT8_ARRAY: {
      std::vector<unsigned char> values;
      property.getUint8Value().getuint8Data(values);
      return joinNumbers(out, values);
    }
    case PDT_UINT16:
    case PDT_UINT16_ARRAY: {
      std::vector<unsigned short> values;
      property.getUint16Value().getuint16Data(values);
      return joinNumbers(out, values);
    }
    case PDT_UINT32:
    case PDT_UINT32_ARRAY: {
      return joinNumbers(out, property.getUint32Value().getuint32Data());
    }
    case PDT_UINT64:
    case PDT_UINT64_ARRAY: {
      return joinNumbers(out, property.getUint64Value().getuint64Data());
    }
    // A type without a branch yields a single question mark, so the line still has all its fields.
    default:
      out << "?";
      return;
  }
}

}  // namespace

std::string dumpProperty(const CIMProperty& property) {
  std::ostringstream out;
  out << property.getName() << '|' << static_cast<int>(property.getType()) << '|' << (property.m_isKey ? 1 : 0) << '|'
      << (property.m_isViewKey ? 1 : 0) << '|';
  joinValues(out, property);
  return out.str();
}

std::string dumpInstance(const CIMInstance& instance) {
  std::string text;
  // Each line ends with a line break, the last one included; an instance without properties gives
  // an empty text.
  for (const CIMProperty& property : instance.getPropertyList()) text += dumpProperty(property) + "\n";
  return text;
}

ACCESS_NAMESPACE_END
