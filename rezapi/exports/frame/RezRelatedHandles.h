#pragma once
// The related adapter handles of a context (its own handle is entry 0) and
// the connector map that the open keeps.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The handle of the related controller whose serial word is controllerId,
// when that is another controller than the context's own (first match in
// table order); null otherwise.
void* rezRelatedDeviceOwner(const REZAPI_CONTEXT* ctx, uint32_t controllerId);

STOR_NAMESPACE_END

extern "C" {
// Index below the table's count: the entry's handle, 1; else null and 3.
REZ_EXPORT unsigned int RezGetHandleFromIndex(void* handle, unsigned int index, void** related);
REZ_EXPORT unsigned int RezGetIndexFromSerial(void* handle, unsigned int serial, unsigned int* index);
REZ_EXPORT unsigned int RezGetHandleFromSerial(void* handle, unsigned int serial, void** related);
REZ_EXPORT unsigned int RezGetConnectorMapSize(void* handle, unsigned int* size);
// Copies the whole map (size from RezGetConnectorMapSize); 6 without a map
// or a buffer.
REZ_EXPORT unsigned int RezGetConnectorMap(void* handle, void* buffer);
}
