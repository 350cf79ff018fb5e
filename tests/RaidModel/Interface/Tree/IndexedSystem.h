#pragma once
// A tree root of the controller library with nothing to build: tests add
// their own nodes and look them up through its address index.

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/System.h"

namespace treetest {

class IndexedSystem : public STORLIB_NS::System {
 public:
  IndexedSystem() : System(STORLIB_NS::STORLIB_QEL) {}
  void buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret& ret) override { ret.setSuccess(); }
  unsigned long getControllerCount(STORLIB_NS::StorLib* lib, STORLIB_NS::Ret& ret) override {
    return System::getControllerCount(lib, ret);
  }
};

}  // namespace treetest
