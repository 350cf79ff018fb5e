/*
 * Implements a channel that adds the controller's own bus id, initiatorID, to what Channel holds.
 * The parser constructor delegates to the default one, stores the adapter and calls build(), which
 * reads the element through the base and then takes initiatorID from attributeList. writeTo()
 * emits the value under that same name, so a change to one side needs the other.
 */
#include "RaidModel/Interface/Channels/SCSIChannel.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SCSIChannel::SCSIChannel() : Channel(nullptr, 0, CHANNEL_TYPE_SCSI, SPEED_UNSET), initiatorID(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SCSIChannel::SCSIChannel()");
}

// The id comes before the speed here, while SATAChannel takes the speed before its own value.
SCSIChannel::SCSIChannel(Adapter* adapter, unsigned long channelID, unsigned long initiatorIDIN, EnumSpeed speed)
    : Channel(adapter, channelID, CHANNEL_TYPE_SCSI, speed), initiatorID(initiatorIDIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SCSIChannel::SCSIChannel(Adapter *, ...)");
}

SCSIChannel::SCSIChannel(Adapter* adapter, const SCSIChannel& other)
    : Channel(adapter, other), initiatorID(other.initiatorID) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SCSIChannel::SCSIChannel(const SCSIChannel &)");
}

SCSIChannel::SCSIChannel(const SCSIChannel& other) : Channel(other), initiatorID(other.initiatorID) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SCSIChannel::SCSIChannel(const SCSIChannel &)");
}

SCSIChannel::SCSIChannel(Adapter* adapter, SimpleXmlParser& parser) : SCSIChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SCSIChannel::SCSIChannel(SimpleXmlParser &xmlParser...)");
  attributeList.setInitElements(7);
  this->adapter = adapter;
  // build() is virtual, but a call from a constructor runs this class's version, even while a
  // derived object is being created.
  build(adapter, parser);
}

SCSIChannel::~SCSIChannel() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SCSIChannel::~SCSIChannel()");
}

bool SCSIChannel::isInstanceOf(const char* name) const {
  if (isClassName(name, "SCSIChannel") || isClassName(name, "ScsiChannel")) return true;
  return Channel::isInstanceOf(name);
}

const char* SCSIChannel::typeName() const { return "SCSIChannel"; }
// Shares the element name "Channel" with SATAChannel; the "type" attribute written below separates
// them.
const char* SCSIChannel::serializedName() const { return "Channel"; }

void SCSIChannel::writeTo(Writer* writer) const {
  Channel::writeTo(writer);
  writer->writeString("type", "scsi");
  writer->writeULong("initiatorID", initiatorID);
}

// Leaves initiatorID untouched and reports RETURN_NOT_SUPPORTED for every id; a derived class can
// override it.
Ret SCSIChannel::setInitiatorID(unsigned long) { return Ret(RETURN_NOT_SUPPORTED); }

bool SCSIChannel::operator==(const SCSIChannel& other) const {
  return Channel::operator==(other) && initiatorID == other.initiatorID;
}

SCSIChannel& SCSIChannel::operator=(const SCSIChannel& other) {
  Channel::operator=(other);
  // The self-check covers only this field; the base assignment above runs in either case.
  if (this != &other) initiatorID = other.initiatorID;
  return *this;
}

void SCSIChannel::build(Adapter* adapter, SimpleXmlParser& parser) {
  readChannelElement(adapter, parser, false);
  // An absent attribute leaves the field alone, which after the parser constructor's delegation
  // means 0.
  if (attributeList.Exists("initiatorID"))
    initiatorID = static_cast<unsigned long>(attributeList.GetLong("initiatorID"));
}

STOR_NAMESPACE_END
