#pragma once
// Helpers for the device-node tests: a node's attribute texts, a subtree's
// configuration text, and a document held in a writable buffer with the pull
// parser standing on its first element.

#include <string>
#include <utility>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN
class Adapter;
STOR_NAMESPACE_END

namespace testsupport {

inline std::string attributesOf(const STORLIB_NS::RaidObject& node, bool userConfig = false) {
  char* text = nullptr;
  STORLIB_NS::XMLWriter w(&text);
  if (userConfig) {
    node.writeToXML(&w);
  } else {
    node.writeTo(&w);
  }
  return text == nullptr ? "" : text;
}

// An owner address for nodes that never call back into their controller.
inline STORLIB_NS::Adapter* const kAdapter = reinterpret_cast<STORLIB_NS::Adapter*>(0x1000);

inline std::string treeOf(const STORLIB_NS::RaidObject& node) {
  char* text = nullptr;
  STORLIB_NS::XMLWriter w(&text);
  w.writeTree(node);
  return text == nullptr ? "" : text;
}

// The parser works in place on `text`, which lives as long as the document.
struct XmlDoc {
  explicit XmlDoc(std::string document) : text(std::move(document)) {
    parser.attach(&text[0], text.size());
    parser.parseNext();
  }
  XmlDoc(const XmlDoc&) = delete;
  XmlDoc& operator=(const XmlDoc&) = delete;

  std::string text;
  STORLIB_NS::SimpleXmlParser parser;
};

}  // namespace testsupport
