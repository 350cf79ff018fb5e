#pragma once
// Collects the attributes of the element the parser stands in (the element
// named `name`) into a node's attribute list, up to the element's end.

#include <cstring>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidModel/Interface/RaidObject.h"

STOR_NAMESPACE_BEGIN

inline void collectElementAttributes(RaidObject* node, const char* name, SimpleXmlParser& parser) {
  bool more = true;
  while (more) {
    if (parser.elementName != nullptr && std::strcmp(parser.elementName, name) == 0) {
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) return;
      if (parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE)
        node->attributeList.Append(parser.attrName, parser.attrValue);
    }
    more = parser.parseNext();
  }
}

STOR_NAMESPACE_END
