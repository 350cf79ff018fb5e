#pragma once
// A configuration document read into a tree of its own. The system builds
// nothing from a controller, only from the document; the parsed text lives
// as long as the tree, whose attribute lists point into it.

#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Tree/System.h"

namespace testsupport {

class ReadSystem : public STORLIB_NS::System {
 public:
  ReadSystem() : System(STORLIB_NS::STORLIB_QEL) {}
  void buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) override {}
  using System::buildChildren;
  unsigned long getControllerCount(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) override { return 0; }
};

struct ConfigurationTree {
  explicit ConfigurationTree(const std::string& document) : text(document.begin(), document.end()) {
    text.push_back('\0');
    STORLIB_NS::SimpleXmlParser parser(text.data(), text.size() - 1);
    system.buildChildren(parser);
  }
  std::vector<char> text;
  ReadSystem system;
};

}  // namespace testsupport
