#pragma once
// A System that only reads configuration XML: the tree root a benchmark reads
// a document into, with no controller family behind it.

#include "RaidModel/Interface/Tree/System.h"

namespace benchsupport {

class ReadOnlySystem : public STORLIB_NS::System {
 public:
  ReadOnlySystem() : System(STORLIB_NS::STORLIB_QEL) {}
  ~ReadOnlySystem() override { deleteAllChildren(); }
  void buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) override {}
  using System::buildChildren;
  unsigned long getControllerCount(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) override { return 0; }
};

}  // namespace benchsupport
