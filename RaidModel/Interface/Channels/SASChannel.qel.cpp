/*
 * Specialises the bus node for SAS: the constructors that do not copy set the SAS type, and
 * build() runs the shared reader with SES-2 enclosure devices enabled. Reading, filing of devices
 * and most of the writing stay in Channel.
 */
#include "RaidModel/Interface/Channels/SASChannel.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SASChannel::SASChannel() : Channel(nullptr, 0, CHANNEL_TYPE_SAS, SPEED_UNSET) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASChannel::SASChannel()");
}

SASChannel::SASChannel(Adapter* adapter, unsigned long channelID, EnumSpeed speed)
    : Channel(adapter, channelID, CHANNEL_TYPE_SAS, speed) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASChannel::SASChannel(Adapter *, ...)");
}

SASChannel::SASChannel(Adapter* adapter, const SASChannel& other) : Channel(adapter, other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SASChannel::SASChannel(const SASChannel &)");
}

SASChannel::SASChannel(const SASChannel& other) : Channel(other) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SASChannel::SASChannel(const SASChannel &)");
}

// Delegating first sets the SAS type and SPEED_UNSET, which remain when the element lacks those
// attributes; a "channelType" attribute replaces the type.
SASChannel::SASChannel(Adapter* adapter, SimpleXmlParser& parser) : SASChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SASChannel::SASChannel(SimpleXmlParser &xmlParser...)");
  attributeList.setInitElements(4);
  this->adapter = adapter;
  build(adapter, parser);
}

SASChannel::~SASChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SASChannel::~SASChannel()");
}

bool SASChannel::isInstanceOf(const char* name) const {
  if (isClassName(name, "SASChannel") || isClassName(name, "SasChannel")) return true;
  return Channel::isInstanceOf(name);
}

const char* SASChannel::typeName() const { return "SASChannel"; }
// Same element name as the base. readChannelElement matches its own element by this text, so the
// two must agree with the XML.
const char* SASChannel::serializedName() const { return "Channel"; }

void SASChannel::writeTo(Writer* writer) const {
  Channel::writeTo(writer);
  // Tells this element from a plain channel's, which has the same name.
  writer->writeString("type", "sas");
}

// Stricter than the base: channels with equal adapter and number but different speeds are equal as
// Channel and unequal as SASChannel. The operator is not virtual, so the static type decides.
bool SASChannel::operator==(const SASChannel& other) const {
  return Channel::operator==(other) && transferSpeed == other.transferSpeed;
}

SASChannel& SASChannel::operator=(const SASChannel& other) {
  Channel::operator=(other);
  return *this;
}

void SASChannel::build(Adapter* adapter, SimpleXmlParser& parser) { readChannelElement(adapter, parser, true); }

STOR_NAMESPACE_END
