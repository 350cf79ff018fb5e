/*
 * Creates, copies and writes out one event. The copy constructor and the assignment share
 * copyFields, so a new plain field has to be added there only. The attribute list stays out of it:
 * the constructor builds its list from the other event, while the assignment replaces a list that
 * already exists.
 */
#include "RaidLib/Util/StorEvent.h"

#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

const char* pEmpty = "";

namespace {

// Every field but the attribute list, which each copy makes its own way.
void copyFields(StorEvent& to, const StorEvent& from) {
  to.eventCode = from.eventCode;
  to.eventType = from.eventType;
  to.eventGroupCode = from.eventGroupCode;
  to.eventGroupType = from.eventGroupType;
  to.date = from.date;
  to.address = from.address;
  to.subCode = from.subCode;
  to.subCodeName = from.subCodeName;
  to.subTypeCode = from.subTypeCode;
  to.eventNumber = from.eventNumber;
}

}  // namespace

// The texts start at pEmpty instead of null, so they can be read as C strings before they are
// filled.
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

StorEvent::StorEvent(const StorEvent& other) : attributes(other.attributes) { copyFields(*this, other); }

StorEvent& StorEvent::operator=(const StorEvent& other) {
  if (this == &other) return *this;
  copyFields(*this, other);
  attributes = other.attributes;
  return *this;
}

void StorEvent::StorEventToXML(XMLWriter& writer) {
  writer.addTag("<event");
  writer.writeULong("eventNumber", eventNumber);
  for (unsigned long i = 0; i < attributes.NumEntries(); ++i) {
    writer.writeString(attributes.GetName(i), attributes.GetValue(i));
  }
  writer.addTag("/>\n");
}

STOR_NAMESPACE_END
