/*
 * Builds extent chunks from plain values, from a provider and consumer, or from an XML element,
 * and writes them back as attributes. The provider's kind decides which typed pointer is set, and
 * in the building constructors the start sector also becomes the chunkID of the address, which is
 * what lets the two copies of an extent be matched. Reading gathers an element's attributes first
 * and only then applies them through a table whose order the ChunkAttribute enum has to mirror.
 * Links are not read from XML: the parsing constructor sets them after the element has been read.
 */
#include "RaidModel/Interface/Logical/Chunk.h"

#include <algorithm>
#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlPendingAttributes.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

Chunk::Chunk() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk()");
}

// The channel and device go into the address alone and no provider is linked, so getPhysicalDevice
// has to find the drive by searching the tree with these two values.
Chunk::Chunk(unsigned long channelID, unsigned long deviceID, unsigned long long startSectorIn,
             unsigned long long numSectorsIn, unsigned long reservedIn, unsigned long groupIn, EnumChunkType type,
             EnumChunkState state, unsigned long groupPositionIn, unsigned long groupSizeIn)
    : provider(nullptr),
      providerHardDrive(nullptr),
      providerLogical(nullptr),
      consumer(nullptr),
      startSector(startSectorIn),
      numSectors(numSectorsIn),
      reserved(reservedIn),
      group(groupIn),
      groupPosition(groupPositionIn),
      groupSize(groupSizeIn),
      chunkType(type),
      chunkState(state),
      enclosureID(STORID_UNSET),
      slotID(STORID_UNSET) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "Chunk::Chunk(ULONG channelIDIN, ...) *** DEPRECATED ***");
  // The start sector doubles as the chunk's identifier: an extent starting at sector 2048 gets
  // chunkID 2048. Extents on one device therefore differ in address as long as they start at
  // different sectors.
  addr2.channelID = channelID;
  addr2.deviceID = deviceID;
  addr2.chunkID = startSectorIn;
}

Chunk::Chunk(RaidObject* providerIn, LogicalDrive* consumerIn, unsigned long long startSectorIn,
             unsigned long long numSectorsIn, EnumChunkType type, unsigned long groupIn, EnumChunkState state,
             unsigned long groupPositionIn, unsigned long groupSizeIn)
    : provider(providerIn),
      providerHardDrive(nullptr),
      providerLogical(nullptr),
      consumer(consumerIn),
      startSector(startSectorIn),
      numSectors(numSectorsIn),
      reserved(0),
      group(groupIn),
      groupPosition(groupPositionIn),
      groupSize(groupSizeIn),
      chunkType(type),
      chunkState(state),
      enclosureID(STORID_UNSET),
      slotID(STORID_UNSET) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk( RaidObject *, ...)");
  // The provider's kind decides which identifiers the address gets: channel and device for a hard
  // drive, the logical drive number for a nested drive. A null provider or one of another kind
  // sets neither, and both typed pointers stay null.
  if (providerIn != nullptr && providerIn->isInstanceOf("HardDrive")) {
    HardDrive* drive = static_cast<HardDrive*>(providerIn);
    providerHardDrive = drive;
    // A drive that is not attached to a channel has no channel number to give, so channelID then
    // keeps the value the base constructor left.
    if (drive->getChannel() != nullptr) addr2.channelID = drive->getChannel()->getAddr2().channelID;
    addr2.deviceID = drive->getAddr2().deviceID;
    // A drive that gives space to a logical drive is no longer free.
    if (consumerIn != nullptr && drive->getState() == 0) drive->setStateProperty(static_cast<EnumPhysicalDeviceState>(1));
  } else if (providerIn != nullptr && providerIn->isInstanceOf("LogicalDrive")) {
    providerLogical = static_cast<LogicalDrive*>(providerIn);
    addr2.logicalDriveID = providerIn->getAddr2().logicalDriveID;
  }
  // Set for every provider kind, null included, after the kind-specific part of the address.
  addr2.chunkID = startSectorIn;
}

namespace {

// The attributes a chunk reads, after the common node attributes.
// In the order writeTo writes them; consumerLogicalID, startBlock, numBlocks
// and groupNum are not read back but hold their place in that order.
enum ChunkAttribute : unsigned int {
  // Numbering continues where the common node attributes end, so with n common attributes
  // consumerLogicalID has index n and startSector n + 1. Each position must match the name list in
  // chunkAttributeTable; inserting a name in one place only would shift every later value to the
  // wrong field.
  kConsumerLogicalID = RaidObject::baseAttributeCount,
  kStartSector,
  kNumSectors,
  kReserved,
  kGroup,
  kGroupPosition,
  kGroupSize,
  kChunkType,
  kChunkState,
  // writeTo emits this and the next two as second names for the start sector, the sector count and
  // the group.
  kStartBlock,
  kNumBlocks,
  kGroupNum,
  kEnclosureID,
  kSlotID,
};

const XmlAttributeTable& chunkAttributeTable() {
  // Built on the first call and shared by all later reads; initialisation of a function-local
  // static runs once even with several threads.
  static const XmlAttributeTable table(RaidObject::baseAttributeTable(),
                                       {"consumerLogicalID", "startSector", "numSectors", "reserved", "group",
                                        "groupPosition", "groupSize", "chunkType", "chunkState", "startBlock",
                                        "numBlocks", "groupNum", "enclosureID", "slotID"});
  return table;
}

}  // namespace

// Fields start from the defaults in the class, so an attribute missing from the element leaves its
// default. Unlike the constructor that takes a provider and sector values, this one neither
// derives address parts from the provider nor changes the drive's state.
Chunk::Chunk(RaidObject* providerIn, LogicalDrive* consumerIn, SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk(SimpleXmlParser &xmlParser)");
  // Asks for room for at least 10 attribute pairs, since this is a new node with a list still to
  // be filled.
  readElement(parser, 10);
  setProvider(providerIn);
  setConsumer(consumerIn);
}

// A node of its own (RaidObject's copy would share the source's tree links)
// with an unset address and unset enclosure and slot.
Chunk::Chunk(const Chunk& other) : RaidObject() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk(const Chunk &)");
  copyValuesFrom(other);
}

Chunk& Chunk::operator=(const Chunk& other) {
  if (this != &other) copyValuesFrom(other);
  return *this;
}

// Copies the links as plain pointers, so source and copy name the same provider and consumer. The
// address, enclosure and slot are left out: an assigned-to chunk keeps its own.
void Chunk::copyValuesFrom(const Chunk& other) {
  provider = other.provider;
  providerHardDrive = other.providerHardDrive;
  providerLogical = other.providerLogical;
  consumer = other.consumer;
  startSector = other.startSector;
  numSectors = other.numSectors;
  reserved = other.reserved;
  group = other.group;
  groupPosition = other.groupPosition;
  groupSize = other.groupSize;
  chunkType = other.chunkType;
  chunkState = other.chunkState;
}

Chunk::~Chunk() { StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::~Chunk()"); }

// Provider, consumer, type and state are not compared. Two chunks on different drives that both
// start at sector 0 with 1000 sectors, the same reserved count and the same group are equal, so
// this does not identify a chunk within a controller.
bool Chunk::operator==(const Chunk& other) const {
  return startSector == other.startSector && numSectors == other.numSectors && reserved == other.reserved &&
         group == other.group;
}

bool Chunk::operator!=(const Chunk& other) const { return !(*this == other); }

bool Chunk::isInstanceOf(const char* name) const {
  if (isClassName(name, "Chunk")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* Chunk::typeName() const { return "Chunk"; }
const char* Chunk::serializedName() const { return "Chunk"; }

// The typed pointer that does not match the new provider keeps its value.
void Chunk::setProvider(RaidObject* node) {
  // Stored whatever the node's kind; the typed pointers are changed only for the kinds tested
  // below.
  provider = node;
  if (node == nullptr) {
    providerHardDrive = nullptr;
    return;
  }
  if (node->isInstanceOf("HardDrive")) {
    providerHardDrive = static_cast<HardDrive*>(node);
  } else if (node->isInstanceOf("LogicalDrive")) {
    providerLogical = static_cast<LogicalDrive*>(node);
  }
}

// Without a hard-drive provider the drive is looked up by the chunk's channel
// and device below the controller the chunk belongs to.
PhysicalDevice* Chunk::getPhysicalDevice() const {
  if (providerHardDrive != nullptr) return providerHardDrive;
  // The climb starts at the parent because a chunk can hang below a hard drive or below a logical
  // drive; either way the controller is further up. A chunk outside such a tree ends with null.
  const RaidObject* controller = pParent;
  while (controller != nullptr && !controller->isInstanceOf("Adapter")) controller = controller->getParent();
  if (controller == nullptr) return nullptr;
  // Only controller, channel and device are filled in and the rest stays unset, so the address
  // asks for a device and not for a chunk or logical drive on it.
  const Addr wanted(controller->getAddr2().adapterID, STORID_UNSET, STORID_UNSET, addr2.channelID, addr2.deviceID,
                    BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
  RaidObject* found = const_cast<RaidObject*>(controller)->getRoot()->getObject(wanted);
  // The kind is checked before the cast, since the lookup returns a plain RaidObject.
  if (found == nullptr || !found->isInstanceOf("PhysicalDevice")) return nullptr;
  return static_cast<PhysicalDevice*>(found);
}

// Rereads into an existing chunk. Attributes absent from the element keep their current values,
// except enclosure and slot, which are reset. Zero means no initial list room is requested.
void Chunk::build(SimpleXmlParser& parser) { readElement(parser, 0); }

// A new chunk's list gets its initial room of initialPairs together with the
// pairs read, as setInitElements before the appends would leave it, with one
// block instead of a block and its regrowth.
void Chunk::readElement(SimpleXmlParser& parser, unsigned long initialPairs) {
  // During construction this virtual call resolves to Chunk's own version, so the name is right
  // there too.
  const char* element = serializedName();
  // The parser gives every event of one element the same name pointer.
  const char* own = nullptr;
  XmlPendingAttributes pending(attributeList);
  for (;;) {
    // Events of other elements, such as nested ones, are passed over. Comparing the pointer first
    // avoids a string comparison for each further attribute of the same element.
    if (parser.elementName != nullptr &&
        (parser.elementName == own || std::strcmp(parser.elementName, element) == 0)) {
      own = parser.elementName;
      // Leaves before parseNext, so the parser stays on the end event as callers expect.
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      pending.add(parser.attrName, parser.attrValue, parser.attrNameLength);
    }
    // If the parser runs out before the end event, the loop stops and the pairs collected so far
    // are still applied.
    if (!parser.parseNext()) break;
  }
  // With 10 requested, 6 pairs read give room for 10 and 14 pairs give room for 14. This has to
  // come before the flush, which does the appending.
  if (initialPairs != 0) attributeList.setInitElements(std::max<unsigned long>(initialPairs, pending.size()));
  pending.flush();
  // Looks values up in attributeList, so it must be built after the flush.
  const XmlAttributeValues v(chunkAttributeTable(), attributeList, pending.nameLengths());
  applyBaseAttributes(v);
  if (v.has(kStartSector)) startSector = v.asU64(kStartSector);
  if (v.has(kNumSectors)) numSectors = v.asU64(kNumSectors);
  if (v.has(kReserved)) reserved = v.asULong(kReserved);
  if (v.has(kGroup)) group = v.asULong(kGroup);
  if (v.has(kGroupPosition)) groupPosition = v.asULong(kGroupPosition);
  if (v.has(kGroupSize)) groupSize = v.asULong(kGroupSize);
  if (v.has(kChunkType)) chunkType = static_cast<EnumChunkType>(v.asULong(kChunkType));
  if (v.has(kChunkState)) chunkState = static_cast<EnumChunkState>(v.asULong(kChunkState));
  // Cleared first so that a reread without these attributes does not keep an earlier position.
  enclosureID = STORID_UNSET;
  slotID = STORID_UNSET;
  if (v.has(kEnclosureID)) enclosureID = v.asULong(kEnclosureID);
  if (v.has(kSlotID)) slotID = v.asULong(kSlotID);
}

void Chunk::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  // An unlinked chunk has no consumer number to write, so the attribute is left out.
  if (consumer != nullptr) writer->writeULong("consumerLogicalID", consumer->getAddr2().logicalDriveID);
  writer->writeBlockT("startSector", startSector);
  writer->writeBlockT("numSectors", numSectors);
  writer->writeULong("reserved", reserved);
  writer->writeULong("group", group);
  // An unset position or size is omitted instead of written as a number; a new chunk read back
  // then keeps its unset default.
  if (groupPosition != STORID_UNSET) writer->writeULong("groupPosition", groupPosition);
  if (groupSize != STORID_UNSET) writer->writeULong("groupSize", groupSize);
  writer->writeInt("chunkType", chunkType);
  writer->writeInt("chunkState", chunkState);
  writer->writeBlockT("startBlock", startSector);
  writer->writeBlockT("numBlocks", numSectors);
  writer->writeULong("groupNum", group);
}

// Adds the enclosure and slot of the drive found at the time of writing, not the chunk's own
// enclosureID and slotID fields. Nothing is added when no hard drive is found.
void Chunk::writeToXML(Writer* writer) const {
  RaidObject::writeToXML(writer);
  PhysicalDevice* device = getPhysicalDevice();
  if (device == nullptr || !device->isInstanceOf("HardDrive")) return;
  const HardDrive* drive = static_cast<const HardDrive*>(device);
  if (drive->getEnclosureID() != STORID_UNSET) writer->writeULong("enclosureID", drive->getEnclosureID());
  if (drive->getSlotID() != STORID_UNSET) writer->writeULong("slotID", drive->getSlotID());
}

STOR_NAMESPACE_END
