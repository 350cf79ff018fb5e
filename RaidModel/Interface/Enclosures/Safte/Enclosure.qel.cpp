/*
 * Builds a SAF-TE enclosure, either from values or from an XML parser, and answers fan, power
 * supply, temperature and slot questions from two owned records. While reading XML, build()
 * creates the parts, and each part adds itself through addChild(), which numbers it.
 * descendantAdded() and descendantRemoved() keep typed lists of the parts, and the indexed getters
 * read those lists. The status getters need both the safteDataValid flag and the matching record,
 * and give a fixed fallback value otherwise.
 */
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"

#include <cstring>
#include <memory>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Tree/DropEntry.h"
#include "RaidModel/Interface/Tree/EntryAt.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"
#include "RaidModel/Interface/Enclosures/Safte/SaftePowerSupply.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteSlot.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteStatus.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteTempSensor.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// Returned in place of a status byte when there is no valid status data or the index is out of
// range.
const unsigned char kNotReportable = 0x80;

}  // namespace

Enclosure::Enclosure() : safteDataValid(false), safteConfig(nullptr), safteStatus(nullptr), nextItemNumber(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Enclosure::Enclosure()");
  // The base default constructor is given no type, so it is set here; the constructor with full
  // arguments passes the same type to PhysicalDevice.
  deviceType = DEVICE_TYPE_PROCESSOR;
}

Enclosure::Enclosure(Adapter* adapterIN, Channel* channelIN, unsigned long deviceID, char* vendorIN, char* modelIN,
                     char* serialNumberIN, char* firmwareLevelIN, EnumPhysicalDeviceState stateIN, char* fruNumberIN)
    : PhysicalDevice(adapterIN, channelIN, deviceID, DEVICE_TYPE_PROCESSOR, vendorIN, modelIN, serialNumberIN,
                     firmwareLevelIN, stateIN, fruNumberIN),
      safteDataValid(false),
      safteConfig(nullptr),
      safteStatus(nullptr),
      nextItemNumber(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Enclosure::Enclosure(Adapter *, ...)");
}

// Adapter and channel are ignored here. Delegating to the default constructor leaves both records
// null and numbering at 0 before build() starts.
Enclosure::Enclosure(Adapter*, Channel*, SimpleXmlParser& parser) : Enclosure() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "Enclosure::Enclosure(Adapter *, Channel *, SimpleXmlParser &)");
  attributeList.setInitElements(19);
  try {
    build(parser);
  } catch (...) {
    // build() may already have attached some items when it throws, so they are discarded before
    // the exception leaves. The delegated constructor has completed, so the destructor still runs
    // after the rethrow.
    discardChildren();
    throw;
  }
}

// The records are owned and deleted by the destructor, so sharing the pointers would delete them
// twice. The copy starts with none, marks its data as not valid and numbers its own children from
// 0.
Enclosure::Enclosure(const Enclosure& other)
    : PhysicalDevice(other), safteDataValid(false), safteConfig(nullptr), safteStatus(nullptr), nextItemNumber(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Enclosure::Enclosure(const Enclosure &)");
}

Enclosure::~Enclosure() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Enclosure::~Enclosure()");
  delete safteConfig;
  delete safteStatus;
}

bool Enclosure::isInstanceOf(const char* name) const {
  if (isClassName(name, "Enclosure")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* Enclosure::typeName() const { return "Enclosure"; }
const char* Enclosure::serializedName() const { return "Enclosure"; }

// Takes ownership of the record and deletes the one before; null just drops the old one.
// safteDataValid is not touched, and the getters need that flag as well.
void Enclosure::setSafteConfig(SafteConfig* config) {
  // Setting the same pointer again must do nothing, or the delete below would leave the member
  // pointing at a freed record.
  if (config == safteConfig) return;
  delete safteConfig;
  safteConfig = config;
}

void Enclosure::setSafteStatus(SafteStatus* status) {
  if (status == safteStatus) return;
  delete safteStatus;
  safteStatus = status;
}

// Numbers count up and are not given back when a child is removed, so they stay unique among the
// children added here. An itemID the child already held is overwritten.
void Enclosure::addChild(RaidObject* child) {
  if (child == nullptr) return;
  child->getAddr2().itemID = nextItemNumber++;
  RaidObject::addChild(child);
}

// The number follows the order of adding, not the position: after children 0, 1 and 2, one
// inserted at position 0 gets number 3.
void Enclosure::addChild(RaidObject* child, unsigned long position) {
  if (child == nullptr) return;
  child->getAddr2().itemID = nextItemNumber++;
  RaidObject::addChild(child, position);
}

// Files an item in the list of all items and in exactly one list by kind. The tests use the
// virtual isInstanceOf(), so an item must be added only once its own class is under construction;
// added from the EnclosureItem constructor, a fan would land in otherItems. Descendants that are
// not EnclosureItems, such as a SafteConfig, are passed over.
void Enclosure::descendantAdded(RaidObject* d) {
  PhysicalDevice::descendantAdded(d);
  if (d == nullptr || !d->isInstanceOf("EnclosureItem")) return;
  EnclosureItem* item = static_cast<EnclosureItem*>(d);
  items.push_back(item);
  if (d->isInstanceOf("SafteFan")) {
    fans.push_back(static_cast<SafteFan*>(item));
  } else if (d->isInstanceOf("SaftePowerSupply")) {
    powerSupplies.push_back(static_cast<SaftePowerSupply*>(item));
  } else if (d->isInstanceOf("SafteSlot")) {
    slots.push_back(static_cast<SafteSlot*>(item));
  } else if (d->isInstanceOf("SafteTempSensor")) {
    tempSensors.push_back(static_cast<SafteTempSensor*>(item));
  } else {
    otherItems.push_back(item);
  }
}

// Tries all six lists by pointer and does not ask the object for its class, so no list has to be
// chosen. A new list filled in descendantAdded() must be dropped from here too, or it would keep a
// stale pointer.
void Enclosure::descendantRemoved(RaidObject* d) {
  PhysicalDevice::descendantRemoved(d);
  dropEntry(items, d);
  dropEntry(otherItems, d);
  dropEntry(fans, d);
  dropEntry(powerSupplies, d);
  dropEntry(slots, d);
  dropEntry(tempSensors, d);
}

// A count of 0 can mean no fans, no configuration record or data not marked valid.
unsigned short Enclosure::getFanCount() const {
  return safteDataValid && safteConfig != nullptr ? safteConfig->getFanCount() : 0;
}

unsigned short Enclosure::getPowerSupplyCount() const {
  return safteDataValid && safteConfig != nullptr ? safteConfig->getPowerSupplyCount() : 0;
}

unsigned char Enclosure::getFanStatus(unsigned short n) const {
  // The bound check keeps n inside the fixed status array; it does not compare n with the
  // configured fan count.
  if (!safteDataValid || safteStatus == nullptr || n >= SafteStatus::kFans) return kNotReportable;
  return safteStatus->fanStatus[n];
}

unsigned char Enclosure::getPowerSupplyStatus(unsigned short n) const {
  if (!safteDataValid || safteStatus == nullptr || n >= SafteStatus::kPowerSupplies) return kNotReportable;
  return safteStatus->powerSupplyStatus[n];
}

bool Enclosure::isTempOutOfRange() const {
  // A nonzero bit in either flag byte is enough. False also covers the case where no valid status
  // is held.
  return safteDataValid && safteStatus != nullptr && (safteStatus->tempFlags1 != 0 || safteStatus->tempFlags2 != 0);
}

int Enclosure::getSlotNumberFromDeviceID(int id) const {
  // Without valid status the answer is the largest 32-bit signed value, which cannot be mistaken
  // for slot 0.
  if (!safteDataValid || safteStatus == nullptr) return 0x7FFFFFFF;
  return safteStatus->getSlotNumberFromDeviceID(id);
}

// In this and the getters below, i is a position within that one list, not an itemNum or itemID:
// the first slot is entry 0 of slots even if fans come before it in items.
EnclosureItem* Enclosure::getEnclosureItem(unsigned long i) const { return entryAt(items, i); }
EnclosureItem* Enclosure::getOtherEnclosureItem(unsigned long i) const { return entryAt(otherItems, i); }
SafteFan* Enclosure::getSafteFan(unsigned long i) const { return entryAt(fans, i); }
SaftePowerSupply* Enclosure::getSaftePowerSupply(unsigned long i) const { return entryAt(powerSupplies, i); }
SafteSlot* Enclosure::getSafteSlot(unsigned long i) const { return entryAt(slots, i); }
SafteTempSensor* Enclosure::getSafteTempSensor(unsigned long i) const { return entryAt(tempSensors, i); }

void Enclosure::writeTo(Writer* writer) const {
  PhysicalDevice::writeTo(writer);
  // Only the flag is added to the device part; the contents of the two records are not written
  // here.
  writer->writeBool("safteDataValid", safteDataValid);
}

Ret Enclosure::setAlarmState(EnumAlarmState) { return Ret(RETURN_NOT_SUPPORTED); }

namespace {

// The attributes a SAF-TE enclosure reads, after those of every device.
enum EnclosureAttribute : unsigned int {
  // Must equal the position of its name in the table below: the device attributes come first, so
  // the first added name has the index deviceAttributeCount. New names and enumerators have to be
  // added in the same order.
  kSafteDataValid = PhysicalDevice::deviceAttributeCount,
};

const XmlAttributeTable& enclosureAttributeTable() {
  static const XmlAttributeTable table(PhysicalDevice::deviceAttributeTable(), {"safteDataValid"});
  return table;
}

}  // namespace

// Handles the parser's current event first and advances afterwards, so it can start on the event
// that led to this element. Attributes are gathered during the loop and applied together after it.
// The four counters number each kind separately, so the first fan and the first slot both start as
// number 0.
void Enclosure::build(SimpleXmlParser& parser) {
  unsigned long fanNumber = 0;
  unsigned long supplyNumber = 0;
  unsigned long slotNumber = 0;
  unsigned long sensorNumber = 0;
  bool more = true;
  while (more) {
    const char* name = parser.elementName;
    const uint64_t flags = parser.eventFlags;
    if (name != nullptr && std::strcmp(name, serializedName()) == 0) {
      // Leaves the parser on the enclosure's own end event, without reading past it.
      if (flags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (flags & SimpleXmlParser::EVENT_ATTRIBUTE) {
        attributeList.Append(parser.attrName, parser.attrValue);
        if (parser.attrName != nullptr && std::strcmp(parser.attrName, "itemID") == 0)
          addr2.itemID = attributeList.GetULong("itemID");
        // Children read afterwards take the device's number.
        if (parser.attrName != nullptr && std::strcmp(parser.attrName, "deviceID") == 0)
          addr2.deviceID = attributeList.GetULong("deviceID");
      }
    } else if (name != nullptr && (flags & SimpleXmlParser::EVENT_ELEMENT_START)) {
      // The items add themselves to the enclosure when they are complete.
      if (std::strcmp(name, "SafteConfig") == 0) {
        // The configuration does not add itself as the items do, so it is added here. It takes an
        // item number like other children.
        std::unique_ptr<SafteConfig> config(new SafteConfig(this, parser));
        addChild(config.release());
      } else if (std::strcmp(name, "Fan") == 0) {
        // The pointer is not kept because the constructor attaches the fan to this enclosure. The
        // number passed is a default, which an itemNum attribute in the element replaces.
        new SafteFan(this, fanNumber++, parser);
      } else if (std::strcmp(name, "PowerSupply") == 0) {
        new SaftePowerSupply(this, supplyNumber++, parser);
      } else if (std::strcmp(name, "Slot") == 0) {
        new SafteSlot(this, slotNumber++, parser);
      } else if (std::strcmp(name, "TempSensor") == 0) {
        new SafteTempSensor(this, sensorNumber++, parser);
      }
    }
    // The child constructors read from this same parser, so the loop goes on from wherever they
    // stopped. When input runs out, the attributes gathered so far are still applied.
    more = parser.parseNext();
  }
  const XmlAttributeValues v(enclosureAttributeTable(), attributeList);
  applyDeviceAttributes(v);
  // A missing attribute leaves the flag as the constructor set it, false.
  if (v.has(kSafteDataValid)) safteDataValid = v.asBool(kSafteDataValid);
}

STOR_NAMESPACE_END
