// Feeds arbitrary bytes to the in-place XML reader the way the configuration
// readers use it: every event's names and values are read as C strings,
// converted to numbers and collected into attribute lists.
#include <cstdint>
#include <cstring>
#include <vector>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidLib/Util/XmlAttributeList.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy with no terminator, so any read past the text shows.
  std::vector<char> text(data, data + size);
  SimpleXmlParser parser(text.data(), text.size());
  XmlAttributeList_C attributes(0, 8);
  size_t total = 0;
  try {
    while (parser.parseNext()) {
      if (parser.elementName != nullptr) total += std::strlen(parser.elementName);
      if (parser.attrName == nullptr) continue;
      attributes.Append(parser.attrName, parser.attrValue);
      total += parser.getULONG() + static_cast<size_t>(parser.getLONGLONG()) + static_cast<size_t>(parser.getDOUBLE() != 0);
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) attributes.RemoveAll();
    }
  } catch (const SimpleXmlException& e) {
    if (e.offset >= size) __builtin_trap();
  }
  for (unsigned long i = 0; i < attributes.NumEntries(); ++i) {
    total += attributes.GetU64(i) + attributes.GetULong(attributes.GetName(i)) + attributes.GetBool(i);
  }
  return total == 0xdeadbeef ? 0 : 0;
}
