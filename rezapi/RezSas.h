#pragma once
// SAS services of the controller: SMP requests to an expander and the two
// small queries over the same firmware command (FIB 910), and the controller
// PHY information with its error-counter reset (FIB 612).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/RezExport.h"

// One controller PHY, 80 bytes (the reply of FIB 612 from its data byte 32):
// device type 0, protocols 2-3, SAS address 12, PHY id 20, link rates 29-31,
// change count 32, attached device type 36, attached protocols 38-39,
// attached SAS address 48, attached PHY id 56, four error counters from 64.
struct _REZ_SAS_PHY_ENTITY {
  unsigned char bytes[80];
};
static_assert(sizeof(_REZ_SAS_PHY_ENTITY) == 80, "a PHY entity is 80 bytes");

extern "C" {
// The response length is input only: the caller reads the length from the SMP
// response frame itself.
REZ_EXPORT unsigned int RezSendSMPCommand(void* handle, unsigned int expander, unsigned int requestLength,
                                          void* request, void* response, unsigned int* responseLength);
REZ_EXPORT unsigned int RezGetSASAddress(void* handle, unsigned int selector, unsigned int* length, void* out);
REZ_EXPORT unsigned int RezGetExpanderCount(void* handle, unsigned int* count);
REZ_EXPORT unsigned int RezGetAdapterSasPhyInfo(void* handle, unsigned int phy, _REZ_SAS_PHY_ENTITY* out,
                                                int errorLog);
REZ_EXPORT unsigned int RezClearAdapterSasPhyInfo(void* handle, unsigned int phy);
}

STOR_NAMESPACE_BEGIN

enum : uint16_t { FIB_SAS_REQUEST = 910, FIB_SAS_PHY_INFO = 612 };

// The SAS request block (the 480-byte data area of FIB 910).
enum : size_t {
  SAS_OFFSET_FUNCTION = 0,
  SAS_OFFSET_TARGET = 4,  // expander id or selector
  SAS_OFFSET_FLAGS = 16,
  SAS_OFFSET_TOTAL = 20,
  SAS_OFFSET_RESPONSE_LENGTH = 24,
  SAS_OFFSET_PIECE = 28,
  SAS_PIECE_SIZE = 452
};
enum : uint32_t {
  SAS_FUNCTION_SMP = 0,
  SAS_FUNCTION_EXPANDER_COUNT = 2,
  SAS_FUNCTION_ADDRESS = 3,
  SAS_FLAG_MORE_REQUEST = 0x20000,
  SAS_FLAG_MORE_RESPONSE = 0x100000,
  OPTIONS3_GENERIC_SMP = 1u << 23
};

enum : unsigned int {
  REZ_STS_SMP_FAILED = 660,
  REZ_STS_SMP_STATUS_2 = 661,
  REZ_STS_SMP_STATUS_3 = 662,
  REZ_STS_SMP_STATUS_4 = 663,
  REZ_STS_SMP_REQUEST_TOO_LONG = 670,
  REZ_STS_SMP_RESPONSE_TOO_LONG = 671,
  REZ_STS_SMP_REQUEST_CUT = 672,
  REZ_STS_SMP_RESPONSE_CUT = 673,
  REZ_STS_PHY_CLEAR_REFUSED = 708
};

STOR_NAMESPACE_END
