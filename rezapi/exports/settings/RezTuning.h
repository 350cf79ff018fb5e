#pragma once
// Service-level tuning and test requests: the error-tunable parameter sets
// and profiles (VM 31 read, 32 change, 33 active profile), the hardware
// diagnostic test (FIB 915), the PCIe SerDes settings (FIB 919), the
// equaliser values of a PCIe lane or SAS phy (FIB 914) and the PBSI
// configuration (FIB 916). The library passes the values through; their
// meanings belong to the controller object.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// Class, reply status, three detail words, selector at 28, two words at 32
// and 36, 256 values at 40.
struct _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST {
  unsigned char bytes[296];
};
static_assert(sizeof(_REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST) == 296, "the error-tunable list is 296 bytes");

// Version, selector, operation, sub-command, status, 8 value bytes.
struct _REZ_SERDES_REQ_RESP_STRUCT {
  unsigned char bytes[24];
};
static_assert(sizeof(_REZ_SERDES_REQ_RESP_STRUCT) == 24, "the SerDes record is 24 bytes");

// Version, lane or phy, word at 8, 101 equaliser values from 16.
struct REZ_DFE_RESP_STRUCT {
  unsigned char bytes[120];
};
static_assert(sizeof(REZ_DFE_RESP_STRUCT) == 120, "callers provide 120 bytes for the equaliser values");

// Sub-command (reply status on the way back), two configuration bytes.
struct _PBSI_REQ_RESP_STRUCT {
  unsigned char bytes[8];
};
static_assert(sizeof(_PBSI_REQ_RESP_STRUCT) == 8, "the PBSI record is 8 bytes");

extern "C" {
REZ_EXPORT unsigned int RezGetErrorTunableParamList(void* handle, unsigned int profile,
                                                    _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list);
REZ_EXPORT unsigned int RezSetErrorTunableParams(void* handle, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list);
REZ_EXPORT unsigned int RezSetErrorTunableProfile(void* handle, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list,
                                                  unsigned int profile);
REZ_EXPORT unsigned int RezGetErrorTunableProfileID(void* handle, unsigned int* profile);
REZ_EXPORT unsigned int RezRunHardwareDiagnosticTest(void* handle, unsigned int hardwareType, unsigned int subTask,
                                                     unsigned int* status, unsigned int* testId, uint16_t* resultA,
                                                     uint16_t* resultB);
REZ_EXPORT unsigned int RezSetPCISerdesInfo(void* handle, _REZ_SERDES_REQ_RESP_STRUCT* record);
REZ_EXPORT unsigned int RezGetPCISerdesInfo(void* handle, _REZ_SERDES_REQ_RESP_STRUCT* record);
REZ_EXPORT unsigned int RezGetPhyPCIDfeInfo(void* handle, unsigned int lane, REZ_DFE_RESP_STRUCT* out);
REZ_EXPORT unsigned int RezGetPhySASDfeInfo(void* handle, unsigned int phy, REZ_DFE_RESP_STRUCT* out);
REZ_EXPORT unsigned int RezSetPbsiConfiguration(void* handle, _PBSI_REQ_RESP_STRUCT* record);
REZ_EXPORT unsigned int RezGetPbsiConfiguration(void* handle, _PBSI_REQ_RESP_STRUCT* record);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum _VM_COMMANDS : uint32_t {
  VM_GetErrorTunableParams = 31,
  VM_SetErrorTunableParams = 32,
  VM_GetErrorTunableProfile = 33
};

// The one sender of the error-tunable exports; the reply replaces the list.
unsigned int SendErrorTunableFib(REZAPI_CONTEXT* ctx, _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST* list,
                                 _VM_COMMANDS vmClass);

STOR_NAMESPACE_END
