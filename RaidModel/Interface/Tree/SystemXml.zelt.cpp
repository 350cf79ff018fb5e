#include "RaidModel/Interface/Tree/System.h"

// The tiering library reads only the System element's attributes from a
// configuration document: it builds no objects from it.

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

void System::buildChildren(SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "System::buildChildren(SimpleXmlParser &)");
  while (parser.parseNext()) {
    const char* element = parser.elementName;
    if (element == nullptr || std::strcmp(element, serializedName()) != 0) continue;
    if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) return;
    if ((parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE) && parser.attrName != nullptr) attributeList.Append(parser.attrName, parser.attrValue);
  }
}

void System::buildChildrenForSingleJovSystem(StorLib*, unsigned long, Ret&) {}

STOR_NAMESPACE_END
