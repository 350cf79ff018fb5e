#pragma once
// Erasing a container's file-system area through CT 59.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Erases the file-system area (153 done; 154 throws 41, others 45); with
// announce set every client hears of the file-system change.
void CT_ClearFileSystem(REZAPI_CONTEXT* ctx, unsigned int container, int announce);

STOR_NAMESPACE_END
