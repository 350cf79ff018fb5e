#include "CIM_Providers/hhr/associations/EnclosureIdentifiers.h"

#include <vector>

#include "CIM_Providers/hhr/associations/MatchRule.h"

HHR_NAMESPACE_BEGIN

namespace {

std::vector<std::string> partsOf(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '_') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

bool anyEmpty(const std::vector<std::string>& parts, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].empty()) return true;
  }
  return false;
}

}  // namespace

bool isElementOfEnclosure(const std::optional<std::string>& tag, const std::optional<std::string>& element) {
  if (!tag || !element) return false;
  const std::vector<std::string> enclosure = partsOf(*tag);
  const std::vector<std::string> member = partsOf(*element);
  if (enclosure.size() != 3 || member.size() != 4 || anyEmpty(enclosure, 3)) return false;
  return enclosure[0] == member[0] && enclosure[1] == member[1] && enclosure[2] == member[2];
}

bool isPartOfEnclosure(const std::optional<std::string>& tag, const std::optional<uint32_t>& channel,
                       const std::optional<std::string>& part) {
  if (!tag || !channel || !part) return false;
  const std::vector<std::string> enclosure = partsOf(*tag);
  const std::vector<std::string> member = partsOf(*part);
  if (enclosure.size() < 3 || member.size() < 3 || anyEmpty(enclosure, 3) || anyEmpty(member, 3)) return false;
  uint32_t memberChannel = 0;
  return enclosure[0] == member[0] && readStrictNumber(member[1], memberChannel) && memberChannel == *channel &&
         enclosure[2] == member[2];
}

HHR_NAMESPACE_END
