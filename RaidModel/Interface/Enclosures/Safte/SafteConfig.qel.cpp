/*
 * Keeps the counts and features of an enclosure's configuration, filled either from the raw
 * 64-byte page by initFieldsFromData() or from XML attributes by build(). Both ways start from
 * zeroed fields in a new object and overwrite what they find. writeTo() emits the same seven
 * attributes that build() reads, so names must be changed in both together.
 */
#include "RaidModel/Interface/Enclosures/Safte/SafteConfig.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SafteConfig::SafteConfig()
    : fanCount(0),
      powerSupplyCount(0),
      slotCount(0),
      doorLockPresent(0),
      tempSensorCount(0),
      speakerPresent(0),
      reserved{},
      vendorUniqueBytes(0),
      celsius(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteConfig::SafteConfig()");
}

// Going through the default constructor gives the copy a fresh RaidObject part instead of the
// other object's.
SafteConfig::SafteConfig(SafteConfig& other) : SafteConfig() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteConfig::SafteConfig(SafteConfig &)");
  fanCount = other.fanCount;
  powerSupplyCount = other.powerSupplyCount;
  slotCount = other.slotCount;
  doorLockPresent = other.doorLockPresent;
  tempSensorCount = other.tempSensorCount;
  speakerPresent = other.speakerPresent;
  vendorUniqueBytes = other.vendorUniqueBytes;
  celsius = other.celsius;
}

SafteConfig::SafteConfig(Enclosure*, SimpleXmlParser& parser) : SafteConfig() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SafteConfig::SafteConfig(Enclosure *, SimpleXmlParser &)");
  attributeList.setInitElements(7);
  // Runs in the constructor body, after the delegated constructor has zeroed the fields, so
  // attributes missing from the element read as 0 or false.
  build(parser);
}

SafteConfig::~SafteConfig() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteConfig::~SafteConfig()");
}

bool SafteConfig::isInstanceOf(const char* name) const {
  if (isClassName(name, "SafteConfig")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* SafteConfig::typeName() const { return "SafteConfig"; }
const char* SafteConfig::serializedName() const { return "SafteConfig"; }

// Each count is one byte of the page, so it lies between 0 and 255. A null page leaves the fields
// unchanged.
void SafteConfig::initFieldsFromData(const SAFTE_CONFIG* page) {
  if (page == nullptr) return;
  fanCount = page->bytes[0];
  powerSupplyCount = page->bytes[1];
  slotCount = page->bytes[2];
  doorLockPresent = page->bytes[3];
  tempSensorCount = page->bytes[4];
  speakerPresent = page->bytes[5];
  // Only the top bit of byte 6 decides: 0x80 gives true, 0x7F gives false.
  celsius = (page->bytes[6] & 0x80) != 0;
  vendorUniqueBytes = page->bytes[63];
}

unsigned short SafteConfig::getStatusLength() const {
  // Door lock and alarm are not counted. With 2 fans, 2 power supplies, 6 slots and 1 sensor the
  // length is 11 + 5 = 16.
  return static_cast<unsigned short>(fanCount + powerSupplyCount + slotCount + tempSensorCount + 5);
}

void SafteConfig::setReserved(const unsigned char* bytes) {
  if (bytes == nullptr) return;
  // The size test comes first, so bytes[58] is never read. The source needs a zero byte or 58
  // readable bytes. No terminator is added, so reserved must not be used as a C string.
  for (unsigned long i = 0; i < kReservedSize && bytes[i] != 0; ++i) reserved[i] = bytes[i];
}

void SafteConfig::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("fanCount", fanCount);
  writer->writeInt("powerSupplyCount", powerSupplyCount);
  writer->writeInt("slotCount", slotCount);
  writer->writeInt("doorLockPresent", doorLockPresent);
  writer->writeInt("tempSensorCount", tempSensorCount);
  writer->writeInt("speakerPresent", speakerPresent);
  writer->writeBool("celsius", celsius);
}

void SafteConfig::build(SimpleXmlParser& parser) {
  // Fills attributeList from the parser; the values below are looked up in that list, so this has
  // to come first.
  readElementAttributes(parser, serializedName());
  static const XmlAttributeTable table(RaidObject::baseAttributeTable(),
                                       {"fanCount", "powerSupplyCount", "slotCount", "doorLockPresent",
                                        "tempSensorCount", "speakerPresent", "celsius"});
  enum : unsigned int {
    // The enumerators follow the order of the names in the table, starting after the base
    // attributes.
    kFanCount = RaidObject::baseAttributeCount,
    kPowerSupplyCount,
    kSlotCount,
    kDoorLockPresent,
    kTempSensorCount,
    kSpeakerPresent,
    kCelsius,
  };
  const XmlAttributeValues v(table, attributeList);
  applyBaseAttributes(v);
  auto readCount = [&v](unsigned int slot, unsigned short& field) {
    // An absent attribute leaves the field alone. The value is cut to 16 bits, so 65537 would be
    // stored as 1.
    if (v.has(slot)) field = static_cast<unsigned short>(v.asLong(slot));
  };
  readCount(kFanCount, fanCount);
  readCount(kPowerSupplyCount, powerSupplyCount);
  readCount(kSlotCount, slotCount);
  readCount(kDoorLockPresent, doorLockPresent);
  readCount(kTempSensorCount, tempSensorCount);
  readCount(kSpeakerPresent, speakerPresent);
  if (v.has(kCelsius)) celsius = v.asBool(kCelsius);
}

STOR_NAMESPACE_END
