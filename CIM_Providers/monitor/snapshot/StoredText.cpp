/*
 * Puts a live text through the same write and read steps as a stored one, so both sides of a
 * comparison have changed alike.
 */
#include "CIM_Providers/monitor/snapshot/StoredText.h"

#include <cstring>
#include <vector>

#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Serialization/AttributeText.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

std::string storedText(const std::string& text) {
  return STORLIB_NS::decodeXmlText(STORLIB_NS::asciiAttributeText(text.c_str()).c_str());
}

std::string storedFieldText(const char* field, size_t size) {
  if (field == nullptr || size == 0) return std::string();
  // strnlen stops at size - 1, so a field without a NUL is not read past its end.
  const std::string written = STORLIB_NS::asciiAttributeText(std::string(field, strnlen(field, size - 1)).c_str());
  std::vector<char> readBack(size);
  const size_t length = STORLIB_NS::copyXmlText(readBack.data(), size, written.c_str());
  return std::string(readBack.data(), length);
}

}  // namespace snapshot

CIM_NAMESPACE_END
