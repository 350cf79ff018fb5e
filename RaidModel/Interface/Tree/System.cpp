/*
 * Keeps the root's controller list in step with the nodes below it. Adding a child takes the lock
 * and goes through the base class, which reports new nodes to descendantAdded; that files the
 * controllers, and descendantRemoved takes them out again. With a proxy set, the child joins the
 * proxy's tree instead and this list is not touched. Several other operations only answer "not
 * supported" or do nothing here.
 */
#include "RaidModel/Interface/Tree/System.h"

#include <algorithm>
#include <cstring>

#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/osThreadLockerGrabber.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/EntryAt.h"

STOR_NAMESPACE_BEGIN

// A controller node is an Adapter, whose one base is RaidObject: the node and
// the controller are the same object at the same address.
Adapter* System::asAdapter(RaidObject* node) { return reinterpret_cast<Adapter*>(node); }
RaidObject* System::asNode(Adapter* adapter) { return reinterpret_cast<RaidObject*>(adapter); }

System::System(EnumStorLibType type) : refCount(0), pProxySystem(nullptr), systemType(type) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "System::System()");
}

System::~System() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "System::~System()");
  // The base destructor leaves the children alone, so they have to be deleted here.
  deleteAllChildren();
}

bool System::isInstanceOf(const char* name) const {
  if (isClassName(name, "System")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* System::typeName() const { return "System"; }
const char* System::serializedName() const { return "System"; }
void System::writeTo(Writer* writer) const { RaidObject::writeTo(writer); }

void System::addChild(RaidObject* child) {
  osThreadLockerGrabber lock(systemLock);
  // The lock stays held during the forwarded call. A chain of proxies must not lead back to this
  // System, or the call would never end.
  if (pProxySystem != nullptr) {
    pProxySystem->addChild(child);
    return;
  }
  RaidObject::addChild(child);
}

void System::addChild(RaidObject* child, unsigned long position) {
  osThreadLockerGrabber lock(systemLock);
  if (pProxySystem != nullptr) {
    pProxySystem->addChild(child, position);
    return;
  }
  RaidObject::addChild(child, position);
}

// Keeps `adapters` ordered by library type; controllers of one type stay in
// the order they were added.
void System::descendantAdded(RaidObject* node) {
#if !defined(STOR_FLAVOUR_ZELT)
  addressIndex.invalidate();
#endif
  if (node == nullptr || !node->isInstanceOf("Adapter")) return;
  const int type = node->getStorLibType();
  // The new controller goes before the first one of a higher type: with types 1, 1, 3 listed,
  // another 1 lands at position 2 and a 4 at the end.
  auto later = std::find_if(adapters.begin(), adapters.end(),
                            [type](Adapter* a) { return static_cast<int>(asNode(a)->getStorLibType()) > type; });
  adapters.insert(later, asAdapter(node));
}

void System::descendantRemoved(RaidObject* node) {
#if !defined(STOR_FLAVOUR_ZELT)
  addressIndex.invalidate();
#endif
  // No kind test is needed, since the cast pointer is only compared: a node that is not listed
  // removes nothing.
  adapters.erase(std::remove(adapters.begin(), adapters.end(), asAdapter(node)), adapters.end());
}

void System::disableDebugLogging(Ret& ret) { ret.setNotSupported(); }
void System::buildChildrenForSingleAdapter(StorLib*, unsigned long, Ret&) {}


void System::replicateSystem(System*) {}

#if !defined(STOR_FLAVOUR_ZELT)
Ret System::compareConfig(StorLib*, System&, System&, char*, EnumForceOption, bool) {
  Ret ret;
  ret.setNotSupported();
  return ret;
}
#endif

unsigned long System::getControllerCount(StorLib*, Ret& ret) {
  ret.setNotSupported();
  return 0;
}

Adapter* System::getAdapter(unsigned long index) const { return entryAt(adapters, index); }

void System::DeleteAdapters(EnumStorLibType type) {
  osThreadLockerGrabber lock(systemLock);
  // Each round searches from the start again, because deleteChild leads to descendantRemoved,
  // which changes the list and would invalidate a kept iterator.
  for (;;) {
    auto it = std::find_if(adapters.begin(), adapters.end(),
                           [type](Adapter* a) { return asNode(a)->getStorLibType() == type; });
    if (it == adapters.end()) return;
    RaidObject* node = asNode(*it);
    adapters.erase(it);
    deleteChild(node);
  }
}

STOR_NAMESPACE_END
