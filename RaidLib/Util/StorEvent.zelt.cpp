/*
 * The constructor zeroes the six number fields; the caller fills description.
 */
#include "RaidLib/Util/StorEvent.h"

STOR_NAMESPACE_BEGIN

const char* pEmpty = "";

StorEvent::StorEvent() : eventTime(0), eventCode(0), eventType(0), eventID(0), actionID(0), eventValue(0) {}

STOR_NAMESPACE_END
