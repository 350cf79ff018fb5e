/*
 * Drives the XML parser over one element and turns its attributes into typed values. Each node's
 * build calls readElement, which gathers attributes and hands child elements to a callback; the
 * callback usually calls readChild, which runs the child's own build on the same parser. Recursion
 * therefore follows the nesting of the XML, with the parser position as the shared state. Once the
 * loop returns, the take functions convert the gathered attributes.
 */
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

namespace {

// strcmp must not be given null, and parser names can be null; two null names do not count as
// equal.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// Puts an address attribute into the node's address; false for other names.
void takeAddressAttribute(RaidObject& node, const char* name, const char* value) {
  STORLIB_NS::Addr2& address = node.getAddr2();
  // The chunk number is converted separately as a 64-bit value; the other numbers fit unsigned
  // long.
  if (same(name, "chunkID")) {
    address.chunkID = XmlAttributeList_C::ToU64(value);
    return;
  }
  const unsigned long id = XmlAttributeList_C::ToULong(value);
  if (same(name, "controllerID")) address.adapterID = id;
  else if (same(name, "arrayID")) address.arrayID = id;
  else if (same(name, "logicalDriveID")) address.logicalDriveID = id;
  else if (same(name, "channelID")) address.channelID = id;
  else if (same(name, "deviceID")) address.deviceID = id;
  else if (same(name, "itemID")) address.itemID = id;
  else if (same(name, "phyID")) address.sasPhyID = id;
}

}  // namespace

void readElement(SimpleXmlParser& parser, const char* elementName, RaidObject& node,
                 std::initializer_list<const char*> idAttributes, const ChildReader& readChild) {
  // The body runs before the first parseNext because, for a child, the parser already stands on
  // the event that named it. Each continue jumps to the parseNext in the loop condition, so it
  // still advances.
  do {
    const char* current = parser.elementName;
    if (current == nullptr) continue;
    if (same(current, elementName)) {
      // Returns with the parser still on the end event. The parent's loop sees control come back
      // from its callback and moves past that event with its own parseNext.
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) return;
      if (!(parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE) || parser.attrName == nullptr) continue;
      node.attributeList.Append(parser.attrName, parser.attrValue);
      for (const char* id : idAttributes) {
        if (same(parser.attrName, id)) takeAddressAttribute(node, parser.attrName, parser.attrValue);
      }
      continue;
    }
    // A child is read from its start; stray ends and unknown elements are skipped.
    if (readChild && (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START)) readChild(parser);
  } while (parser.parseNext());
}

// The Exists test tells a missing attribute from a stored 0, so a default set beforehand survives.
void takeLongIfPresent(const XmlAttributeList_C& list, const char* name, int32_t& field) {
  if (list.Exists(name)) field = static_cast<int32_t>(list.GetLong(name));
}

void takeLongIfPresent(const XmlAttributeList_C& list, const char* name, int64_t& field) {
  if (list.Exists(name)) field = list.GetLong(name);
}

void takeULongIfPresent(const XmlAttributeList_C& list, const char* name, uint32_t& field) {
  if (list.Exists(name)) field = static_cast<uint32_t>(list.GetULong(name));
}

void takeULongIfPresent(const XmlAttributeList_C& list, const char* name, uint64_t& field) {
  if (list.Exists(name)) field = list.GetULong(name);
}

void takeTestedFlag(const XmlAttributeList_C& list, const char* name, bool& field, bool withOldForm) {
  const char* value = list.GetValue(name);
  if (value == nullptr) return;
  // For example, "Enabled" sets the flag only with withOldForm; without it, neither test matches
  // and the flag keeps its value.
  if (same(value, "true") || (withOldForm && same(value, "Enabled"))) field = true;
  if (same(value, "false") || (withOldForm && same(value, "Disabled"))) field = false;
}

void takeText(const XmlAttributeList_C& list, const char* name, char* field, size_t size) {
  STORLIB_NS::copyXmlText(field, size, list.GetValue(name));
}

std::string textValue(const XmlAttributeList_C& list, const char* name) {
  return STORLIB_NS::decodeXmlText(list.GetValue(name));
}

uint64_t hexValue(const char* text) {
  if (text == nullptr) return 0;
  uint64_t value = 0;
  // Stops after 16 digits, which fill 64 bits, so the shift never pushes out a digit.
  for (int digits = 0; digits < 16 && text[digits] != '\0'; ++digits) {
    const char c = text[digits];
    unsigned nibble;
    if (c >= '0' && c <= '9') nibble = c - '0';
    else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
    else return value;
    // Each digit moves the earlier ones up by four bits: "1aZ" gives 1, then 1 * 16 + 10 = 26, and
    // the Z ends the loop with 26. A "0x" prefix is not understood: "0x10" stops at the x and
    // gives 0.
    value = (value << 4) | nibble;
  }
  return value;
}

}  // namespace snapshot

CIM_NAMESPACE_END
