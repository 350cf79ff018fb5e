/*
 * Implements device addresses as eight identifiers, in which an unset field carries as much
 * meaning as a number. The kind of an address is not stored: getType works it out from the fields
 * that are set, and the debug printouts ask it afresh. Addr2 adds a library type and builds its
 * own kind on Addr's answer. Copying is not uniform, so check which form a change uses:
 * construction drops chunkID, assignment to an Addr keeps it, and assignment to an Addr2 leaves
 * the target's chunkID and sasPhyID alone.
 */
#include "RaidLib/Util/Addr.h"

STOR_NAMESPACE_BEGIN

namespace {

bool isSet(STORID_T id) { return id != STORID_UNSET; }
bool isSetChunk(BLOCK_T id) { return id != BLOCK_UNSET; }

// Widens a field of the older record with its sign (-1 becomes all ones).
STORID_T widen(int value) { return static_cast<STORID_T>(static_cast<long>(value)); }

const char* const kDashLine = "-------------------------------------------------\n";

const char* typeLine(unsigned char type) {
  switch (type) {
    case ADDR_TYPE_ADAPTER: return "Type                =ADAPTER\n";
    case ADDR_TYPE_LOGICAL: return "Type                =LOGICAL\n";
    case ADDR_TYPE_DEVICE: return "Type                =DEVICE\n";
    case ADDR_TYPE_CHANNEL: return "Type                =CHANNEL\n";
    case ADDR_TYPE_CHUNK: return "Type                =CHUNK\n";
    case ADDR_TYPE_ITEM: return "Type                =ITEM (SAFTE or SESElement)\n";
    case ADDR_TYPE_SAS_PHY: return "Type                =SAS PHY\n";
    case ADDR_TYPE_STORLIB: return "Type                =STORLIB\n";
    case ADDR_TYPE_INVALID: return "Type                =INVALID\n";
    default: return "Type                =???\n";
  }
}

// The eight identifier lines, each with the low 32 bits of its field.
void printIdentifiers(const Addr& a, FILE* stream) {
  fprintf(stream, "getAdapterID()      =%u\n", static_cast<unsigned>(a.adapterID));
  fprintf(stream, "getArrayID()        =%u\n", static_cast<unsigned>(a.arrayID));
  fprintf(stream, "getLogicalDriveID() =%u\n", static_cast<unsigned>(a.logicalDriveID));
  fprintf(stream, "getChannelID()      =%u\n", static_cast<unsigned>(a.channelID));
  fprintf(stream, "getDeviceID()       =%u\n", static_cast<unsigned>(a.deviceID));
  fprintf(stream, "getChunkID()        =%u\n", static_cast<unsigned>(a.chunkID));
  fprintf(stream, "getItemID()         =%u\n", static_cast<unsigned>(a.itemID));
  fprintf(stream, "getSASPhyID()       =%u\n", static_cast<unsigned>(a.sasPhyID));
}

}  // namespace

Addr::Addr() { clear(); }

Addr::Addr(STORID_T adapter) {
  // Everything else must be unset first, since one stray identifier would change the kind; with
  // only the controller set, getType answers ADAPTER.
  clear();
  adapterID = adapter;
}

Addr::Addr(STORID_T adapter, STORID_T array, STORID_T logicalDrive, STORID_T channel,
           STORID_T device, BLOCK_T chunk, STORID_T item, STORID_T sasPhy)
    : adapterID(adapter),
      arrayID(array),
      logicalDriveID(logicalDrive),
      channelID(channel),
      deviceID(device),
      chunkID(chunk),
      itemID(item),
      sasPhyID(sasPhy) {}

// The older record has no chunk, item or PHY, so these start unset. A -1 in one of its five
// numbers widens to all ones rather than to 4294967295.
Addr::Addr(const address& a)
    : adapterID(widen(a.adapter)),
      arrayID(widen(a.array)),
      logicalDriveID(widen(a.logical)),
      channelID(widen(a.channel)),
      deviceID(widen(a.device)),
      chunkID(BLOCK_UNSET),
      itemID(STORID_UNSET),
      sasPhyID(STORID_UNSET) {}

// Passing or returning an Addr by value can come through here and change its kind: controller 0,
// logical drive 2, chunk 5 is a CHUNK, but its copy is a LOGICAL address. Use references or
// assignment where the chunk matters.
Addr::Addr(const Addr& other)
    : adapterID(other.adapterID),
      arrayID(other.arrayID),
      logicalDriveID(other.logicalDriveID),
      channelID(other.channelID),
      deviceID(other.deviceID),
      chunkID(BLOCK_UNSET),
      itemID(other.itemID),
      sasPhyID(other.sasPhyID) {}

Addr& Addr::operator=(const Addr& other) {
  adapterID = other.adapterID;
  arrayID = other.arrayID;
  logicalDriveID = other.logicalDriveID;
  channelID = other.channelID;
  deviceID = other.deviceID;
  chunkID = other.chunkID;
  itemID = other.itemID;
  sasPhyID = other.sasPhyID;
  return *this;
}

void Addr::clear() {
  adapterID = STORID_UNSET;
  arrayID = STORID_UNSET;
  logicalDriveID = STORID_UNSET;
  channelID = STORID_UNSET;
  deviceID = STORID_UNSET;
  chunkID = BLOCK_UNSET;
  itemID = STORID_UNSET;
  sasPhyID = STORID_UNSET;
}

// Tests run from the controller downwards, and the first of array, logical drive and channel that
// is set picks the branch. Combinations that a branch rejects give INVALID, so the order of the
// tests is part of the result.
unsigned char Addr::getType() const {
  if (!isSet(adapterID)) return ADDR_TYPE_INVALID;
  if (isSet(arrayID)) {
    // An array address may carry nothing but its controller and array numbers.
    bool onlyArray = !isSet(logicalDriveID) && !isSet(channelID) && !isSet(deviceID) &&
                     !isSetChunk(chunkID) && !isSet(itemID) && !isSet(sasPhyID);
    return onlyArray ? ADDR_TYPE_ARRAY : ADDR_TYPE_INVALID;
  }
  if (isSet(logicalDriveID)) {
    if (isSet(channelID) || isSet(deviceID) || isSet(itemID) || isSet(sasPhyID)) return ADDR_TYPE_INVALID;
    // A chunk may hang off a logical drive as well as off a physical device; the second case is
    // handled further down.
    return isSetChunk(chunkID) ? ADDR_TYPE_CHUNK : ADDR_TYPE_LOGICAL;
  }
  if (!isSet(channelID)) {
    // A device, chunk or item needs a channel above it, but a PHY can sit directly on the
    // controller: controller 0 with PHY 4 gives SAS_PHY.
    if (isSet(deviceID) || isSetChunk(chunkID) || isSet(itemID)) return ADDR_TYPE_INVALID;
    return isSet(sasPhyID) ? ADDR_TYPE_SAS_PHY : ADDR_TYPE_ADAPTER;
  }
  // The chunk, item and PHY numbers are not consulted here, so controller 0, channel 1, item 3
  // reads as CHANNEL.
  if (!isSet(deviceID)) return ADDR_TYPE_CHANNEL;
  if (isSetChunk(chunkID)) {
    return (!isSet(itemID) && !isSet(sasPhyID)) ? ADDR_TYPE_CHUNK : ADDR_TYPE_INVALID;
  }
  // Tested before the item, so an address with both a PHY and an item counts as a PHY.
  if (isSet(sasPhyID)) return ADDR_TYPE_SAS_PHY;
  if (isSet(itemID)) return ADDR_TYPE_ITEM;
  return ADDR_TYPE_DEVICE;
}

void Addr::debug(FILE* stream) const {
  if (stream == nullptr) return;
  fputs(kDashLine, stream);
  fputs(typeLine(getType()), stream);
  printIdentifiers(*this, stream);
  fputs(kDashLine, stream);
}

Addr2::Addr2() : Addr(), storlibType(STORLIB_UNKNOWN) {}

Addr2::Addr2(EnumStorLibType type, STORID_T adapter, STORID_T array, STORID_T logicalDrive,
             STORID_T channel, STORID_T device, BLOCK_T chunk, STORID_T item, STORID_T sasPhy)
    : Addr(adapter, array, logicalDrive, channel, device, chunk, item, sasPhy), storlibType(type) {}

Addr2::Addr2(EnumStorLibType type, const address& a) : Addr(a), storlibType(type) {}

Addr2::Addr2(const Addr2& other) : Addr(other), storlibType(other.storlibType) {}

Addr2& Addr2::operator=(const Addr2& other) {
  storlibType = other.storlibType;
  // The cast selects the overload for Addr, which copies the identifiers; without it this operator
  // would call itself without end.
  return *this = static_cast<const Addr&>(other);
}

// The target may differ from the source afterwards: if it held chunk 7 and the source holds chunk
// 5, it keeps 7 and IsEqual returns false.
Addr2& Addr2::operator=(const Addr& other) {
  adapterID = other.adapterID;
  arrayID = other.arrayID;
  logicalDriveID = other.logicalDriveID;
  channelID = other.channelID;
  deviceID = other.deviceID;
  itemID = other.itemID;
  return *this;
}

void Addr2::clear() {
  Addr::clear();
  storlibType = STORLIB_UNKNOWN;
}

// A known library type is enough to make an address valid: when the identifiers form no valid
// kind, even with all of them unset, the result is STORLIB. With an unknown library type the
// identifiers do not count and the result is INVALID.
unsigned char Addr2::getType() const {
  if (storlibType == STORLIB_UNKNOWN) return ADDR_TYPE_INVALID;
  unsigned char type = Addr::getType();
  if (type == ADDR_TYPE_INVALID) return ADDR_TYPE_STORLIB;
  return type;
}

void Addr2::debug(FILE* stream) const {
  if (stream == nullptr) return;
  fputs(kDashLine, stream);
  fputs(typeLine(getType()), stream);
  fprintf(stream, "getStorLibType()     =%u\n", static_cast<unsigned>(storlibType));
  // Bound by reference, so the real chunkID is printed; a copy would show it as unset.
  printIdentifiers(*this, stream);
  fputs(kDashLine, stream);
}

void AddrCollection::clear() {
  list.clear();
  // clear() alone keeps the vector's capacity; this asks for the memory back.
  list.shrink_to_fit();
}

// Order counts: the same addresses stored in another sequence compare unequal.
bool AddrCollection::operator==(const AddrCollection& other) const {
  if (list.size() != other.list.size()) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].IsEqual(other.list[i])) return false;
  }
  return true;
}

bool Addr2Collection::operator==(const Addr2Collection& other) const {
  if (list.size() != other.list.size()) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    // Compares the library type too, and any chunkID that a caller has set through getAddr's
    // reference.
    if (!list[i].IsEqual2(other.list[i])) return false;
  }
  return true;
}

STOR_NAMESPACE_END
