/*
 * Implements the common part of device nodes: filling the fields from arguments, from another
 * device or from XML, stamping the device number on descendants and writing the fields out.
 * Reading has a fixed order: readLinked() sets adapter and channel, readDeviceElement() walks the
 * parser, collecting attributes and adding PHYs, and build() then turns the collected list into
 * typed fields. sasPhys is only an index, kept by descendantAdded() and descendantRemoved(); the
 * PHYs themselves are deleted through the tree.
 */
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidLib/Util/XmlReading/XmlPendingAttributes.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Tree/UnsetField.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {
// Bounds each text getlocation() formats: snprintf cuts longer text to 63 characters and still
// terminates it.
const size_t kLocationSize = 64;
}  // namespace

PhysicalDevice::PhysicalDevice()
    : adapter(nullptr),
      channel(nullptr),
      deviceType(DEVICE_TYPE_DIRECT_ACCESS),
      vendor{},
      model{},
      serialNumber{},
      firmwareLevel{},
      state(DEVICE_STATE_0),
      fruNumber{},
      maxSpeed(SPEED_UNSET),
      negotiatedSpeed(SPEED_UNSET),
      programmedMaxSpeed(SPEED_UNSET),
      wwn0(0),
      wwn1(0),
      wwn{},
      I_T_nexusLossTime(0),
      I_T_nexusLossTimeChangeable(false),
      interfaceType(CHANNEL_TYPE_SCSI),
      sataPort(kUnsetField),
      sataMultiplierPort(kUnsetField),
      unsupportedDeviceReason(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "PhysicalDevice::PhysicalDevice()");
  // With both words 0 this leaves sixteen '0' characters in wwn, not an empty text, so words and
  // text agree from the start.
  rebuildWwn();
}

PhysicalDevice::PhysicalDevice(Adapter* adapterIN, Channel* channelIN, unsigned long deviceID,
                               EnumPhysicalDeviceType type, const char* vendorIN, const char* modelIN,
                               const char* serialNumberIN, const char* firmwareLevelIN, EnumPhysicalDeviceState stateIN,
                               const char* fruNumberIN)
    : PhysicalDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PhysicalDevice::PhysicalDevice(Adapter *, ...)");
  adapter = adapterIN;
  channel = channelIN;
  addr2.deviceID = deviceID;
  deviceType = type;
  setVendor(vendorIN);
  setModel(modelIN);
  setSerialNumber(serialNumberIN);
  setFirmwareLevel(firmwareLevelIN);
  state = stateIN;
  setFruNumber(fruNumberIN);
  // Taken from the channel once, here; a later setChannel() does not update it. Without a channel
  // the device counts as SCSI.
  interfaceType = channel != nullptr ? channel->getChannelType() : CHANNEL_TYPE_SCSI;
}

// A new node: the tree part is fresh; everything but the PHY index is taken.
PhysicalDevice::PhysicalDevice(const PhysicalDevice& other) : PhysicalDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "PhysicalDevice::PhysicalDevice(const PhysicalDevice &)");
  adapter = other.adapter;
  channel = other.channel;
  addr2.deviceID = other.addr2.deviceID;
  deviceType = other.deviceType;
  setVendor(other.vendor);
  setModel(other.model);
  setSerialNumber(other.serialNumber);
  setFirmwareLevel(other.firmwareLevel);
  state = other.state;
  setFruNumber(other.fruNumber);
  maxSpeed = other.maxSpeed;
  negotiatedSpeed = other.negotiatedSpeed;
  programmedMaxSpeed = other.programmedMaxSpeed;
  wwn0 = other.wwn0;
  wwn1 = other.wwn1;
  // Copied instead of rebuilt, because a device read from XML keeps its WWN text as written, and
  // that may differ from what the two words would give.
  copyBounded(wwn, sizeof(wwn), other.wwn);
  I_T_nexusLossTime = other.I_T_nexusLossTime;
  I_T_nexusLossTimeChangeable = other.I_T_nexusLossTimeChangeable;
  interfaceType = other.interfaceType;
  sataPort = other.sataPort;
  sataMultiplierPort = other.sataMultiplierPort;
  unsupportedDeviceReason = other.unsupportedDeviceReason;
}

PhysicalDevice::~PhysicalDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "PhysicalDevice::~PhysicalDevice()");
}

bool PhysicalDevice::operator==(const PhysicalDevice& other) const {
  // Adapter and channel are compared as pointers, the texts by content. WWN, speeds, ports and
  // nexus loss settings do not count, so two devices that differ only there are equal.
  return adapter == other.adapter && channel == other.channel && addr2.deviceID == other.addr2.deviceID &&
         deviceType == other.deviceType && std::strcmp(vendor, other.vendor) == 0 &&
         std::strcmp(model, other.model) == 0 && std::strcmp(serialNumber, other.serialNumber) == 0 &&
         std::strcmp(firmwareLevel, other.firmwareLevel) == 0 && std::strcmp(fruNumber, other.fruNumber) == 0 &&
         state == other.state;
}

// Speeds, SATA ports, the unsupported reason and the PHY index stay.
PhysicalDevice& PhysicalDevice::operator=(const PhysicalDevice& other) {
  // Keeps the text setters below from being handed their own buffer as the source.
  if (this == &other) return *this;
  adapter = other.adapter;
  channel = other.channel;
  // PHYs already below this device keep the number they were stamped with when they were added.
  addr2.deviceID = other.addr2.deviceID;
  deviceType = other.deviceType;
  state = other.state;
  setVendor(other.vendor);
  setModel(other.model);
  setSerialNumber(other.serialNumber);
  setFirmwareLevel(other.firmwareLevel);
  setFruNumber(other.fruNumber);
  wwn0 = other.wwn0;
  wwn1 = other.wwn1;
  // Unlike the copy constructor, assignment recomputes the text from the words, so a differing
  // text that the source read from XML is not carried over.
  rebuildWwn();
  I_T_nexusLossTime = other.I_T_nexusLossTime;
  I_T_nexusLossTimeChangeable = other.I_T_nexusLossTimeChangeable;
  interfaceType = other.interfaceType;
  return *this;
}

bool PhysicalDevice::isInstanceOf(const char* name) const {
  if (isClassName(name, "PhysicalDevice")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* PhysicalDevice::typeName() const { return "PhysicalDevice"; }
const char* PhysicalDevice::serializedName() const { return "PhysicalDevice"; }

// These base answers ignore their arguments and change nothing on the device; setState() in
// particular leaves the state field as it was.
Ret PhysicalDevice::setState(EnumPhysicalDeviceState) { return Ret(RETURN_NOT_SUPPORTED); }
Ret PhysicalDevice::setITNexusLossTime(unsigned short) { return Ret(RETURN_NOT_SUPPORTED); }
Ret PhysicalDevice::scsiPassThruCommand(SCSICommand&) { return Ret(RETURN_NOT_SUPPORTED); }
Ret PhysicalDevice::sataPassThruCommand(SATACommand&) { return Ret(RETURN_NOT_SUPPORTED); }
Ret PhysicalDevice::upgradeFirmware(const char*, bool) { return Ret(RETURN_NOT_SUPPORTED); }
Ret PhysicalDevice::identifyDevice(bool) { return Ret(RETURN_NOT_SUPPORTED); }

// In these setters sizeof yields the whole buffer only because the fields are arrays; if one
// became a pointer, the bound would shrink to the size of the pointer.
void PhysicalDevice::setVendor(const char* text) { copyBounded(vendor, sizeof(vendor), text); }
void PhysicalDevice::setModel(const char* text) { copyBounded(model, sizeof(model), text); }
void PhysicalDevice::setSerialNumber(const char* text) { copyBounded(serialNumber, sizeof(serialNumber), text); }
void PhysicalDevice::setFirmwareLevel(const char* text) { copyBounded(firmwareLevel, sizeof(firmwareLevel), text); }
void PhysicalDevice::setFruNumber(const char* text) { copyBounded(fruNumber, sizeof(fruNumber), text); }

// Both word setters rebuild the text so that it cannot lag behind. wwn0 supplies characters 0 to 7
// and wwn1 characters 8 to 15.
void PhysicalDevice::setWwn0(uint64_t word) {
  wwn0 = word;
  rebuildWwn();
}

void PhysicalDevice::setWwn1(uint64_t word) {
  wwn1 = word;
  rebuildWwn();
}

// Bytes 0-3 of each word, least significant first, as upper-case pairs.
// The low four bytes of each word, lowest first, as two upper-case
// hexadecimal digits each. Every drive built runs this: no printf.
void PhysicalDevice::rebuildWwn() {
  // For example, wwn0 = 0x12345678 gives the bytes 78, 56, 34, 12 and so the text "78563412"; wwn1
  // follows in the same way.
  static const char kHex[] = "0123456789ABCDEF";
  char text[kWwnSize];
  unsigned long k = 0;
  // Only bits 0 to 31 are used below, so the cast loses nothing that matters even where unsigned
  // long has 32 bits.
  for (const unsigned long word : {static_cast<unsigned long>(wwn0), static_cast<unsigned long>(wwn1)}) {
    for (int shift = 0; shift < 32; shift += 8) {
      const unsigned byte = static_cast<unsigned>((word >> shift) & 0xff);
      text[k++] = kHex[byte >> 4];
      text[k++] = kHex[byte & 0xf];
    }
  }
  // Two words of four bytes with two digits each make k = 16 here, the last index of the
  // 17-character buffer.
  text[k] = '\0';
  copyBounded(wwn, sizeof(wwn), text);
}

SASPhy* PhysicalDevice::getSASPhy(unsigned long n) const { return entryAt(sasPhys, n); }

void PhysicalDevice::descendantAdded(RaidObject* d) {
  RaidObject::descendantAdded(d);
  if (d == nullptr) return;
  // The number is stamped once, at the time of adding. This is why readDeviceElement() stores
  // deviceID as soon as it meets it instead of waiting for build().
  d->getAddr2().deviceID = addr2.deviceID;
  // The class name check is what justifies the static_cast; other descendants are stamped but not
  // indexed.
  if (d->isInstanceOf("SASPhy")) sasPhys.push_back(static_cast<SASPhy*>(d));
}

void PhysicalDevice::descendantRemoved(RaidObject* d) {
  RaidObject::descendantRemoved(d);
  // Only pointers are compared, so d is not dereferenced here. For a descendant that was not
  // indexed, null included, the erased range is empty.
  sasPhys.erase(std::remove(sasPhys.begin(), sasPhys.end(), d), sasPhys.end());
}

void PhysicalDevice::writeTo(Writer* writer) const {
  // The base part comes first. A name below that also appears in deviceAttributeTable() has to be
  // changed in both places, or the value is no longer found on reading.
  RaidObject::writeTo(writer);
  writer->writeInt("deviceType", deviceType);
  writer->writeASCIIString("vendor", vendor);
  writer->writeASCIIString("model", model);
  writer->writeASCIIString("serialNumber", serialNumber);
  writer->writeASCIIString("firmwareLevel", firmwareLevel);
  writer->writeASCIIString("fruNumber", fruNumber);
  writer->writeInt("state", state);
  writer->writeInt("maxSpeed", maxSpeed);
  writer->writeInt("negotiatedSpeed", negotiatedSpeed);
  writer->writeULong("wwn0", wwn0);
  writer->writeULong("wwn1", wwn1);
  writer->writeASCIIString("wwn", wwn);
  writer->writeUShort("I_T_nexusLossTime", I_T_nexusLossTime);
  writer->writeBool("I_T_nexusLossTimeChangeable", I_T_nexusLossTimeChangeable);
  writer->writeInt("interfaceType", interfaceType);
  writer->writeInt("sataPort", sataPort);
  writer->writeInt("sataMultiplierPort", sataMultiplierPort);
  writer->writeULong("unsupportedDeviceReason", unsupportedDeviceReason);
}

// A short form: beyond the base part, only type and state are written.
void PhysicalDevice::writeToXML(Writer* writer) const {
  RaidObject::writeToXML(writer);
  writer->writeInt("deviceType", deviceType);
  writer->writeInt("state", state);
}

namespace {

// A slot number is a position in the combined attribute table, so the order here must match the
// name list in deviceAttributeTable(). kVendor, for example, is baseAttributeCount + 1, the second
// name after the base ones.
enum DeviceAttribute : unsigned int {
  kDeviceType = RaidObject::baseAttributeCount,
  kVendor,
  kModel,
  kSerialNumber,
  kFirmwareLevel,
  kFruNumber,
  kDeviceState,
  kMaxSpeed,
  kNegotiatedSpeed,
  kProgrammedMaxSpeed,
  kWwn0,
  kWwn1,
  kWwn,
  kNexusLossTime,
  kNexusLossTimeChangeable,
  kInterfaceType,
  kSataPort,
  kUnsupportedDeviceReason,
};
// Ties the enum to the count from which subclasses number their own slots. It does not look at the
// name list: two names swapped there would still compile and fill the wrong fields.
static_assert(kUnsupportedDeviceReason + 1 == PhysicalDevice::deviceAttributeCount, "every device attribute has a slot");

}  // namespace

const XmlAttributeTable& PhysicalDevice::deviceAttributeTable() {
  // Built on the first call and then shared by all devices. The base table goes in first, which is
  // why the slots above start at baseAttributeCount.
  static const XmlAttributeTable table(
      RaidObject::baseAttributeTable(),
      {"deviceType", "vendor", "model", "serialNumber", "firmwareLevel", "fruNumber", "state", "maxSpeed",
       "negotiatedSpeed", "programmedMaxSpeed", "wwn0", "wwn1", "wwn", "I_T_nexusLossTime",
       "I_T_nexusLossTimeChangeable", "interfaceType", "sataPort", "unsupportedDeviceReason"});
  return table;
}

// Works on what is in attributeList now, so it has to run after readDeviceElement() has flushed
// the collected pairs.
void PhysicalDevice::build() { applyDeviceAttributes(XmlAttributeValues(deviceAttributeTable(), attributeList)); }

// Every attribute is taken whether present or not; absent ones give 0,
// false or "". The WWN words and text are read as written, not rebuilt.
void PhysicalDevice::applyDeviceAttributes(const XmlAttributeValues& v) {
  applyBaseAttributes(v);
  deviceType = static_cast<EnumPhysicalDeviceType>(v.asLong(kDeviceType));
  copyXmlText(vendor, sizeof(vendor), v.text(kVendor));
  copyXmlText(model, sizeof(model), v.text(kModel));
  copyXmlText(serialNumber, sizeof(serialNumber), v.text(kSerialNumber));
  copyXmlText(firmwareLevel, sizeof(firmwareLevel), v.text(kFirmwareLevel));
  copyXmlText(fruNumber, sizeof(fruNumber), v.text(kFruNumber));
  state = static_cast<EnumPhysicalDeviceState>(v.asLong(kDeviceState));
  maxSpeed = static_cast<EnumSpeed>(v.asLong(kMaxSpeed));
  negotiatedSpeed = static_cast<EnumSpeed>(v.asLong(kNegotiatedSpeed));
  programmedMaxSpeed = static_cast<EnumSpeed>(v.asLong(kProgrammedMaxSpeed));
  wwn0 = v.asULong(kWwn0);
  wwn1 = v.asULong(kWwn1);
  copyBounded(wwn, sizeof(wwn), v.text(kWwn));
  // Only the low 16 bits are kept: 65535 is the largest value that survives, and 65536 becomes 0.
  I_T_nexusLossTime = static_cast<unsigned short>(v.asULong(kNexusLossTime));
  I_T_nexusLossTimeChangeable = v.asBool(kNexusLossTimeChangeable);
  interfaceType = static_cast<EnumChannelType>(static_cast<uint32_t>(v.asULong(kInterfaceType)));
  sataPort = static_cast<int32_t>(v.asLong(kSataPort));
  unsupportedDeviceReason = v.asULong(kUnsupportedDeviceReason);
}

void PhysicalDevice::readDeviceElement(SimpleXmlParser& parser, const char* ownName, bool nameContains,
                                       const std::function<bool(SimpleXmlParser&)>& readChild) {
  XmlPendingAttributes pending(attributeList);
  readDeviceElement(parser, ownName, nameContains, readChild, pending);
}

void PhysicalDevice::readDeviceElement(SimpleXmlParser& parser, const char* ownName, bool nameContains,
                                       const std::function<bool(SimpleXmlParser&)>& readChild,
                                       XmlPendingAttributes& pending) {
  // Without a given name, the element under the parser becomes the device's own. If the parser
  // stands on no named element, nothing is read and the parser does not move.
  const char* own = ownName != nullptr ? ownName : parser.elementName;
  if (own == nullptr) return;
  // The parser gives every event of one element the same name pointer, so a
  // name once found to be the device's own is known by its pointer.
  const char* known = nullptr;
  // known is captured by reference, so a match found at one event saves the string comparison at
  // the next. With nameContains, an own name of "Drive" would also match "HardDrive".
  auto isOwn = [own, nameContains, &known](const char* name) {
    if (name == nullptr) return false;
    if (name == known) return true;
    const bool match = nameContains ? std::strstr(name, own) != nullptr : std::strcmp(name, own) == 0;
    if (match) known = name;
    return match;
  };
  // The device number is taken at once, so that children read from here on
  // are stamped with it; the first pair of the name counts.
  bool deviceIdSeen = false;
  unsigned long deviceId = 0;
  bool more = true;
  while (more) {
    const char* name = parser.elementName;
    const uint64_t flags = parser.eventFlags;
    if (isOwn(name)) {
      // Tested before anything else and left without parseNext(), so the caller finds the parser
      // on the device's end event, not beyond it.
      if (flags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (flags & SimpleXmlParser::EVENT_ATTRIBUTE) {
        pending.add(parser.attrName, parser.attrValue, parser.attrNameLength);
        // The test of the first letter spares most other attributes the full comparison.
        if (parser.attrName != nullptr && parser.attrName[0] == 'd' && std::strcmp(parser.attrName, "deviceID") == 0) {
          // Later pairs of the same name only store the first number again: 5 followed by 7 leaves
          // 5. A deviceID already in the attribute list takes precedence over the parser's value.
          if (!deviceIdSeen) {
            deviceIdSeen = true;
            deviceId = attributeList.Exists("deviceID") ? attributeList.GetULong("deviceID")
                                                        : XmlAttributeList_C::ToULong(parser.attrValue);
          }
          addr2.deviceID = deviceId;
        }
      }
    } else if (name != nullptr && (flags & SimpleXmlParser::EVENT_ELEMENT_START)) {
      // The child is about to drive the same parser forward, so the device's own pairs are moved
      // to the list before that.
      pending.flush();
      if (name[0] == 'S' && std::strcmp(name, "SASPhy") == 0) {
        // Once added, the PHY belongs to the tree, so readLinked() can delete it through
        // discardChildren() if a later step throws.
        addChild(new SASPhy(parser));
      } else if (readChild) {
        // The answer is not used. When a child is not taken, the loop simply walks on into it, and
        // elements nested inside it are offered in their turn, with a "SASPhy" among them still
        // being added.
        readChild(parser);
      }
    }
    more = parser.parseNext();
  }
  // Reached at the end event and also when the parser has no more events; it stores the pairs that
  // followed the last child.
  pending.flush();
}

void PhysicalDevice::discardChildren() { deleteAllChildren(); }

void PhysicalDevice::readPlainDevice(SimpleXmlParser& parser, const char* ownName) {
  // The name must match exactly, and the empty readChild means that children other than "SASPhy"
  // are passed over.
  readDeviceElement(parser, ownName, false, nullptr);
  build();
}

void PhysicalDevice::readLinked(Adapter* adapterIN, Channel* channelIN, unsigned long attributeCount,
                                const std::function<void()>& readOwn) {
  // Links and list size are set before readOwn() runs, so the reading code can rely on them.
  // interfaceType is not derived from the channel here, as the constructor with arguments does;
  // build() reads it from the attributes.
  adapter = adapterIN;
  channel = channelIN;
  attributeList.setInitElements(attributeCount);
  try {
    readOwn();
  } catch (...) {
    // The children are deleted while the device is still whole and sasPhys still exists; the
    // exception then goes on to whoever started the reading.
    discardChildren();
    throw;
  }
}

// Describes the device argument, not this object. It tries enclosure and slot, then multiplier
// port, then SAS connector, and returns at the first that applies.
char* PhysicalDevice::getlocation(Adapter* adapterIN, PhysicalDevice* device) const {
  char* text = new char[kLocationSize];
  // Set in advance so that each return below hands out a valid text, even when nothing matches.
  std::snprintf(text, kLocationSize, "%s", "Unknown");
  if (device == nullptr) return text;
  if (device->isInstanceOf("HardDrive")) {
    const HardDrive* drive = static_cast<const HardDrive*>(device);
    // Both numbers are needed; with one unset the search goes on below. The padding in the pieces
    // shows in the result: enclosure 1, slot 4 gives "Enclosure  1   Slot  4".
    if (drive->getEnclosureID() != STORID_UNSET && drive->getSlotID() != STORID_UNSET) {
      std::snprintf(text, kLocationSize, "%s %d  %s %d", "Enclosure ", static_cast<int>(drive->getEnclosureID()),
                    " Slot ", static_cast<int>(drive->getSlotID()));
      return text;
    }
  }
  if (device->sataMultiplierPort != kUnsetField) {
    std::snprintf(text, kLocationSize, "%s %d %s %d", "Multiplier ", device->sataMultiplierPort, " Port ",
                  device->sataPort);
    return text;
  }
  if (adapterIN == nullptr) return text;
  const unsigned long channelID = device->channel != nullptr ? device->channel->getChannelID() : STORID_UNSET;
  const SASConnector* match = nullptr;
  // The first null connector ends the list. The loop does not stop at a match, so if connectors 0
  // and 2 both fit, connector 2 is reported.
  for (unsigned long i = 0;; ++i) {
    const SASConnector* connector = adapterIN->getSASConnector(i);
    if (connector == nullptr) break;
    if (static_cast<unsigned long>(static_cast<long>(connector->channelID)) == channelID &&
        static_cast<unsigned long>(static_cast<long>(connector->deviceID)) == device->addr2.deviceID)
      match = connector;
  }
  if (match != nullptr)
    std::snprintf(text, kLocationSize, "%s %d %s %d", "Connector ", match->connectorID, " Device ", match->laneID);
  return text;
}

STOR_NAMESPACE_END
