// Feeds arbitrary bytes to the in-place XML reader the way the configuration
// readers use it: every event's names and values are read as C strings,
// converted to numbers and collected into attribute lists. The same bytes are
// then read as a whole configuration document into a tree (controllers,
// channels, devices, logical drives, chunks, PHYs and connectors), which is
// written back out and released. The whole-document check that playback
// runs first reads the same bytes; its verdict's offset stays in the text.
#include <cstdint>
#include <cstring>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlAttributeList.h"
#include "RaidLib/Util/XmlReading/XmlDocumentCheck.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

class FuzzSystem : public System {
 public:
  FuzzSystem() : System(STORLIB_QEL) {}
  void buildChildren(StorLib*, Ret&) override {}
  using System::buildChildren;
  unsigned long getControllerCount(StorLib*, Ret&) override { return 0; }
};

size_t readTree(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  SimpleXmlParser parser(text.data(), text.size());
  FuzzSystem system;
  try {
    system.buildChildren(parser);
  } catch (const SimpleXmlException&) {
  }
  char* out = nullptr;
  XMLWriter writer(&out);
  writer.writeTree(&system);
  writer.writeUserConfigTree(&system);
  return out != nullptr ? std::strlen(out) : 0;
}

}  // namespace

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
  const XmlDocumentVerdict verdict = checkXmlDocument(text.data(), text.size());
  if (verdict.offset > size || verdict.whole != verdict.reason.empty()) __builtin_trap();
  total += readTree(data, size);
  return total == 0xdeadbeef ? 0 : 0;
}
