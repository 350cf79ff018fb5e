/*
 * Implements the tree node: linking and releasing children, telling ancestors about changes,
 * collecting by kind, searching by address and gathering XML attributes. Adding links the child
 * first and then reports its whole subtree upwards; deleting works from the bottom up and reports
 * a node before its memory is freed. The destructor releases the attachment but no children, so
 * deleteChild and deleteAllChildren are the calls that free a subtree.
 */
#include "RaidModel/Interface/Tree/RaidObject.h"

#include <algorithm>
#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Tree/AppendEntry.h"

STOR_NAMESPACE_BEGIN

std::atomic<uint64_t> globalRaidObjectCounter{0};
// Only grows; AddressIndex compares it with the value kept at its last build, so any difference
// means that a listed node was destroyed.
std::atomic<uint64_t> raidObjectsReleased{0};
static_assert(sizeof(globalRaidObjectCounter) == 8, "the live-node counter is 64 bits wide");

RaidObject::RaidObject() : pParent(nullptr), pAttachment(nullptr), attributeList(0, 1) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RaidObject::RaidObject()");
  ++globalRaidObjectCounter;
}

// The child pointers and the parent link are shared with the source: the children still name the
// source as their parent, and the parent's list does not gain the copy. The attachment is left out
// because each node deletes its own, and a shared one would be deleted twice.
RaidObject::RaidObject(const RaidObject& other)
    : Serializable(other),
      children(other.children),
      pParent(other.pParent),
      pAttachment(nullptr),
      attributeList(0, 1) {
  StorDebugTracer tracer(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RaidObject::RaidObject(const RaidObject &)");
  ++globalRaidObjectCounter;
}

RaidObject& RaidObject::operator=(const RaidObject& other) {
  // Only the child list is assigned; the parent link and the attachment of this node stay as they
  // were.
  if (this != &other) children = other.children;
  return *this;
}

RaidObject::~RaidObject() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RaidObject::~RaidObject()");
  delete pAttachment;
  --globalRaidObjectCounter;
  // Nodes that no index has listed leave the counter alone, so destroying them does not force a
  // rebuild.
  if (heldByAddressIndex.load(std::memory_order_relaxed)) ++raidObjectsReleased;
}

bool RaidObject::isInstanceOf(const char* name) const {
  if (isClassName(name, "RaidObject")) return true;
  return Serializable::isInstanceOf(name);
}

const char* RaidObject::typeName() const { return "RaidObject"; }
const char* RaidObject::serializedName() const { return "RaidObject"; }

void RaidObject::sortChildren() {}
// The two notification hooks do nothing here; derived nodes such as VirtualPool override them to
// keep lists of what lies below them.
void RaidObject::descendantAdded(RaidObject*) {}
void RaidObject::descendantRemoved(RaidObject*) {}
void RaidObject::readFrom(Reader*) {}

void RaidObject::addChild(RaidObject* child) {
  if (child == nullptr) return;
  appendEntry(children, child);
  child->pParent = this;
  // Runs after both links are set, so an override of descendantAdded finds the child already in
  // place.
  child->notifyAncestorsAboutMeAndMyChildren(this);
}

void RaidObject::addChild(RaidObject* child, unsigned long position) {
  if (child == nullptr) return;
  // With three children, position 1 puts the new one between the first and the second, while 3 or
  // any larger number appends it.
  if (position < children.size()) {
    children.insert(children.begin() + position, child);
  } else {
    children.push_back(child);
  }
  child->pParent = this;
  child->notifyAncestorsAboutMeAndMyChildren(this);
}

void RaidObject::attach(Serializable* attachment) {
  // The node owns its attachment, so the old one is deleted on replacement. The test keeps a
  // repeated attach of the same object from deleting it, and null simply clears the attachment.
  if (pAttachment != attachment) delete pAttachment;
  pAttachment = attachment;
}

void RaidObject::notifyAncestorsAboutMe(RaidObject* node) {
  // The walk begins with this node itself, then climbs to the root.
  for (RaidObject* p = this; p != nullptr; p = p->pParent) p->descendantAdded(node);
}

// Pre-order: this node first, then each child's subtree. Nodes inside the
// added subtree are not told again: they learnt of their descendants when
// those were added to them.
void RaidObject::notifyAncestorsAboutMeAndMyChildren(RaidObject* start) {
  if (start == nullptr) return;
  start->notifyAncestorsAboutMe(this);
  // start stays the new parent throughout. If B with child C is added to A below R, then A and R
  // hear of B, then A and R hear of C, and B is not told again.
  for (RaidObject* child : children) child->notifyAncestorsAboutMeAndMyChildren(start);
}

// Ancestors that are themselves being deleted skip the pruning: a whole
// subtree is released in time linear in its size, while every ancestor that
// lives on still drops each removed node.
void RaidObject::notifyAncestorsAboutRemoval(RaidObject* node) {
  for (RaidObject* p = this; p != nullptr; p = p->pParent) {
    if (!p->beingDeleted) p->descendantRemoved(node);
  }
}

RaidObject* RaidObject::getChild(int index) const {
  if (index < 0 || static_cast<unsigned long>(index) >= children.size()) return nullptr;
  return children[index];
}

// Returns a copy of the list, so a caller can add or delete children while walking it; the nodes
// themselves are not copied.
std::vector<RaidObject*> RaidObject::getChildren() const { return children; }

// Pre-order: a matching child comes before the matches below it, and the descent continues below
// children that do not match. Here a null class name means any kind. The unique test also sees
// entries that the caller had already put in out, and scans the whole list for each candidate.
void RaidObject::collect(std::vector<RaidObject*>& out, const char* className, bool recursive, bool unique) const {
  for (RaidObject* child : children) {
    if (className == nullptr || child->isInstanceOf(className)) {
      if (!unique || std::find(out.begin(), out.end(), child) == out.end()) out.push_back(child);
    }
    // Below the first level duplicates are dropped whatever the caller passed for unique.
    if (recursive) child->collect(out, className, true, true);
  }
}

void RaidObject::getChildren(std::vector<RaidObject*>& out, const char* className, bool recursive,
                             bool unique) const {
  // A null class name would match nothing in a kind test; keep it so.
  if (className == nullptr) return;
  collect(out, className, recursive, unique);
}

void RaidObject::getChildren(std::vector<RaidObject*>& out, bool recursive, bool unique) const {
  collect(out, nullptr, recursive, unique);
}

// Compares all direct children before going deeper. With children X and Y, a match at Y wins over
// one below X. This node's own address is not considered.
RaidObject* RaidObject::getChild(const Addr& address, bool recursive) const {
  for (RaidObject* child : children) {
    if (child->addr2.IsEqual(address)) return child;
  }
  if (!recursive) return nullptr;
  // A leaf has nothing below it to compare.
  for (RaidObject* child : children) {
    if (child->children.empty()) continue;
    if (RaidObject* found = child->getChild(address, true)) return found;
  }
  return nullptr;
}

RaidObject* RaidObject::getChild(const Addr2& address, bool recursive) const {
  for (RaidObject* child : children) {
    if (child->addr2.IsEqual2(address)) return child;
  }
  if (!recursive) return nullptr;
  for (RaidObject* child : children) {
    if (child->children.empty()) continue;
    if (RaidObject* found = child->getChild(address, true)) return found;
  }
  return nullptr;
}

// Unlike getChild, this starts with the node itself and goes depth first, so when the address
// occurs both below X and at its later sibling Y, the node below X is returned.
RaidObject* RaidObject::getObjectHelper(const Addr& address) {
  if (addr2.IsEqual(address)) return this;
  for (RaidObject* child : children) {
    if (RaidObject* found = child->getObjectHelper(address)) return found;
  }
  return nullptr;
}

RaidObject* RaidObject::getObjectHelper(const Addr2& address) {
  if (addr2.IsEqual2(address)) return this;
  for (RaidObject* child : children) {
    if (RaidObject* found = child->getObjectHelper(address)) return found;
  }
  return nullptr;
}

RaidObject* RaidObject::getRoot() {
  RaidObject* node = this;
  while (node->pParent != nullptr) node = node->pParent;
  return node;
}

bool RaidObject::hasAncestor(const RaidObject* node) const {
  for (const RaidObject* p = pParent;; p = p->pParent) {
    // Tested before the end of the chain, so asking about null gives true once the walk has passed
    // the root. The walk starts at the parent, so a node is not its own ancestor.
    if (p == node) return true;
    if (p == nullptr) return false;
  }
}

bool RaidObject::isAncestorOf(const RaidObject* node) const { return node != nullptr && node->hasAncestor(this); }

// Equality is by address, not identity: two separate nodes with the same Addr2 identifiers are
// equal.
bool RaidObject::operator==(const RaidObject& other) const { return addr2.IsEqual2(other.addr2); }
bool RaidObject::operator!=(const RaidObject& other) const { return !(*this == other); }

void RaidObject::deleteAllChildren() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RaidObject::deleteAllChildren()");
  // descendantRemoved may run on this node during the loop, so an override must not alter
  // children, nor follow its pointers: siblings already deleted stay listed until the clear at the
  // end.
  for (RaidObject* child : children) {
    // Set before the descent, so that the removals further down skip this child, which is about to
    // go as well.
    child->beingDeleted = true;
    child->deleteAllChildren();
    // Comes before the delete because the ancestors are handed the pointer and may still need the
    // node.
    notifyAncestorsAboutRemoval(child);
    delete child;
  }
  children.clear();
}

void RaidObject::deleteChild(RaidObject* child) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "RaidObject::deleteChild (RaidObject* pChildIN)");
  auto it = std::find(children.begin(), children.end(), child);
  // Only a direct child is accepted; null or a node from elsewhere in the tree changes nothing.
  if (child == nullptr || it == children.end()) return;
  child->beingDeleted = true;
  child->deleteAllChildren();
  // Searched afresh because deleting the subtree called descendantRemoved on this node, and an
  // override that changed the list would have invalidated the earlier iterator.
  children.erase(std::find(children.begin(), children.end(), child));
  notifyAncestorsAboutRemoval(child);
  delete child;
}

void RaidObject::readElementAttributes(SimpleXmlParser& parser, const char* elementName) {
  bool more = true;
  while (more) {
    // The parser's current event is examined before the first parseNext, so an attribute it
    // already stands on is not lost. Events of elements with other names are passed over, and the
    // loop stops at the named element's end or when the input runs out.
    if (parser.elementName != nullptr && std::strcmp(parser.elementName, elementName) == 0) {
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE) attributeList.Append(parser.attrName, parser.attrValue);
    }
    more = parser.parseNext();
  }
}

STOR_NAMESPACE_END
