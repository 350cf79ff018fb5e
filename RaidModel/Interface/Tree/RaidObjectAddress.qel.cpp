#include "RaidModel/Interface/Tree/RaidObject.h"

// The controller library's address forms of RaidObject: lookups by controller
// identifiers and the identifiers written as XML attributes.

#include "RaidLib/Util/AddrType.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

std::vector<SASPhy*> RaidObject::getSASPhys() const {
  std::vector<RaidObject*> nodes;
  getChildren(nodes, "SASPhy", true, true);
  std::vector<SASPhy*> phys;
  phys.reserve(nodes.size());
  // A SAS PHY's one base is RaidObject: the node and the PHY share an address.
  for (RaidObject* node : nodes) phys.push_back(reinterpret_cast<SASPhy*>(node));
  return phys;
}

namespace {

// A logical drive is found anywhere in the tree by its controller's number
// and its own number alone: nested drives and drives of several controllers
// share one address space per controller.
RaidObject* findLogicalDrive(RaidObject* root, const Addr& address) {
  std::vector<RaidObject*> drives;
  root->getChildren(drives, "LogicalDrive", true, true);
  for (RaidObject* node : drives) {
    const Adapter* adapter = static_cast<LogicalDrive*>(node)->getAdapter();
    if (adapter == nullptr) continue;
    if (adapter->getAddr2().adapterID == address.adapterID &&
        node->getAddr2().logicalDriveID == address.logicalDriveID) {
      return node;
    }
  }
  return nullptr;
}

const unsigned char kLogicalDriveAddress = 2;

}  // namespace

RaidObject* RaidObject::getObject(const Addr& address) {
  if (address.getType() == kLogicalDriveAddress) return findLogicalDrive(getRoot(), address);
  // A tree's root answers through its address index.
  if (pParent == nullptr && isInstanceOf("System")) return static_cast<System*>(this)->findObject(address);
  return getObjectHelper(address);
}

RaidObject* RaidObject::getObject(const Addr2& address) {
  if (address.getType() == kLogicalDriveAddress) return findLogicalDrive(getRoot(), address);
  return getObjectHelper(address);
}

RaidObject* RaidObject::getObject(unsigned long adapterID, unsigned long arrayID, unsigned long logicalDriveID,
                                  unsigned long channelID, unsigned long deviceID) {
  const Addr address(adapterID, arrayID, logicalDriveID, channelID, deviceID, BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
  return getObject(address);
}

void RaidObject::writeBaseAttributes(Writer* writer, bool withAttachment, bool withUnitIDs) const {
  writer->writeString("typeName", typeName());
  if (withAttachment) {
    if (pAttachment != nullptr) {
      writer->writeString("attachmentType", pAttachment->typeName());
      pAttachment->writeTo(writer);
    } else {
      writer->writeString("attachmentType", "none");
    }
  }
  if (addr2.storlibType != 0) writer->writeInt("storlibType", addr2.storlibType);
  if (addr2.adapterID != STORID_UNSET) writer->writeULong("controllerID", addr2.adapterID);
  if (addr2.arrayID != STORID_UNSET) writer->writeULong("arrayID", addr2.arrayID);
  if (addr2.logicalDriveID != STORID_UNSET) writer->writeULong("logicalDriveID", addr2.logicalDriveID);
  if (withUnitIDs && addr2.channelID != STORID_UNSET) writer->writeULong("channelID", addr2.channelID);
  if (withUnitIDs && addr2.deviceID != STORID_UNSET) writer->writeULong("deviceID", addr2.deviceID);
  if (addr2.chunkID != BLOCK_UNSET) writer->writeBlockT("chunkID", addr2.chunkID);
  if (addr2.itemID != STORID_UNSET) writer->writeULong("itemID", addr2.itemID);
  if (withUnitIDs && addr2.sasPhyID != STORID_UNSET) writer->writeULong("phyID", addr2.sasPhyID);
}

void RaidObject::writeTo(Writer* writer) const { writeBaseAttributes(writer, true, true); }
void RaidObject::writeToXML(Writer* writer) const { writeBaseAttributes(writer, false, true); }

namespace {

// typeName and attachmentType are written first and never read: their slots
// keep an element's attributes in the table's order, so that each is found
// at the slot guessed.
enum BaseAttribute : unsigned int {
  kTypeName,
  kAttachmentType,
  kStorlibType,
  kControllerID,
  kArrayID,
  kLogicalDriveID,
  kChannelID,
  kDeviceID,
  kChunkID,
  kItemID,
  kPhyID,
};
static_assert(kPhyID + 1 == RaidObject::baseAttributeCount, "every base attribute has a slot");

}  // namespace

const XmlAttributeTable& RaidObject::baseAttributeTable() {
  static const XmlAttributeTable table{"typeName",  "attachmentType", "storlibType", "controllerID",
                                       "arrayID",   "logicalDriveID", "channelID",   "deviceID",
                                       "chunkID",   "itemID",         "phyID"};
  return table;
}

void RaidObject::initBaseAttributes() { applyBaseAttributes(XmlAttributeValues(baseAttributeTable(), attributeList)); }

void RaidObject::applyBaseAttributes(const XmlAttributeValues& v) {
  if (v.has(kStorlibType)) addr2.storlibType = static_cast<EnumStorLibType>(v.asULong(kStorlibType));
  if (v.has(kControllerID)) addr2.adapterID = v.asULong(kControllerID);
  if (v.has(kArrayID)) addr2.arrayID = v.asULong(kArrayID);
  if (v.has(kLogicalDriveID)) addr2.logicalDriveID = v.asULong(kLogicalDriveID);
  if (v.has(kChannelID)) addr2.channelID = v.asULong(kChannelID);
  if (v.has(kDeviceID)) addr2.deviceID = v.asULong(kDeviceID);
  if (v.has(kChunkID)) addr2.chunkID = v.asULong(kChunkID);
  if (v.has(kItemID)) addr2.itemID = v.asULong(kItemID);
  if (v.has(kPhyID)) addr2.sasPhyID = v.asULong(kPhyID);
}

STOR_NAMESPACE_END
