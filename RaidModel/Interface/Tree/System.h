#pragma once
// System: the root of a configuration tree, standing for the whole machine as
// one library flavour sees it. Its controllers are its children and are also
// listed in `adapters`, ordered by library type. Adding children is serialised
// by its recursive lock and may be forwarded to another System (the proxy).
// RefSystem handles count the references; the last release deletes the tree.

#include <cstdint>
#include <vector>
#if !defined(STOR_FLAVOUR_ZELT)
#include "RaidModel/Interface/Tree/AddressIndex.h"
#endif

#include "RaidLib/Util/EnumForceOption.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/osThreadLocker.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class Ret;
class SimpleXmlParser;
class StorLib;

class System : public RaidObject {
 public:
  explicit System(EnumStorLibType type);
  // Deletes every node below the System.
  ~System() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void addChild(RaidObject* child) override;
  void addChild(RaidObject* child, unsigned long position) override;
  void descendantAdded(RaidObject* node) override;
  void descendantRemoved(RaidObject* node) override;

  // Fills the tree from the controllers (the controller family's System).
  virtual void buildChildren(StorLib* storLib, Ret& ret) = 0;
  virtual void disableDebugLogging(Ret& ret);
  virtual void buildChildrenForSingleAdapter(StorLib* storLib, unsigned long index, Ret& ret);
#if defined(STOR_FLAVOUR_ZELT)
  // Does nothing: the tiering library builds no single-product tree here.
  virtual void buildChildrenForSingleJovSystem(StorLib* storLib, unsigned long index, Ret& ret);
#endif
  // Reads a configuration document: the System element's attributes and one
  // controller per "Controller" element. A parse error passes to the caller;
  // the controllers read before it stay.
  virtual void buildChildren(SimpleXmlParser& parser);
  virtual void replicateSystem(System* other);
  // Abstract; the base definition answers 0 with "not supported".
  virtual unsigned long getControllerCount(StorLib* storLib, Ret& ret) = 0;
#if !defined(STOR_FLAVOUR_ZELT)
  // Plays the configuration read into pNewSystemIN back onto the controllers
  // of curSystemIN, this live tree; the base answers "not supported".
  virtual Ret compareConfig(StorLib* storLib, System& pNewSystemIN, System& curSystemIN, char* logFile,
                            EnumForceOption force, bool slotIDFlag);
#endif

#if !defined(STOR_FLAVOUR_ZELT)
  // The answers of getChild(address, true) and getObject(address) for a
  // controller, drive or unit address, found through an index of the tree's
  // addresses instead of a search from the top whenever the index names one
  // node for the address (SystemAddressIndex.qel.cpp).
  RaidObject* findDescendant(const Addr& address);
  RaidObject* findObject(const Addr& address);
#endif

  Adapter* getAdapter(unsigned long index) const;
  unsigned long getNumAdapters() const { return adapters.size(); }
  // Deletes every controller of this library type with its subtree.
  void DeleteAdapters(EnumStorLibType type);

  void setProxySystem(System* proxy) { pProxySystem = proxy; }
  System* getProxySystem() const { return pProxySystem; }
  uint64_t getRefCount() const { return refCount; }

  // Two systems never compare equal.
  bool operator==(const System&) const { return false; }
  bool operator!=(const System&) const { return true; }

  osThreadLocker systemLock;
  uint64_t refCount;
  std::vector<Adapter*> adapters;
  System* pProxySystem;
  EnumStorLibType systemType;

 private:
  static Adapter* asAdapter(RaidObject* node);
  static RaidObject* asNode(Adapter* adapter);
#if !defined(STOR_FLAVOUR_ZELT)
  // The one node below this System that holds the address, checked against
  // the live tree; null when the index cannot vouch for one.
  RaidObject* indexedHolder(const Addr& address);

  AddressIndex addressIndex;
#endif
};

STOR_NAMESPACE_END
