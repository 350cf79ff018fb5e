#pragma once
#include "RaidLib/Util/StorFlavour.h"
#if defined(STOR_FLAVOUR_ZELT)
#include "RaidLib/Util/StorEvent.zelt.h"
#else
// StorEvent: one controller event taken apart into fields, plus every
// attribute of the event element it was read from. Its texts point into the
// event XML held by the StorEventCollection that holds the event.

#include <cstdint>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/XmlReading/XmlAttributeList.h"

STOR_NAMESPACE_BEGIN

class XMLWriter;

// The library's one shared empty string.
extern const char* pEmpty;

class StorEvent {
 public:
  StorEvent();
  // Each copy owns its own attribute list (the pairs still point into the
  // same text); the address keeps its chunk identifier.
  StorEvent(const StorEvent& other);
  StorEvent& operator=(const StorEvent& other);

  // One element "event": eventNumber, then every attribute, then "/>\n".
  void StorEventToXML(XMLWriter& writer);

  unsigned int eventCode;
  const char* eventType;
  unsigned int eventGroupCode;
  const char* eventGroupType;
  unsigned long date;
  Addr address;
  unsigned int subCode;
  const char* subCodeName;
  unsigned int subTypeCode;
  unsigned int eventNumber;
  XmlAttributeList_C attributes;
};

STOR_NAMESPACE_END

#endif  // STOR_FLAVOUR_ZELT
