#pragma once
#include "RaidLib/Util/StorFlavour.h"
#if defined(STOR_FLAVOUR_ZELT)
#include "RaidLib/Util/Addr.zelt.h"
#else
// Device addresses: which controller, array, logical drive, channel, device,
// chunk, enclosure item and SAS PHY an object or a request names. Which
// identifiers are set tells the kind of object (getType).

#include <cstdio>
#include <deque>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/StorTypes.h"

STOR_NAMESPACE_BEGIN

// The older five-number form of an address.
struct address {
  int adapter;
  int array;
  int logical;
  int channel;
  int device;
};
static_assert(sizeof(address) == 20, "address is five 32-bit integers");

class Addr {
 public:
  Addr();
  Addr(STORID_T adapterID);
  Addr(STORID_T adapterID, STORID_T arrayID, STORID_T logicalDriveID, STORID_T channelID,
       STORID_T deviceID, BLOCK_T chunkID, STORID_T itemID, STORID_T sasPhyID);
  Addr(const address& a);
  // A copy made by construction no longer names a chunk: chunkID is unset.
  Addr(const Addr& other);
  // Assignment copies all eight identifiers.
  Addr& operator=(const Addr& other);

  // All eight identifiers equal. Defined here so that a tree search, which
  // compares every node it passes, tests the controller number inline.
  bool IsEqual(const Addr& other) const {
    return adapterID == other.adapterID && arrayID == other.arrayID && logicalDriveID == other.logicalDriveID &&
           channelID == other.channelID && deviceID == other.deviceID && chunkID == other.chunkID &&
           itemID == other.itemID && sasPhyID == other.sasPhyID;
  }
  bool operator==(const Addr& other) const { return IsEqual(other); }
  bool operator!=(const Addr& other) const { return !IsEqual(other); }

  STORID_T getAdapterID() const { return adapterID; }
  STORID_T getArrayID() const { return arrayID; }
  STORID_T getLogicalDriveID() const { return logicalDriveID; }
  STORID_T getLogicalDeviceID() const { return logicalDriveID; }
  STORID_T getChannelID() const { return channelID; }
  STORID_T getDeviceID() const { return deviceID; }
  BLOCK_T getChunkID() const { return chunkID; }
  STORID_T getItemID() const { return itemID; }
  STORID_T getSESElementID() const { return itemID; }
  STORID_T getSafteItemID() const { return itemID; }
  STORID_T getSASPhyID() const { return sasPhyID; }
  STORID_T getPhyID() const { return sasPhyID; }

  void setAdapterID(STORID_T id) { adapterID = id; }
  void setArrayID(STORID_T id) { arrayID = id; }
  void setLogicalDriveID(STORID_T id) { logicalDriveID = id; }
  void setLogicalDeviceID(STORID_T id) { logicalDriveID = id; }
  void setChannelID(STORID_T id) { channelID = id; }
  void setDeviceID(STORID_T id) { deviceID = id; }
  void setChunkID(BLOCK_T id) { chunkID = id; }
  void setItemID(STORID_T id) { itemID = id; }
  void setSESElementID(STORID_T id) { itemID = id; }
  void setSafteID(STORID_T id) { itemID = id; }
  void setSASPhyID(STORID_T id) { sasPhyID = id; }

  void clear();
  unsigned char getType() const;
  bool isValid() const { return getType() != ADDR_TYPE_INVALID; }

  const char* typeName() const { return "Addr"; }
  const char* serializedName() const { return "Addr"; }
  void debug(FILE* stream) const;

  STORID_T adapterID;
  STORID_T arrayID;
  STORID_T logicalDriveID;
  STORID_T channelID;
  STORID_T deviceID;
  BLOCK_T chunkID;
  STORID_T itemID;
  STORID_T sasPhyID;
};
static_assert(sizeof(Addr) == 64, "Addr is eight 64-bit identifiers");

class Addr2 : public Addr {
 public:
  Addr2();
  Addr2(EnumStorLibType type, STORID_T adapterID, STORID_T arrayID, STORID_T logicalDriveID,
        STORID_T channelID, STORID_T deviceID, BLOCK_T chunkID, STORID_T itemID, STORID_T sasPhyID);
  Addr2(EnumStorLibType type, const address& a);
  // As Addr's copy construction (chunkID unset), plus the library type.
  Addr2(const Addr2& other);
  // Copies the library type and the identifiers except chunkID and sasPhyID,
  // which the target keeps.
  Addr2& operator=(const Addr2& other);
  // Copies the identifiers except chunkID and sasPhyID; the target keeps its
  // library type too.
  Addr2& operator=(const Addr& other);

  bool IsEqual2(const Addr2& other) const { return storlibType == other.storlibType && IsEqual(other); }
  bool operator==(const Addr2& other) const { return IsEqual2(other); }
  bool operator!=(const Addr2& other) const { return !IsEqual2(other); }

  EnumStorLibType getStorLibType() const { return storlibType; }
  void setStorLibType(EnumStorLibType type) { storlibType = type; }

  void clear();
  unsigned char getType() const;
  bool isValid() const { return getType() != ADDR_TYPE_INVALID; }

  const char* typeName() const { return "Addr2"; }
  void debug(FILE* stream) const;

  EnumStorLibType storlibType;
};
static_assert(sizeof(Addr2) == 72, "Addr2 is an Addr and a 32-bit library type, padded");

class AddrCollection {
 public:
  AddrCollection() = default;
  AddrCollection(const AddrCollection& other) = default;
  AddrCollection& operator=(const AddrCollection& other) = default;
  ~AddrCollection() = default;

  // Stores a copy made by construction (chunkID unset).
  void addAddr(const Addr& a) { list.push_back(a); }
  // A copy of the i-th address; i must be below getAddrCount().
  Addr getAddr(unsigned long i) const { return list[i]; }
  unsigned long getAddrCount() const { return list.size(); }
  void clear();

  bool operator==(const AddrCollection& other) const;
  bool operator!=(const AddrCollection& other) const { return !(*this == other); }

 private:
  std::vector<Addr> list;
};

class Addr2Collection {
 public:
  Addr2Collection() = default;
  Addr2Collection(const Addr2Collection& other) = default;
  Addr2Collection& operator=(const Addr2Collection& other) = default;
  ~Addr2Collection() = default;

  // Stores a copy made by construction (chunkID unset).
  void addAddr(const Addr2& a) { list.push_back(a); }
  // The stored i-th address; i must be below getAddrCount().
  Addr2& getAddr(unsigned long i) { return list[i]; }
  const Addr2& getAddr(unsigned long i) const { return list[i]; }
  unsigned long getAddrCount() const { return list.size(); }
  bool operator==(const Addr2Collection& other) const;
  bool operator!=(const Addr2Collection& other) const { return !(*this == other); }

 private:
  // Callers hold references to stored addresses and may set their chunkID;
  // a deque never relocates stored elements on growth (a relocation would
  // copy-construct them and drop that chunkID).
  std::deque<Addr2> list;
};

STOR_NAMESPACE_END

#endif  // STOR_FLAVOUR_ZELT
