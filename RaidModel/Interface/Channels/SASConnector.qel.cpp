#include "RaidModel/Interface/Channels/SASConnector.h"

#include <cstring>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Interface/Tree/UnsetField.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SASConnector::SASConnector()
    : channelID(kUnsetField),
      deviceID(kUnsetField),
      laneID(kUnsetField),
      SASaddress{},
      phyID(kUnsetField),
      connectorID(kUnsetField),
      connectorType(kUnsetField),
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
  attributeList.setInitElements(64);
  build(parser);
}

SASConnector::~SASConnector() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASConnector::~SASConnector()");
}

bool SASConnector::isInstanceOf(const char* name) const {
  if (isClassName(name, "SASConnector")) return true;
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
  writer->writeBool("bHBACapable", bHBACapable);
  writer->writeBool("bRAIDCapable", bRAIDCapable);
  writer->writeBool("bTransitMode", bTransitMode);
  writer->writeInt("functionalMode", functionalMode);
}

namespace {

// The attributes a connector reads: the common node attributes (its channel,
// device and PHY numbers among them), then its own.
enum ConnectorAttribute : unsigned int {
  kLaneID = RaidObject::baseAttributeCount,
  kConnectorSASaddress,
  kConnectorID,
  kConnectorType,
  kConnectorName,
};

const XmlAttributeTable& connectorAttributeTable() {
  static const XmlAttributeTable table(RaidObject::baseAttributeTable(),
                                       {"laneID", "SASaddress", "connectorID", "connectorType", "connectorName"});
  return table;
}

// The slots of the common attributes the connector also keeps in fields of
// its own.
struct CommonSlots {
  unsigned int channelID;
  unsigned int deviceID;
  unsigned int phyID;
};

const CommonSlots& commonSlots() {
  static const CommonSlots slots{static_cast<unsigned int>(connectorAttributeTable().slotOf("channelID")),
                                 static_cast<unsigned int>(connectorAttributeTable().slotOf("deviceID")),
                                 static_cast<unsigned int>(connectorAttributeTable().slotOf("phyID"))};
  return slots;
}

}  // namespace

void SASConnector::build(SimpleXmlParser& parser) {
  readElementAttributes(parser, "SASConnector");
  const XmlAttributeValues v(connectorAttributeTable(), attributeList);
  const CommonSlots& common = commonSlots();
  applyBaseAttributes(v);
  if (v.has(common.channelID)) channelID = static_cast<int32_t>(v.asLong(common.channelID));
  if (v.has(common.deviceID)) deviceID = static_cast<int32_t>(v.asLong(common.deviceID));
  if (v.has(kLaneID)) laneID = static_cast<int32_t>(v.asLong(kLaneID));
  if (v.has(kConnectorSASaddress)) copyXmlText(SASaddress, sizeof(SASaddress), v.text(kConnectorSASaddress));
  if (v.has(common.phyID)) phyID = static_cast<int32_t>(v.asLong(common.phyID));
  if (v.has(kConnectorID)) connectorID = static_cast<int32_t>(v.asLong(kConnectorID));
  if (v.has(kConnectorType)) connectorType = static_cast<int32_t>(v.asLong(kConnectorType));
  if (v.has(kConnectorName)) copyXmlText(connectorName, sizeof(connectorName), v.text(kConnectorName));
}

STOR_NAMESPACE_END
