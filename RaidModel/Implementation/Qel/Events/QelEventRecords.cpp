/*
 * Turns event XML back into records by copying the text into the collection's buffer and walking
 * it with a parser that reports one element or attribute per step. The start of an "event" element
 * appends a record, and the attributes reported after it fill that newest record. storeTyped picks
 * the typed field by attribute name, and the same attribute is then appended to the record's list
 * whether or not a field matched.
 */
#include "RaidModel/Implementation/Qel/Events/QelEventRecords.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/StorEventCollection.h"

STOR_NAMESPACE_BEGIN

namespace {

// These names all land in the one field subCode, so if an element carries two of them the later
// one wins. A name missing here, such as hotSpareEventCode, reaches the attribute list only.
const char* const kSubCodeNames[] = {"containerEventCode", "enclosureEventCode", "batteryEventCode",
                                     "smartEventCode",     "diskSetEventCode",   "containerScsiEventCode",
                                     "groupCode",          "taskFunctionCode"};
const char* const kSubTypeNames[] = {"containerEventType", "enclosureEventType", "batteryEventType",
                                     "smartEventType",     "diskSetEventType",   "containerScsiEventType",
                                     "groupType",          "taskFunctionType"};

// The parameter type fixes the length at eight, so a table with a ninth name no longer compiles
// until this changes too.
bool isOneOfNames(const char* name, const char* const (&names)[8]) {
  for (const char* candidate : names) {
    if (std::strcmp(name, candidate) == 0) return true;
  }
  return false;
}

// Stores one attribute in its typed field, when it has one.
void storeTyped(StorEvent& record, const SimpleXmlParser& parser) {
  const char* name = parser.attrName;
  // A missing value becomes an empty string, so the string fields are not assigned null.
  const char* value = parser.attrValue != nullptr ? parser.attrValue : "";
  auto number = [&]() { return static_cast<unsigned int>(parser.getULONG()); };
  auto is = [&](const char* candidate) { return std::strcmp(name, candidate) == 0; };
  if (is("Date")) {
    record.date = parser.getULONG();
  } else if (is("eventType")) {
    record.eventType = value;
  } else if (is("eventCode")) {
    record.eventCode = number();
  } else if (is("controllerID")) {
    record.address.setAdapterID(number());
  } else if (is("arrayID")) {
    record.address.setArrayID(number());
  } else if (is("logicalDriveID")) {
    record.address.setLogicalDriveID(number());
  } else if (is("channelID")) {
    record.address.setChannelID(number());
  } else if (is("deviceID")) {
    record.address.setDeviceID(number());
  } else if (is("chunkID")) {
    // Chunk IDs are read at 64-bit width, unlike the other IDs, which number() narrows to unsigned
    // int.
    record.address.setChunkID(parser.getULONGLONG());
  } else if (isOneOfNames(name, kSubCodeNames)) {
    record.subCode = number();
  } else if (isOneOfNames(name, kSubTypeNames)) {
    record.subCodeName = value;
  } else if (is("subTypeCode")) {
    record.subTypeCode = number();
  } else if (is("status_bits")) {
    // Enhanced battery events carry no type and code pair, so their status word serves as the sub
    // code under a fixed name.
    record.subCode = number();
    record.subCodeName = "status.status_bits";
  } else if (is("eventGroupCode")) {
    record.eventGroupCode = number();
  } else if (is("eventGroupType")) {
    record.eventGroupType = value;
  }
}

}  // namespace

void qelParseEventXml(const std::string& xml, StorEventCollection& events) {
  DynamicBuffer& buffer = events.text;
  if (buffer.size < xml.size()) buffer.Alloc(xml.size() + 1);
  if (buffer.size == 0) return;
  const size_t copied = xml.size() < buffer.size ? xml.size() : buffer.size;
  std::memcpy(buffer.data, xml.data(), copied);
  // Clears what a longer earlier text left behind: with a 100-byte buffer and a 60-byte text,
  // bytes 60 to 99 become zero, since the parser is given the whole buffer.
  std::memset(buffer.data + copied, 0, buffer.size - copied);

  SimpleXmlParser parser(reinterpret_cast<char*>(buffer.data), buffer.size);
  bool haveRecord = false;
  while (parser.parseNext()) {
    if (parser.elementName == nullptr || std::strcmp(parser.elementName, "event") != 0) continue;
    if ((parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0) {
      events.events.InsertBack(StorEvent());
      haveRecord = true;
    }
    // haveRecord covers this call only, so an attribute cannot slip into a record left by an
    // earlier call.
    if (!haveRecord || parser.attrName == nullptr) continue;
    StorEvent& record = events.events[static_cast<long>(events.events.NumEntries() - 1)];
    storeTyped(record, parser);
    record.attributes.Append(parser.attrName, parser.attrValue != nullptr ? parser.attrValue : "");
  }
}

STOR_NAMESPACE_END
