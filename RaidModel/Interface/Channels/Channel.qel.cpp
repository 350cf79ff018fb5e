/*
 * Fills a bus node from a stream of XML parser events, keeps lists of the devices below it by
 * kind, and writes its own values back out. readChannelElement drives the reading: it gathers the
 * channel's attributes, makes a child for each element name it knows, and calls build() last to
 * turn the gathered attributes into fields. The lists change only in descendantAdded and
 * descendantRemoved, which must stay mirror images of each other. The channel number has to be
 * known before children arrive, because descendantAdded stamps it on them.
 */
#include "RaidModel/Interface/Channels/Channel.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Tree/DropEntry.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/OtherDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// The device to create for an element name, or null when the name is not a
// device's.
std::unique_ptr<RaidObject> newDevice(const char* name, Adapter* adapter, Channel* channel, SimpleXmlParser& parser) {
  // The comparison is exact and case-sensitive. The constructor gets the channel's own parser, so
  // whatever it reads is taken from the same event stream that readChannelElement goes on with.
  if (std::strcmp(name, "HardDrive") == 0) return std::unique_ptr<RaidObject>(new HardDrive(adapter, channel, parser));
  if (std::strcmp(name, "TapeDrive") == 0) return std::unique_ptr<RaidObject>(new TapeDrive(adapter, channel, parser));
  if (std::strcmp(name, "CDROMDrive") == 0)
    return std::unique_ptr<RaidObject>(new CDROMDrive(adapter, channel, parser));
  // The element name and the class differ here: a "PhysicalDevice" element becomes an OtherDevice.
  if (std::strcmp(name, "PhysicalDevice") == 0)
    return std::unique_ptr<RaidObject>(new OtherDevice(adapter, channel, parser));
  // Null is no error; it tells readChannelElement to try newEnclosure next.
  return nullptr;
}

// The enclosure to create for an element name: a SAF-TE "Enclosure" on any
// channel, an "SESEnclosureDevice" only where sesDevices is true; null for
// any other name.
std::unique_ptr<RaidObject> newEnclosure(const char* name, Adapter* adapter, Channel* channel, SimpleXmlParser& parser,
                                         bool sesDevices) {
  if (std::strcmp(name, "Enclosure") == 0) return std::unique_ptr<RaidObject>(new Enclosure(adapter, channel, parser));
  // Without sesDevices the element counts as unknown and no node is made for it.
  if (sesDevices && std::strcmp(name, "SESEnclosureDevice") == 0)
    return std::unique_ptr<RaidObject>(new SES2EnclosureDevice(adapter, channel, parser));
  return nullptr;
}

}  // namespace

Channel::Channel() : adapter(nullptr), transferSpeed(SPEED_UNSET), channelType(CHANNEL_TYPE_SCSI) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Channel::Channel()");
}

// addr2 is inherited, so it cannot stand in the initialiser list and is set in the body.
Channel::Channel(Adapter* adapterIN, unsigned long channelID, EnumChannelType type, EnumSpeed speed)
    : adapter(adapterIN), transferSpeed(speed), channelType(type) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Channel::Channel(Adapter *, ...)");
  addr2.channelID = channelID;
}

// The tree part is a fresh node: no devices, no attributes.
Channel::Channel(const Channel& other)
    : RaidObject(), adapter(other.adapter), transferSpeed(other.transferSpeed), channelType(other.channelType) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Channel::Channel(const Channel &)");
  addr2.channelID = other.addr2.channelID;
}

// Copies number, speed and type for use under another adapter. It only stores the adapter pointer;
// putting the copy into a tree is left to the caller.
Channel::Channel(Adapter* adapterIN, const Channel& other)
    : RaidObject(), adapter(adapterIN), transferSpeed(other.transferSpeed), channelType(other.channelType) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Channel::Channel(const Channel &)");
  addr2.channelID = other.addr2.channelID;
}

// Deletes none of the devices in the vectors, since the tree owns them.
Channel::~Channel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Channel::~Channel()");
}

bool Channel::isInstanceOf(const char* name) const {
  if (isClassName(name, "Channel")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* Channel::typeName() const { return "Channel"; }
const char* Channel::serializedName() const { return "Channel"; }

// The arguments are ignored; a derived class that can do the operation overrides it.
Ret Channel::identifyDevice(bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret Channel::setTransferSpeed(EnumSpeed) { return Ret(RETURN_NOT_SUPPORTED); }

// Identity is the adapter pointer plus the number. Two channels numbered 1 on one adapter are
// equal even if their speeds or bus types differ.
bool Channel::operator==(const Channel& other) const {
  return adapter == other.adapter && addr2.channelID == other.addr2.channelID;
}

// The base assignment is deliberately not called, so this node keeps its own place in the tree,
// its children and its attribute list.
Channel& Channel::operator=(const Channel& other) {
  if (this == &other) return *this;
  adapter = other.adapter;
  addr2.channelID = other.addr2.channelID;
  transferSpeed = other.transferSpeed;
  channelType = other.channelType;
  return *this;
}

// Each index counts within its own kind. If a disk, an enclosure and a second disk are added in
// that order, the second disk is getHardDrive(1) but getPhysicalDevice(2).
HardDrive* Channel::getHardDrive(unsigned long i) const { return entryAt(hardDrives, i); }
Enclosure* Channel::getEnclosure(unsigned long i) const { return entryAt(enclosures, i); }
SES2EnclosureDevice* Channel::getSES2EnclosureDevice(unsigned long i) const { return entryAt(ses2EnclosureDevices, i); }
PhysicalDevice* Channel::getPhysicalDevice(unsigned long i) const { return entryAt(physicalDevices, i); }
PhysicalDevice* Channel::getOtherPhysicalDevice(unsigned long i) const { return entryAt(otherPhysicalDevices, i); }

// Every node below takes the channel's number; devices are filed by kind.
void Channel::descendantAdded(RaidObject* d) {
  RaidObject::descendantAdded(d);
  if (d == nullptr) return;
  // Done before the kind test, so nodes that are not devices get the number too. It is a copy of
  // the value held now; a later change of the channel's number does not reach it.
  d->getAddr2().channelID = addr2.channelID;
  if (!d->isInstanceOf("PhysicalDevice")) return;
  // The casts here and below are unchecked and rest on the name test alone, so a class may answer
  // to one of these names only if it derives from that class.
  PhysicalDevice* device = static_cast<PhysicalDevice*>(d);
  // A device goes into this list and into exactly one of the four lists below.
  physicalDevices.push_back(device);
  if (d->isInstanceOf("HardDrive")) {
    hardDrives.push_back(static_cast<HardDrive*>(device));
  } else if (d->isInstanceOf("Enclosure")) {
    enclosures.push_back(static_cast<Enclosure*>(device));
  } else if (d->isInstanceOf("SES2EnclosureDevice")) {
    ses2EnclosureDevices.push_back(static_cast<SES2EnclosureDevice*>(device));
  } else {
    otherPhysicalDevices.push_back(device);
  }
}

void Channel::descendantRemoved(RaidObject* d) {
  RaidObject::descendantRemoved(d);
  if (d == nullptr || !d->isInstanceOf("PhysicalDevice")) return;
  // The device sits in two of the five lists. Trying them all avoids repeating the choice made in
  // descendantAdded.
  dropEntry(physicalDevices, d);
  dropEntry(hardDrives, d);
  dropEntry(enclosures, d);
  dropEntry(ses2EnclosureDevices, d);
  dropEntry(otherPhysicalDevices, d);
}

void Channel::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("transferSpeed", transferSpeed);
  // The same speed goes out under a second name; build() reads back only "transferSpeed".
  writer->writeInt("channelSpeed", transferSpeed);
  writer->writeInt("channelType", channelType);
}

namespace {

// The attributes a channel reads, after the common node attributes.
enum ChannelAttribute : unsigned int {
  // Slots continue after the common ones and must follow the order of the names in
  // channelAttributeTable: with n common attributes, "transferSpeed" is slot n and "channelType"
  // slot n + 1.
  kTransferSpeed = RaidObject::baseAttributeCount,
  kChannelType,
};

const XmlAttributeTable& channelAttributeTable() {
  static const XmlAttributeTable table(RaidObject::baseAttributeTable(), {"transferSpeed", "channelType"});
  return table;
}

}  // namespace

void Channel::build() {
  const XmlAttributeValues v(channelAttributeTable(), attributeList);
  applyBaseAttributes(v);
  // An absent attribute leaves the constructor's value in place. Going through uint32_t cuts the
  // number to the enumeration's 32 bits, so 2147483647 comes back as SPEED_UNSET.
  if (v.has(kTransferSpeed))
    transferSpeed = static_cast<EnumSpeed>(static_cast<uint32_t>(v.asULong(kTransferSpeed)));
  if (v.has(kChannelType))
    channelType = static_cast<EnumChannelType>(static_cast<uint32_t>(v.asULong(kChannelType)));
}

void Channel::readChannelElement(Adapter* adapterIN, SimpleXmlParser& parser, bool sesDevices) {
  adapter = adapterIN;
  try {
    bool more = true;
    while (more) {
      const char* name = parser.elementName;
      const uint64_t flags = parser.eventFlags;
      // The current event is examined before parseNext is first called, so the caller hands over a
      // parser already standing on the channel's element.
      if (name != nullptr && std::strcmp(name, serializedName()) == 0) {
        // Leaves the parser on the end event without stepping past it.
        if (flags & SimpleXmlParser::EVENT_ELEMENT_END) break;
        if (flags & SimpleXmlParser::EVENT_ATTRIBUTE) {
          attributeList.Append(parser.attrName, parser.attrValue);
          // Taken at once rather than after the loop, because devices added further down are
          // stamped with this number.
          if (parser.attrName != nullptr && std::strcmp(parser.attrName, "channelID") == 0)
            addr2.channelID = attributeList.GetULong("channelID");
        }
      } else if (name != nullptr && (flags & SimpleXmlParser::EVENT_ELEMENT_START)) {
        // The unique_ptr holds the device until release() hands it to the tree.
        if (std::unique_ptr<RaidObject> device = newDevice(name, adapterIN, this, parser)) {
          addChild(device.release());
        } else if (std::unique_ptr<RaidObject> enclosure = newEnclosure(name, adapterIN, this, parser, sesDevices)) {
          addChild(enclosure.release());
        }
      }
      // When the input ends before the closing element, the loop stops and build() still applies
      // what was gathered.
      more = parser.parseNext();
    }
  } catch (...) {
    deleteAllChildren();
    throw;
  }
  // The qualified call skips virtual dispatch, so an override of build() in a derived class does
  // not run here.
  Channel::build();
}

STOR_NAMESPACE_END
