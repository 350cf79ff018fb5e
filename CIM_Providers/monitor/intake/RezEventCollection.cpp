/*
 * Reads an XML text of controller events into records, one for each "event" element. The
 * constructor does all the parsing: it walks the text step by step and stores each attribute in
 * the current record through tables that map names to fields. Afterwards the getters hand out
 * copies of those records. compareEvents works on two given records and uses nothing of the
 * collection.
 */
#include "CIM_Providers/monitor/intake/RezEventCollection.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

CIM_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::SimpleXmlParser;

// The attributes of an "event" element that fill the record, in the order
// they are matched; the fifteen sub-code names all fill subEventCode.
struct EventField {
  const char* name;
  // A pointer to member lets one loop fill whichever field the name selects, so a new signed
  // attribute needs only a new row.
  int32_t RezEventNRM::*field;
};

// If one element carries two of the names that fill subEventCode, the attribute parsed later
// overwrites the earlier one.
constexpr EventField kSignedFields[] = {
    {"eventCode", &RezEventNRM::eventCode},
    {"containerEventCode", &RezEventNRM::subEventCode},
    {"enclosureEventCode", &RezEventNRM::subEventCode},
    {"batteryEventCode", &RezEventNRM::subEventCode},
    {"smartEventCode", &RezEventNRM::subEventCode},
    {"diskSetEventCode", &RezEventNRM::subEventCode},
    {"clusterEventCode", &RezEventNRM::subEventCode},
    {"containerScsiEventCode", &RezEventNRM::subEventCode},
    {"groupCode", &RezEventNRM::subEventCode},
    {"generalUpdateEventCode", &RezEventNRM::subEventCode},
    {"taskFunctionCode", &RezEventNRM::subEventCode},
    {"buManagerEventCode", &RezEventNRM::subEventCode},
    {"vandrell3EventCode", &RezEventNRM::subEventCode},
    {"fwupdateEventCode", &RezEventNRM::subEventCode},
    {"hotSpareEventCode", &RezEventNRM::subEventCode},
    {"status_bits", &RezEventNRM::subEventCode},
    {"subTypeCode", &RezEventNRM::subTypeCode},
    {"eventGroupCode", &RezEventNRM::eventGroupCode},
    {"taskID", &RezEventNRM::taskID},
    {"taskState", &RezEventNRM::taskState},
    {"tenthsOfAPercent", &RezEventNRM::tenthsOfAPercent},
    {"taskSpecific1", &RezEventNRM::taskSpecific1},
    {"taskSpecific2", &RezEventNRM::taskSpecific2},
    {"hbaConnectorID", &RezEventNRM::hbaConnectorID},
    {"hbaOldConnectorMode", &RezEventNRM::hbaOldConnectorMode},
    {"hbaNewConnectorMode", &RezEventNRM::hbaNewConnectorMode},
    {"overheat", &RezEventNRM::overheat},
    {"container", &RezEventNRM::container},
    {"startLBAlo", &RezEventNRM::startLBAlo},
    {"startLBAhi", &RezEventNRM::startLBAhi},
    {"sectorCount", &RezEventNRM::sectorCount},
    {"iteration", &RezEventNRM::iteration},
    {"status", &RezEventNRM::status},
    {"lbaStart", &RezEventNRM::lbaStart},
};

struct AddressField {
  const char* name;
  // The type is that of adapterID, so an address part of another type cannot be listed; chunkID
  // has its own branch in takeEventAttribute.
  decltype(STORLIB_NS::Addr::adapterID) STORLIB_NS::Addr::*field;
};

constexpr AddressField kAddressFields[] = {
    {"controllerID", &STORLIB_NS::Addr::adapterID},   {"arrayID", &STORLIB_NS::Addr::arrayID},
    {"logicalDriveID", &STORLIB_NS::Addr::logicalDriveID}, {"channelID", &STORLIB_NS::Addr::channelID},
    {"deviceID", &STORLIB_NS::Addr::deviceID},
};

// The match is exact, including case: "Date" is taken, "date" is not.
bool named(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// Stores one attribute of an "event" element; other names are ignored.
void takeEventAttribute(RezEventNRM& event, const SimpleXmlParser& parser) {
  const char* name = parser.attrName;
  if (named(name, "Date")) {
    event.date = parser.getULONG();
    return;
  }
  if (named(name, "chunkID")) {
    event.address.chunkID = parser.getULONG();
    return;
  }
  for (const AddressField& field : kAddressFields) {
    if (named(name, field.name)) {
      event.address.*field.field = parser.getULONG();
      return;
    }
  }
  for (const EventField& field : kSignedFields) {
    if (named(name, field.name)) {
      // A value past 32 bits keeps its low 32 bits.
      event.*field.field = static_cast<int32_t>(static_cast<uint32_t>(parser.getLONG()));
      return;
    }
  }
}

}  // namespace

// A null adapter leaves the collection empty without reading the text. With an adapter but no
// text, the controller, its number and its serial number are still recorded.
RezEventCollection::RezEventCollection(const char* xml, STORLIB_NS::Adapter* adapter) {
  if (adapter == nullptr) return;
  controller = adapter;
  adapterID = static_cast<uint32_t>(adapter->getAddr2().adapterID);
  // The length is bounded by the array, so a serial number that fills it without a terminator is
  // not read past its end.
  serialNumber.assign(adapter->serialNumber, strnlen(adapter->serialNumber, sizeof(adapter->serialNumber)));
  if (xml == nullptr) return;

  const size_t length = std::strlen(xml);
  // The parser works on a copy with its terminator, which leaves the caller's text unchanged. The
  // copy must live as long as the parser.
  std::vector<char> text(xml, xml + length + 1);
  SimpleXmlParser parser(text.data(), length);
  // The record being filled, null outside an event. It points into the vector, so growth can make
  // it stale; it is therefore set anew right after each emplace_back.
  RezEventNRM* current = nullptr;
  while (parser.parseNext()) {
    const char* element = parser.elementName;
    // An element of another name ends the filling, even when nested in an event: later attributes
    // are ignored until the next event starts.
    if (element == nullptr || !named(element, "event")) {
      current = nullptr;
      continue;
    }
    // The flags are tested one by one because a step may carry several. Start comes first so that
    // the record exists for an attribute, and end comes last so that the attribute is still
    // stored.
    if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) {
      events.emplace_back();
      current = &events.back();
    }
    if (current != nullptr && parser.attrName != nullptr && (parser.eventFlags & SimpleXmlParser::EVENT_ATTRIBUTE))
      takeEventAttribute(*current, parser);
    if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) current = nullptr;
  }
}

RezEventNRM RezEventCollection::getEvent(int i) const {
  // An index out of range gives a default record, not an error.
  if (i < 0 || static_cast<size_t>(i) >= events.size()) return RezEventNRM();
  return events[static_cast<size_t>(i)];
}

std::vector<RezEventNRM> RezEventCollection::getProgressEvents() const {
  std::vector<RezEventNRM> progress;
  for (const RezEventNRM& event : events) {
    if (event.eventCode == REZ_EM_JOB_PROGRESS) progress.push_back(event);
  }
  return progress;
}

// The date decides first: 100 against 200 gives -1, the reverse 1. A result of 0 needs the same
// date, event code, address, sub-event code and sub-type. Other fields do not count, so two
// records that differ only in tenthsOfAPercent compare as 0.
int RezEventCollection::compareEvents(RezEventNRM& a, RezEventNRM& b) {
  const int64_t first = static_cast<int64_t>(a.date);
  const int64_t second = static_cast<int64_t>(b.date);
  if (first < second) return -1;
  if (first > second) return 1;
  const bool same = a.eventCode == b.eventCode && a.address.IsEqual(b.address) && a.subEventCode == b.subEventCode &&
                    a.subTypeCode == b.subTypeCode;
  return same ? 0 : -1;
}

CIM_NAMESPACE_END
