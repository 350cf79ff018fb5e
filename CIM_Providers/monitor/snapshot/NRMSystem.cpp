/*
 * Forms the root of the snapshot tree. Built from a live system, it gets one NRMAdapter for each
 * live adapter; built from XML, it gets its controllers and also the stored progress collection.
 * The hooks that take a StorLib do nothing, so the tree's content comes only from the two forms of
 * build. Both append children, so a second build on the same node would add to the first.
 */
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"

#include <cstring>

#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"
#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

CIM_NAMESPACE_BEGIN

NRMSystem::NRMSystem(STORLIB_NS::EnumStorLibType type) : System(type) {}

NRMSystem::~NRMSystem() = default;

bool NRMSystem::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMSystem") == 0) return true;
  return System::isInstanceOf(name);
}

void NRMSystem::writeTo(STORLIB_NS::Writer*) const {}

// Overridden as empty so that the base class's way of finding children does not run on a snapshot.
void NRMSystem::buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) {}

// A fixed 0, whatever the tree holds; count the children to learn the number of snapshot
// controllers.
unsigned long NRMSystem::getControllerCount(STORLIB_NS::StorLib*, STORLIB_NS::Ret&) { return 0; }

void NRMSystem::build(STORLIB_NS::System* live) {
  if (live == nullptr) return;
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    // Live controllers are recognised by the type name "Adapter", while their stored element is
    // called "Controller".
    if (child == nullptr || !child->isInstanceOf("Adapter")) continue;
    auto* adapter = new NRMAdapter();
    adapter->build(static_cast<STORLIB_NS::Adapter*>(child));
    addChild(adapter);
  }
}

void NRMSystem::build(STORLIB_NS::SimpleXmlParser& parser) {
  snapshot::readElement(parser, "System", *this, {}, [this](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "Controller") == 0) {
      snapshot::readChild<NRMAdapter>(p, *this);
      return true;
    }
    if (std::strcmp(p.elementName, "ProgressCollection") == 0) {
      // Progress records enter the tree only here; the live form of build copies adapters alone.
      snapshot::readChild<NRMProgressCollection>(p, *this);
      return true;
    }
    return false;
  });
}

CIM_NAMESPACE_END
