#pragma once
// The checks a container passes before one of its settings (cache, SSD
// cache) is changed.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// 1, or the first failing check's status: 11 (the controller does not know
// the container), 401 (a number hidden from the host), the container
// query's failure, 42 (locked).
unsigned int RezCheckContainerForSetting(REZAPI_CONTEXT* ctx, uint32_t number);

STOR_NAMESPACE_END
