#pragma once
// The controller's automatic-failover option: whether it rebuilds onto a
// spare by itself when a member of a redundant logical drive fails. The
// option word has bit 2 (4) set while automatic failover is on.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Reads the option word into *on.
REZ_EXPORT unsigned int RezGetAutomaticFailover(void* handle, unsigned int* on);
// Sets the option word: 4 switches automatic failover on, 0 off.
REZ_EXPORT unsigned int RezSetAutomaticFailover(void* handle, unsigned int on);
}
