/*
 * Creates, copies and writes out one event. Copies share the text pointers, which stay valid only
 * as long as the text they point into, while the attribute list is copied by its own type. The
 * copy constructor and the assignment each list the fields themselves, so a field added to the
 * class must be added to both.
 */
#include "RaidLib/Util/StorEvent.h"

#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

const char* pEmpty = "";

StorEvent::StorEvent()
    : eventCode(0),
      eventType(pEmpty),
      eventGroupCode(0),
      eventGroupType(pEmpty),
      date(0),
      subCode(0x7FFFFFFF),
      subCodeName(pEmpty),
      subTypeCode(0),
      eventNumber(0),
      attributes(0, 8) {}

StorEvent::StorEvent(const StorEvent& other) : attributes(other.attributes) {
  eventCode = other.eventCode;
  eventType = other.eventType;
  eventGroupCode = other.eventGroupCode;
  eventGroupType = other.eventGroupType;
  date = other.date;
  address = other.address;
  subCode = other.subCode;
  subCodeName = other.subCodeName;
  subTypeCode = other.subTypeCode;
  eventNumber = other.eventNumber;
}

StorEvent& StorEvent::operator=(const StorEvent& other) {
  if (this == &other) return *this;
  eventCode = other.eventCode;
  eventType = other.eventType;
  eventGroupCode = other.eventGroupCode;
  eventGroupType = other.eventGroupType;
  date = other.date;
  address = other.address;
  subCode = other.subCode;
  subCodeName = other.subCodeName;
  subTypeCode = other.subTypeCode;
  eventNumber = other.eventNumber;
  attributes = other.attributes;
  return *this;
}

void StorEvent::StorEventToXML(XMLWriter& writer) {
  // The tag stays open here so that the number and the attributes land inside it; the last addTag
  // closes it.
  writer.addTag("<event");
  writer.writeULong("eventNumber", eventNumber);
  for (unsigned long i = 0; i < attributes.NumEntries(); ++i) {
    writer.writeString(attributes.GetName(i), attributes.GetValue(i));
  }
  writer.addTag("/>\n");
}

STOR_NAMESPACE_END
