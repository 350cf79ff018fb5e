/*
 * Drives the parser event by event, keeping the root element's attributes and hanging each
 * controller it builds below this System, until the root element ends or the parser has no more.
 */
#include "RaidModel/Interface/Tree/System.h"

// The controller library reads a configuration document into one controller
// per "Controller" element.

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

STOR_NAMESPACE_BEGIN

void System::buildChildren(SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "System::buildChildren(SimpleXmlParser &)");
  bool more = parser.parseNext();
  while (more) {
    const char* element = parser.elementName;
    if (element != nullptr && std::strcmp(element, serializedName()) == 0) {
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) return;
      if (parser.attrName != nullptr) {
        attributeList.Append(parser.attrName, parser.attrValue);
        more = parser.parseNext();
        continue;
      }
    } else if (element != nullptr && std::strcmp(element, "Controller") == 0 &&
               (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START)) {
      // Only the element's start event gets here, so its other events build no second controller.
      // The virtual addChild applies the lock and any proxy.
      addChild(new Adapter(parser));
    }
    more = parser.parseNext();
  }
}

STOR_NAMESPACE_END
