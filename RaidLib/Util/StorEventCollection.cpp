/*
 * Converts event counts into the byte sizes that the array takes; with 408-byte tiering events, 10
 * become 4080.
 */
#include "RaidLib/Util/StorEventCollection.h"

STOR_NAMESPACE_BEGIN

StorEventCollection::StorEventCollection(unsigned long initialEvents, unsigned long growEvents, unsigned long textSize)
    : events(initialEvents * sizeof(StorEvent), growEvents * sizeof(StorEvent)), text(textSize) {}

STOR_NAMESPACE_END
