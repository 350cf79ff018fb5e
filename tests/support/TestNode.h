/*
 * Answers type queries from the names given at construction and appends the node of each
 * notification to added or removed, in call order. A name is compared with the node's own type,
 * then its base type if it has one, then left to RaidObject. The lists hold plain pointers and own
 * nothing.
 */
#pragma once
// A tree node of a chosen type and element name that records what its
// ancestors' notifications tell it.

#include <cstring>
#include <vector>

#include "RaidModel/Interface/Tree/RaidObject.h"

namespace testsupport {

class TestNode : public STORLIB_NS::RaidObject {
 public:
  // The names are kept as pointers, so their text must outlive the node, as literals do.
  explicit TestNode(const char* type = "TestNode", const char* element = "Node", const char* baseType = nullptr)
      : type_(type), element_(element), baseType_(baseType) {}

  bool isInstanceOf(const char* name) const override {
    if (name != nullptr && std::strcmp(name, type_) == 0) return true;
    if (name != nullptr && baseType_ != nullptr && std::strcmp(name, baseType_) == 0) return true;
    return RaidObject::isInstanceOf(name);
  }
  const char* typeName() const override { return type_; }
  const char* serializedName() const override { return element_; }
  void descendantAdded(RaidObject* node) override { added.push_back(node); }
  void descendantRemoved(RaidObject* node) override { removed.push_back(node); }

  std::vector<RaidObject*> added;
  std::vector<RaidObject*> removed;

 private:
  const char* type_;
  const char* element_;
  const char* baseType_;
};

}  // namespace testsupport
