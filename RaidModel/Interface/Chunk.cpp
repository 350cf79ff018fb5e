/*
 * Represents an extent of sectors that a provider object supplies to a consuming logical drive,
 * along with its group, type and state. A chunk is created from explicit values or from XML, where
 * build() collects the element's attributes and then converts them into fields. The provider and
 * consumer are plain pointers that copies share. The address is kept apart from these values:
 * copying and assignment leave it out, and equality looks only at the extent and its group.
 */
#include "RaidModel/Interface/Chunk.h"

#include <cstring>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidModel/Interface/LogicalDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

Chunk::Chunk() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk()");
}

// Identifies the drive by channel and device number only; all provider and consumer pointers stay
// null.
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
  addr2.channelID = channelID;
  addr2.deviceID = deviceID;
  // The start sector doubles as the chunk's id within its address, so a chunk starting at sector
  // 2048 has chunkID 2048.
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
  // PENDING: hard-drive provider (channel, device, state)
  if (providerIn != nullptr && providerIn->isInstanceOf("LogicalDrive")) {
    // The isInstanceOf() test is what makes this downcast valid. The address then takes the
    // provider's logical drive id, so the chunk can be located through the drive it lies on.
    providerLogical = static_cast<LogicalDrive*>(providerIn);
    addr2.logicalDriveID = providerIn->getAddr2().logicalDriveID;
  }
  addr2.chunkID = startSectorIn;
}

Chunk::Chunk(RaidObject* providerIn, LogicalDrive* consumerIn, SimpleXmlParser& parser) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Chunk::Chunk(SimpleXmlParser &xmlParser)");
  attributeList.setInitElements(10);
  // Parsing comes before the links are set, because the provider and consumer come from the caller
  // and not from the element.
  build(parser);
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
  // Assignment changes the values and links only; the target keeps its own address, enclosure and
  // slot, and its place in the tree.
  if (this != &other) copyValuesFrom(other);
  return *this;
}

// Shared by the copy constructor and assignment. A new field has to be added here to be copied at
// all, since neither of them calls the base class's copy. The pointers are copied as they are, so
// both chunks refer to the same provider and consumer.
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

// Compares neither provider, type nor state: two chunks on different drives, both with start 0,
// length 1000, reserved 0 and group 0, are equal. Use the address to tell such chunks apart.
bool Chunk::operator==(const Chunk& other) const {
  return startSector == other.startSector && numSectors == other.numSectors && reserved == other.reserved &&
         group == other.group;
}

bool Chunk::operator!=(const Chunk& other) const { return !(*this == other); }

bool Chunk::isInstanceOf(const char* name) const {
  // The null test must come first, as strcmp() may not be given a null pointer.
  if (name != nullptr && std::strcmp(name, "Chunk") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

const char* Chunk::typeName() const { return "Chunk"; }
const char* Chunk::serializedName() const { return "Chunk"; }

// The typed pointer that does not match the new provider keeps its value.
void Chunk::setProvider(RaidObject* node) {
  provider = node;
  if (node == nullptr) {
    providerHardDrive = nullptr;
    return;
  }
  // PENDING: hard drive
  if (node->isInstanceOf("LogicalDrive")) providerLogical = static_cast<LogicalDrive*>(node);
}

PhysicalDevice* Chunk::getPhysicalDevice() const { return nullptr; }

// Examines the parser's current event before asking for the next one, so an attribute the parser
// already stands on is not lost. Events of other elements are passed over. The loop ends on the
// closing event of the chunk element, which stays current for the caller, or when parseNext()
// returns false.
void Chunk::build(SimpleXmlParser& parser) {
  const char* element = serializedName();
  for (;;) {
    if (parser.elementName != nullptr && std::strcmp(parser.elementName, element) == 0) {
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (parser.attrName != nullptr) attributeList.Append(parser.attrName, parser.attrValue);
    }
    if (!parser.parseNext()) break;
  }
  // The conversions start only after the loop, when the attributes have been gathered, so their
  // order in the element does not matter.
  initBaseAttributes();
  // From here to chunkState, a missing attribute leaves the field with the value it had before.
  if (attributeList.Exists("startSector")) startSector = attributeList.GetU64("startSector");
  if (attributeList.Exists("numSectors")) numSectors = attributeList.GetU64("numSectors");
  if (attributeList.Exists("reserved")) reserved = attributeList.GetULong("reserved");
  if (attributeList.Exists("group")) group = attributeList.GetULong("group");
  if (attributeList.Exists("groupPosition")) groupPosition = attributeList.GetULong("groupPosition");
  if (attributeList.Exists("groupSize")) groupSize = attributeList.GetULong("groupSize");
  if (attributeList.Exists("chunkType")) chunkType = static_cast<EnumChunkType>(attributeList.GetULong("chunkType"));
  if (attributeList.Exists("chunkState"))
    chunkState = static_cast<EnumChunkState>(attributeList.GetULong("chunkState"));
  // Unlike the fields above, these two are reset first, so a missing attribute means unset even if
  // the chunk held a value earlier.
  enclosureID = STORID_UNSET;
  slotID = STORID_UNSET;
  if (attributeList.Exists("enclosureID")) enclosureID = attributeList.GetULong("enclosureID");
  if (attributeList.Exists("slotID")) slotID = attributeList.GetULong("slotID");
}

void Chunk::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  // The consumer is written as its logical drive id only; build() does not read it back.
  if (consumer != nullptr) writer->writeULong("consumerLogicalID", consumer->getAddr2().logicalDriveID);
  writer->writeBlockT("startSector", startSector);
  writer->writeBlockT("numSectors", numSectors);
  writer->writeULong("reserved", reserved);
  writer->writeULong("group", group);
  // An unset position or size is left out rather than written as a number.
  if (groupPosition != STORID_UNSET) writer->writeULong("groupPosition", groupPosition);
  if (groupSize != STORID_UNSET) writer->writeULong("groupSize", groupSize);
  writer->writeInt("chunkType", chunkType);
  writer->writeInt("chunkState", chunkState);
  // The start, length and group are repeated under second names; build() reads only the first set,
  // so both must be written from the same fields.
  writer->writeBlockT("startBlock", startSector);
  writer->writeBlockT("numBlocks", numSectors);
  writer->writeULong("groupNum", group);
}

void Chunk::writeToXML(Writer* writer) const {
  RaidObject::writeToXML(writer);
  // PENDING: enclosure and slot of the drive
}

STOR_NAMESPACE_END
