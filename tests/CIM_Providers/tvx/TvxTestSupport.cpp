#include "CIM_Providers/tvx/TvxTestSupport.h"

#include <type_traits>

#include <cstdio>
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

std::string propertiesText(const std::vector<CIMProperty>& properties) {
  std::ostringstream out;
  for (const CIMProperty& p : properties) {
    out << p.getName() << ":" << p.getType() << (p.m_isKey ? " key" : "") << "=";
    switch (p.getType()) {
      case PDT_STRING:
      case PDT_STRING_ARRAY:
        join(out, p.stringValue().m_data);
        break;
      case PDT_UINT8:
      case PDT_UINT8_ARRAY:
        join(out, p.uint8Value().m_data);
        break;
      case PDT_UINT16:
        join(out, p.uint16Value().m_data);
        break;
      case PDT_UINT32:
      case PDT_UINT32_ARRAY:
        join(out, p.uint32Value().m_data);
        break;
      case PDT_INSTANCE_ARRAY:
        for (const CIMInstance& member : p.instanceValue().m_data) {
          out << "{" << member.getPath().getClassName() << ":";
          std::string text = propertiesText(member.getPropertyList());
          for (char& c : text) c = c == '\n' ? ';' : c;
          out << text << "}";
        }
        break;
      case PDT_UINT64:
      case PDT_UINT64_ARRAY:
        join(out, p.uint64Value().m_data);
        break;
      case PDT_BOOLEAN:
        out << (p.boolValue().m_data.empty() ? "" : (p.boolValue().m_data.front() ? "true" : "false"));
        break;
      default:
        out << "?";
    }
    out << "\n";
  }
  return out.str();
}

std::string instanceText(const CIMInstance& instance) { return propertiesText(instance.getPropertyList()); }

std::string argumentsText(const CIMMethodParam& arguments) {
  std::vector<CIMProperty> all;
  for (uint32_t i = 0; i < arguments.getArgumentCount(); ++i) all.push_back(arguments.getArgument(i));
  return propertiesText(all);
}

std::string journalCodesSince(long from) {
  std::string out;
  const long rows = jovsim_journal_count();
  for (long i = from; i < rows; ++i) {
    JovSimJournalEntry entry{};
    if (jovsim_journal_entry(static_cast<size_t>(i), &entry, nullptr, 0) != 0) continue;
    char code[16];
    snprintf(code, sizeof code, "%s%X", out.empty() ? "" : " ", entry.code);
    out += code;
  }
  return out;
}

}  // namespace tvxtest
