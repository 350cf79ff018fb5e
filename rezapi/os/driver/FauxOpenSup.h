#pragma once
// The bottom of the controller API on Linux: the controllers' device nodes
// (/dev/kesN, checked and made from the driver's major number), the adapter
// enumeration record, the per-controller driver channel, the driver's
// revision, PCI and version questions, and the hooks with fixed answers.

#include <stdint.h>
#include <wchar.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/vocabulary/RezAccess.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/vocabulary/RezExport.h"

extern "C" {
// The OEM type of this build (1: generic).
REZ_EXPORT extern const unsigned int faux_oemtype;
// Writes the device-name prefix of the build's OEM type ("kes", or empty)
// into buf (at least 4 bytes) and returns buf.
REZ_EXPORT char* RezUxGetDeviceNamePrefix(char* buf);
}

enum : unsigned int { REZ_OEM_GENERIC = 1, REZ_OEM_RUVO = 3, REZ_OEM_ZO = 4, REZ_OEM_UNKNOWN = 0 };

// REZ_CODE_VERSION_STATUS: 0 the driver matches, 1 it does not, 2 unknown.
typedef uint32_t REZ_CODE_VERSION_STATUS;

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Names.
const char* fauxDeviceNamePrefix(unsigned int oemType);
void faux_mbAdapterNameFromWide(const wchar_t* wide, char* dst, int size);
void faux_mbFullAdapterName(const char* name, char* dst, int size);
int faux_IsAdapterNameValid(const char* name);
void faux_CheckDeviceNode(char* devPath, FAUX_COMM_CONTEXT* comm);

// Discovery and channel.
unsigned int faos_GetAdapterInfo(unsigned int devIndex, _tagREZ_ADAPTER_ENUM_INFO* info);
int faux_CheckAndFillAdapterInfo(char* name, char* devPath, unsigned int size, _tagREZ_ADAPTER_ENUM_INFO* info);
int faux_FillAdapterInfoStruct(int fd, char* name, _tagREZ_ADAPTER_ENUM_INFO* info);
int faos_OpenChannelToAdapter(REZAPI_CONTEXT* ctx, const wchar_t* adapterName);
void faos_CloseChannelToAdapter(REZAPI_CONTEXT* ctx);

// Driver questions.
unsigned int faos_CheckDriverCompatibility(REZAPI_CONTEXT* ctx);
void faos_GetPCIBusAndSlotInfo(REZAPI_CONTEXT* ctx, short* bus, short* slot);
unsigned int faos_GetVersionStatus(REZAPI_CONTEXT* ctx, REZ_CODE_VERSION_STATUS* out);
unsigned int faos_GetOEMWithNoContext();
unsigned int faos_GetHostName(wchar_t* dst, unsigned int* len);

// Hooks with a fixed answer on Linux.
unsigned int faos_GetOSType();
unsigned int faos_GetMaxPassthroughAndMaxFibSize(REZAPI_CONTEXT* ctx);
unsigned int faos_IsThereOCE(REZAPI_CONTEXT* ctx);
unsigned int faos_CheckAdapterAccess(REZAPI_CONTEXT* ctx, REZ_ACCESS access);
unsigned int faos_OpenClusterPartnerAdapter(REZAPI_CONTEXT* ctx);
unsigned int faos_GetPartnerAdapterInfo(unsigned int index, _tagREZ_ADAPTER_ENUM_INFO* info);

// Records of the driver questions.
enum : size_t { REV_CHECK_RECORD_SIZE = 12, PCI_INFO_RECORD_SIZE = 8, VERSION_MATCH_RECORD_SIZE = 4 };
enum : uint32_t { REZ_API_COMPATIBILITY = 4, REZ_API_VERSION = 0x07040400, REZ_API_BUILD = 20534 };

STOR_NAMESPACE_END
