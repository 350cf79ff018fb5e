/*
 * Implements a channel that adds one value, portCount, to what Channel holds, and carries it
 * through construction, copying, comparison and XML. Reading runs from the parser constructor into
 * build(), where readChannelElement() comes first and the port count is then picked out of
 * attributeList. writeTo() emits the same "ports" attribute that build() looks up, so the two
 * names must stay equal.
 */
#include "RaidModel/Interface/Channels/SATAChannel.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SATAChannel::SATAChannel() : Channel(nullptr, 0, CHANNEL_TYPE_SATA, SPEED_UNSET), portCount(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SATAChannel::SATAChannel()");
}

SATAChannel::SATAChannel(Adapter* adapter, unsigned long channelID, EnumSpeed speed, unsigned long portCountIN)
    : Channel(adapter, channelID, CHANNEL_TYPE_SATA, speed), portCount(portCountIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SATAChannel::SATAChannel(Adapter *, ...)");
}

SATAChannel::SATAChannel(Adapter* adapter, const SATAChannel& other)
    : Channel(adapter, other), portCount(other.portCount) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SATAChannel::SATAChannel(const SATAChannel &)");
}

SATAChannel::SATAChannel(const SATAChannel& other) : Channel(other), portCount(other.portCount) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SATAChannel::SATAChannel(const SATAChannel &)");
}

// Delegating first sets the SATA type and a port count of 0, so an element without "ports" ends up
// with 0.
SATAChannel::SATAChannel(Adapter* adapter, SimpleXmlParser& parser) : SATAChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SATAChannel::SATAChannel(SimpleXmlParser &xmlParser...)");
  attributeList.setInitElements(5);
  // The delegated constructor passed a null adapter to the base, so the real one is stored before
  // parsing starts.
  this->adapter = adapter;
  build(adapter, parser);
}

SATAChannel::~SATAChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SATAChannel::~SATAChannel()");
}

bool SATAChannel::isInstanceOf(const char* name) const {
  // Both spellings of the class name match; other names are left to the base class.
  if (isClassName(name, "SATAChannel") || isClassName(name, "SataChannel")) return true;
  return Channel::isInstanceOf(name);
}

const char* SATAChannel::typeName() const { return "SATAChannel"; }
const char* SATAChannel::serializedName() const { return "Channel"; }

void SATAChannel::writeTo(Writer* writer) const {
  Channel::writeTo(writer);
  // The element is named "Channel", as for SCSIChannel, so this attribute is what tells the two
  // kinds apart.
  writer->writeString("type", "sata");
  writer->writeULong("ports", portCount);
}

bool SATAChannel::operator==(const SATAChannel& other) const {
  return Channel::operator==(other) && portCount == other.portCount;
}

SATAChannel& SATAChannel::operator=(const SATAChannel& other) {
  Channel::operator=(other);
  if (this != &other) portCount = other.portCount;
  return *this;
}

void SATAChannel::build(Adapter* adapter, SimpleXmlParser& parser) {
  readChannelElement(adapter, parser, false);
  // Must follow readChannelElement(); without the attribute portCount keeps its earlier value.
  if (attributeList.Exists("ports")) portCount = static_cast<unsigned long>(attributeList.GetLong("ports"));
}

STOR_NAMESPACE_END
