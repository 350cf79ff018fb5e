/*
 * Converts a decoded driver event into the fixed-size event passed to callers.
 */
#include "RaidModel/Implementation/Harnoke/JovStorEvent.h"

#include <string.h>

STOR_NAMESPACE_BEGIN

StorEvent storEventOf(const JovEventRecord& record) {
  StorEvent event;
  event.eventTime = static_cast<uint32_t>(record.time);
  event.eventCode = record.code;
  event.eventType = kTieringEventType;
  memset(event.description, 0, sizeof event.description);
  // strncpy adds no terminator to text that fills its limit; the last zeroed byte, left untouched,
  // supplies it.
  strncpy(event.description, record.text.c_str(), sizeof event.description - 1);
  event.eventID = record.eventId;
  event.actionID = record.actionId;
  event.eventValue = record.value;
  return event;
}

STOR_NAMESPACE_END
