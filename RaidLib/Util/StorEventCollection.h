#pragma once
// StorEventCollection: the events of one poll, stored by value, and the event
// XML text that their texts and attribute lists point into. The collection
// owns the text and each event's attribute list; dropping events (RemoveAll,
// destruction) releases those lists.

#include "RaidLib/Util/ByRefArray.h"
#include "RaidLib/Util/DynamicBuffer.h"
#include "RaidLib/Util/StorEvent.h"

STOR_NAMESPACE_BEGIN

class StorEventCollection {
 public:
  // Room for initialEvents events, growing by growEvents events, and a text
  // block of textSize bytes (none when 0).
  StorEventCollection(unsigned long initialEvents, unsigned long growEvents, unsigned long textSize);
  StorEventCollection(const StorEventCollection&) = delete;
  StorEventCollection& operator=(const StorEventCollection&) = delete;

  ByRefArray_TC<StorEvent> events;
  DynamicBuffer text;
};

STOR_NAMESPACE_END
