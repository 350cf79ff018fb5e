#pragma once
// RaidObject: a node of the configuration tree. It holds its children in
// order, a link to its parent, an optional attachment (owned), its device
// address and the attributes of the XML element it was read from.
//
// A tree grows only through addChild, which announces the new node and each
// node below it to the new parent and every further ancestor (descendantAdded),
// once per node. Deleting nodes announces each of them to the ancestors of
// its parent (descendantRemoved), so no index list keeps a freed node.

#include <atomic>
#include <cstdint>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/XmlReading/XmlAttributeList.h"
#include "RaidLib/Util/XmlReading/XmlAttributeTable.h"
#include "RaidModel/Interface/Tree/Serializable.h"

STOR_NAMESPACE_BEGIN

class Reader;
class SASPhy;
class SimpleXmlParser;

// The number of live nodes.
extern std::atomic<uint64_t> globalRaidObjectCounter;
// The number of destroyed nodes that an address index had held: an index
// built before a later such destruction may name a freed node. Nodes no index
// ever held (copies and other temporaries) leave it alone, so that they do
// not make every index stale.
extern std::atomic<uint64_t> raidObjectsReleased;

class RaidObject : public Serializable {
 public:
  RaidObject();
  // Shares the other node's parent link and child pointers (the children are
  // not duplicated); address unset, no attachment, empty attribute list.
  RaidObject(const RaidObject& other);
  // Replaces only the child pointers.
  RaidObject& operator=(const RaidObject& other);
  // Deletes the attachment; the children are left alone.
  ~RaidObject() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;

  virtual void sortChildren();
  virtual void addChild(RaidObject* child);
  virtual void addChild(RaidObject* child, unsigned long position);
  virtual void descendantAdded(RaidObject* descendant);
  virtual void readFrom(Reader* reader);
  // Called on the parent and every further ancestor of a node that is about
  // to be deleted; classes with index lists drop the node from them.
  virtual void descendantRemoved(RaidObject* descendant);

  void attach(Serializable* attachment);
  void notifyAncestorsAboutMe(RaidObject* node);
  void notifyAncestorsAboutMeAndMyChildren(RaidObject* start);

  RaidObject* getParent() const { return pParent; }
  void setParent(RaidObject* parent) { pParent = parent; }
  Addr2& getAddr2() { return addr2; }
  const Addr2& getAddr2() const { return addr2; }
  unsigned long getChildCount() const { return children.size(); }
  EnumStorLibType getStorLibType() const { return addr2.storlibType; }

  RaidObject* getChild(int index) const;
  std::vector<RaidObject*> getChildren() const;
  void getChildren(std::vector<RaidObject*>& out, const char* className, bool recursive, bool unique) const;
  void getChildren(std::vector<RaidObject*>& out, bool recursive, bool unique) const;
#if defined(STOR_FLAVOUR_QEL)
  // Every node below this one that is a SAS PHY, in getChildren order.
  std::vector<SASPhy*> getSASPhys() const;
#endif
  RaidObject* getChild(const Addr& address, bool recursive) const;
  RaidObject* getChild(const Addr2& address, bool recursive) const;
  RaidObject* getObject(const Addr& address);
  RaidObject* getObject(const Addr2& address);
#if defined(STOR_FLAVOUR_QEL)
  RaidObject* getObject(unsigned long adapterID, unsigned long arrayID, unsigned long logicalDriveID,
                        unsigned long channelID, unsigned long deviceID);
#else
  // The first node, depth first from this one, with that driver index.
  RaidObject* getObject(unsigned long index);
  STORID_T getJovIndex() const { return addr2.jovIndex; }
  const char* getLogicalDriveName() const { return addr2.getLogicalDriveName(); }
#endif
  RaidObject* getObjectHelper(const Addr& address);
  RaidObject* getObjectHelper(const Addr2& address);
  RaidObject* getRoot();
  bool hasAncestor(const RaidObject* node) const;
  bool isAncestorOf(const RaidObject* node) const;

  // Equal when the addresses are equal, library type included.
  bool operator==(const RaidObject& other) const;
  bool operator!=(const RaidObject& other) const;

  void deleteAllChildren();
  void deleteChild(RaidObject* child);

  // Takes the address fields from the attribute list.
  void initBaseAttributes();
#if defined(STOR_FLAVOUR_QEL)
  // The common node attributes a reader takes: slots 0 to baseAttributeCount
  // - 1 of every reader's table, which is built on this one.
  static const XmlAttributeTable& baseAttributeTable();
  static constexpr unsigned int baseAttributeCount = 11;
  // Takes the address fields from values read with such a table.
  void applyBaseAttributes(const XmlAttributeValues& values);
#endif

  std::vector<RaidObject*> children;
  RaidObject* pParent;
  Serializable* pAttachment;
  Addr2 addr2;
  XmlAttributeList_C attributeList;

 private:
  friend class AddressIndex;
  // Set when an address index takes this node in; never copied.
  mutable std::atomic<bool> heldByAddressIndex{false};

 protected:
#if defined(STOR_FLAVOUR_QEL)
  // typeName, the attachment when withAttachment, then the address fields
  // that are set; withUnitIDs false leaves out the channel, device and PHY
  // numbers (for a node that writes fields of those names itself).
  void writeBaseAttributes(Writer* writer, bool withAttachment, bool withUnitIDs) const;
#endif
  // Appends the attributes of the element named elementName to the attribute
  // list, reading up to the element's end.
  void readElementAttributes(SimpleXmlParser& parser, const char* elementName);

 private:
  // Set on a node whose deletion has begun: its own index lists die with it,
  // so removals below it are not filed with it.
  bool beingDeleted = false;

  void collect(std::vector<RaidObject*>& out, const char* className, bool recursive, bool unique) const;
  void notifyAncestorsAboutRemoval(RaidObject* node);
};

STOR_NAMESPACE_END
