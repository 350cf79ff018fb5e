/*
 * Models one temperature sensor of a SAF-TE enclosure, holding degrees and an out-of-range flag
 * that come from the caller or from XML attributes. As in the other enclosure items,
 * addToEnclosure() is the last construction step, after the fields are set. Only setTemperature()
 * converts a raw byte; the constructors and the XML reader take degrees as they are.
 */
#include "RaidModel/Interface/Enclosures/Safte/SafteTempSensor.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SafteTempSensor::SafteTempSensor(Enclosure* enclosureIN, int temperatureIN, bool outOfRangeIN, unsigned long number)
    : EnclosureItem(enclosureIN, ITEM_TEMPERATURE_SENSOR, number, Deferred()), temperature(temperatureIN), outOfRange(outOfRangeIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteTempSensor::SafteTempSensor(Enclosure *, int, bool, unsigned long)");
  addToEnclosure();
}

SafteTempSensor::SafteTempSensor(Enclosure* enclosureIN, unsigned long number, SimpleXmlParser& parser)
    : EnclosureItem(enclosureIN, ITEM_TEMPERATURE_SENSOR, number, Deferred()), temperature(0), outOfRange(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SafteTempSensor::SafteTempSensor(Enclosure *, unsigned long, SimpleXmlParser &)");
  attributeList.setInitElements(7);
  // A virtual call made during construction runs this class's build(), even when a subclass
  // overrides it.
  build(parser);
  addToEnclosure();
}

SafteTempSensor::~SafteTempSensor() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteTempSensor::~SafteTempSensor()");
}

bool SafteTempSensor::isInstanceOf(const char* name) const {
  if (isClassName(name, "SafteTempSensor")) return true;
  return EnclosureItem::isInstanceOf(name);
}

const char* SafteTempSensor::typeName() const { return "SafteTempSensor"; }
const char* SafteTempSensor::serializedName() const { return "TempSensor"; }

void SafteTempSensor::writeTo(Writer* writer) const {
  EnclosureItem::writeTo(writer);
  writer->writeInt("temperature", temperature);
  writer->writeBool("outOfRange", outOfRange);
}

void SafteTempSensor::writeToXML(Writer*) const {}

void SafteTempSensor::build(SimpleXmlParser& parser) {
  readElementAttributes(parser, serializedName());
  const XmlAttributeValues v(itemAttributeTable(), attributeList);
  applyItemAttributes(v);
  // A missing attribute leaves the field unchanged, so a sensor constructed from XML without one
  // reports 0 degrees.
  if (v.has(kTemperatureSlot)) temperature = static_cast<int>(v.asLong(kTemperatureSlot));
  if (v.has(kOutOfRangeSlot)) outOfRange = v.asBool(kOutOfRangeSlot);
}

// A raw 35 becomes 25 degrees and a raw 0 becomes -10, so results range from -10 to 245. Passing a
// value that is already in degrees would subtract the offset twice.
void SafteTempSensor::setTemperature(unsigned char raw) { temperature = static_cast<int>(raw) - 10; }

STOR_NAMESPACE_END
