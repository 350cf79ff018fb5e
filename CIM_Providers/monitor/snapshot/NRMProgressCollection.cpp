/*
 * Holds NRMProgress children and fills itself in two ways: by deep copy from another collection,
 * or from a "ProgressCollection" element through snapshot::readElement and readChild. The copy
 * constructor and the assignment both go through the pointer form of build. The records are heap
 * objects below this node, and the destructor deletes them.
 */
#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMProgress.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"

CIM_NAMESPACE_BEGIN

NRMProgressCollection::NRMProgressCollection() = default;

NRMProgressCollection::NRMProgressCollection(const NRMProgressCollection& other) : RaidObject() { build(&other); }

NRMProgressCollection& NRMProgressCollection::operator=(const NRMProgressCollection& other) {
  // Without this test, assigning a collection to itself would append a copy of its own records.
  if (this != &other) build(&other);
  return *this;
}

NRMProgressCollection::~NRMProgressCollection() { deleteAllChildren(); }

bool NRMProgressCollection::isInstanceOf(const char* name) const {
  return name != nullptr && std::strcmp(name, "ProgressCollection") == 0;
}

const char* NRMProgressCollection::typeName() const { return "ProgressCollection"; }

const char* NRMProgressCollection::serializedName() const { return "ProgressCollection"; }

void NRMProgressCollection::writeTo(STORLIB_NS::Writer*) const {}

void NRMProgressCollection::build(const NRMProgressCollection* other) {
  if (other == nullptr) return;
  for (STORLIB_NS::RaidObject* child : other->getChildren()) {
    // The name test must come before the static_cast below, which checks nothing at run time.
    if (child == nullptr || !child->isInstanceOf("Progress")) continue;
    addChild(new NRMProgress(*static_cast<NRMProgress*>(child)));
  }
}

void NRMProgressCollection::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "ProgressCollection", *this, {}, [this](STORLIB_NS::SimpleXmlParser& p) {
    // The parser stands on a child's event here; false means the element was not read.
    if (std::strcmp(p.elementName, "Progress") != 0) return false;
    snapshot::readChild<NRMProgress>(p, *this);
    return true;
  });
}

CIM_NAMESPACE_END
