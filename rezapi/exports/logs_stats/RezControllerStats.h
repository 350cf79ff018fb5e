#pragma once
// The controller's statistics counters: read the whole block (container
// command 244, request 0, the data continued over as many FIBs as it needs),
// clear the counters (request 2) and switch collection on or off (run-time
// property 11).

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// Reads the block into buffer; *bufferSize is its capacity and is never
// written. 31 when the controller keeps no statistics.
REZ_EXPORT unsigned int RezGetControllerStats(void* handle, unsigned int request, void* buffer,
                                              unsigned int* bufferSize);
// Mode bit 0 set: collect; clear: stop collecting.
REZ_EXPORT unsigned int RezSetControllerStats(void* handle, unsigned int mode);
REZ_EXPORT unsigned int RezResetControllerStatsCounters(void* handle);
}

STOR_NAMESPACE_BEGIN

enum : unsigned int {
  CT_GET_STATISTIC_DATA = 244,
  STATS_REQUEST_READ = 0,
  STATS_REQUEST_CLEAR = 2,
  DYN_PROP_STATISTICS = 11,
  ADAPTER_OPTION_STATISTICS = 1u << 26,      // adapter option bits (2428)
  SUPPORTED_OPTIONS3_CLEAR_STATISTICS = 1u << 8  // supported options, second word (2600)
};

STOR_NAMESPACE_END
