#pragma once
// The missing-disk list: drives the controller's PPI table marks as missing
// and that the controller no longer answers for.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct REZ_PPI_ENTRY;

// Appends to out each entry of in whose drive the controller does not
// describe (every device handle once; 0xFFFF and 0xFFFFFFFF name no drive)
// and sorts out by device handle. out has room for inCount entries.
void CT_SortMissingDrives(REZAPI_CONTEXT* ctx, const REZ_PPI_ENTRY* in, REZ_PPI_ENTRY* out, uint32_t inCount,
                          uint32_t* outCount);
// Rebuilds the context's missing-disk list (pDeadPartitions) from the PPI
// table: 1, or 91 when memory runs out.
unsigned int CT_GetMissingDiskList(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
