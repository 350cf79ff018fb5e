/*
 * Builds a connector node from XML and writes it out again as attributes. The parser constructor
 * starts from the empty connector, then build gathers the element's attributes into the inherited
 * attributeList and copies those present into the connector's own fields. writeTo hands its fields
 * to a Writer under the same names that build looks up, so a renamed attribute has to change in
 * both places.
 */
#include "RaidModel/Interface/SASConnector.h"

#include <cstring>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidLib/Util/XmlEntities.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {
// The largest 32-bit signed number, 2147483647, marks a number that was not supplied, which leaves
// 0 free as a real identifier. writeTo does not filter it: an unset laneID reaches the writer as
// 2147483647.
const int32_t kUnset = 0x7fffffff;
}  // namespace

SASConnector::SASConnector()
    : channelID(kUnset),
      deviceID(kUnset),
      laneID(kUnset),
      SASaddress{},
      phyID(kUnset),
      connectorID(kUnset),
      connectorType(kUnset),
      connectorName{},
      bHBACapable(false),
      bRAIDCapable(false),
      bTransitMode(false),
      functionalMode(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASConnector::SASConnector()");
}

// Absent attributes, and the four that are not read back, keep the defaults
// of the empty connector.
SASConnector::SASConnector(SimpleXmlParser& parser) : SASConnector() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SASConnector::SASConnector(Adapter *, SimpleXmlParser &)");
  // Must come before build, which appends the first attributes to this list.
  attributeList.setInitElements(64);
  build(parser);
}

SASConnector::~SASConnector() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASConnector::~SASConnector()");
}

// A null or different name goes on to the base class, so a connector also answers to the kind
// names of its bases.
bool SASConnector::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "SASConnector") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

const char* SASConnector::typeName() const { return "SASConnector"; }
const char* SASConnector::serializedName() const { return "SASConnector"; }

void SASConnector::setSASaddress(const char* text) { copyBounded(SASaddress, sizeof(SASaddress), text); }
void SASConnector::setConnectorName(const char* text) { copyBounded(connectorName, sizeof(connectorName), text); }

// The node attributes come first as for every node, except the address's
// channel, device and PHY numbers: the connector's own fields of the same
// names follow, and an element holds each attribute name once.
void SASConnector::writeTo(Writer* writer) const {
  writeBaseAttributes(writer, true, false);

  writer->writeInt("channelID", channelID);
  writer->writeInt("deviceID", deviceID);
  writer->writeInt("laneID", laneID);
  writer->writeString("SASaddress", SASaddress);
  writer->writeInt("phyID", phyID);
  writer->writeInt("connectorID", connectorID);
  writer->writeInt("connectorType", connectorType);
  writer->writeString("connectorName", connectorName);
  // From here on the fields are only written: build does not look them up, so a connector read
  // from XML has false, false, false and 0 here.
  writer->writeBool("bHBACapable", bHBACapable);
  writer->writeBool("bRAIDCapable", bRAIDCapable);
  writer->writeBool("bTransitMode", bTransitMode);
  writer->writeInt("functionalMode", functionalMode);
}

void SASConnector::build(SimpleXmlParser& parser) {
  // The list must be filled before the lookups below, which read from it and not from the parser.
  readElementAttributes(parser, "SASConnector");
  initBaseAttributes();
  const XmlAttributeList_C& list = attributeList;
  // The Exists test tells a missing number from a real 0: without the attribute the field stays at
  // kUnset, whatever GetLong would return for it.
  if (list.Exists("channelID")) channelID = static_cast<int32_t>(list.GetLong("channelID"));
  if (list.Exists("deviceID")) deviceID = static_cast<int32_t>(list.GetLong("deviceID"));
  if (list.Exists("laneID")) laneID = static_cast<int32_t>(list.GetLong("laneID"));
  // Text from the list goes through copyXmlText, while the setters pass plain text to copyBounded.
  // Both are given the size of the destination field as their limit.
  if (list.Exists("SASaddress")) copyXmlText(SASaddress, sizeof(SASaddress), list.GetValue("SASaddress"));
  if (list.Exists("phyID")) phyID = static_cast<int32_t>(list.GetLong("phyID"));
  if (list.Exists("connectorID")) connectorID = static_cast<int32_t>(list.GetLong("connectorID"));
  if (list.Exists("connectorType")) connectorType = static_cast<int32_t>(list.GetLong("connectorType"));
  if (list.Exists("connectorName")) copyXmlText(connectorName, sizeof(connectorName), list.GetValue("connectorName"));
}

STOR_NAMESPACE_END
