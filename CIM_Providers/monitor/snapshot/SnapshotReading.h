#pragma once
// The element-reading loop every snapshot class runs over its own element,
// and the typed takes of its attributes once the element is read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "RaidLib/Util/XmlReading/XmlAttributeList.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

namespace STORLIB_NS {
class SimpleXmlParser;
}


#include "CIM_Providers/framework/CimNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

CIM_NAMESPACE_BEGIN

namespace snapshot {

using STORLIB_NS::RaidObject;
using STORLIB_NS::SimpleXmlParser;
using STORLIB_NS::XmlAttributeList_C;

// Called at an event of another element than the node's own; answers
// whether it read that element as a child of the node.
using ChildReader = std::function<bool(SimpleXmlParser&)>;

// From the event that named the element (or a fresh parser) to the end of
// the element: its attributes go to the node's attribute list, the named
// address attributes also into the node's address at once, and the elements
// readChild knows are read as children. Parser exceptions pass through.
void readElement(SimpleXmlParser& parser, const char* elementName, RaidObject& node,
                 std::initializer_list<const char*> idAttributes, const ChildReader& readChild);

// Reads a child with its own build and adds it once it is complete; a child
// whose reading throws is not attached.
template <typename Child, typename... LinkArgs>
void readChild(SimpleXmlParser& parser, RaidObject& parent, LinkArgs... links) {
  auto* child = new Child(links...);
  try {
    child->build(parser);
  } catch (...) {
    child->deleteAllChildren();
    delete child;
    throw;
  }
  parent.addChild(child);
}

// Values taken only when the attribute exists; otherwise the field keeps
// what it holds.
void takeLongIfPresent(const XmlAttributeList_C& list, const char* name, int32_t& field);
void takeLongIfPresent(const XmlAttributeList_C& list, const char* name, int64_t& field);
void takeULongIfPresent(const XmlAttributeList_C& list, const char* name, uint32_t& field);
void takeULongIfPresent(const XmlAttributeList_C& list, const char* name, uint64_t& field);
// "true" sets the flag, "false" clears it, any other text leaves it; with
// withOldForm also "Enabled" and "Disabled", the form older snapshots hold.
void takeTestedFlag(const XmlAttributeList_C& list, const char* name, bool& field, bool withOldForm = false);
// The decoded text, cut to the field; a missing attribute gives the empty text.
void takeText(const XmlAttributeList_C& list, const char* name, char* field, size_t size);
template <size_t N>
void takeText(const XmlAttributeList_C& list, const char* name, char (&field)[N]) {
  takeText(list, name, field, N);
}
// The decoded text; a missing attribute gives the empty text.
std::string textValue(const XmlAttributeList_C& list, const char* name);
// A hexadecimal number of up to 16 digits; 0 when missing or not a number.
uint64_t hexValue(const char* text);

}  // namespace snapshot

CIM_NAMESPACE_END
