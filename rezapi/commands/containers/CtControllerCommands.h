#pragma once
// Container sub-command wrappers that ask about or act on the controller and
// its physical devices: counts, configuration age and generations, serial
// number, MBR and software sector of a device, slice information, raw reads,
// miscellaneous status, container parameters, SCSI method, OEM id, the
// read-write announcement, physical-device operations, power management, the
// NVSRAM clear, the alarm and the controller's logs.
//
// Each wrapper runs in its own trace scope. Unless its comment says that it
// returns a status, a transport failure is thrown as REZ_STATUS.

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// First word: the configuration age.
struct tag_REZ_GENERATION {
  uint32_t configAge;
  uint32_t reserved;
};

constexpr uint32_t SLICE_MBR_SIZE = 48;
constexpr uint32_t SLICE_MBR_SMALL_SIZE = 40;
constexpr uint32_t SLICE_INFO_SIZE = 32;
constexpr uint32_t MISC_STATUS_SIZE = 48;
constexpr uint32_t MISC_STATUS_SMALL_SIZE = 40;
constexpr uint32_t CONTAINER_PARAMETERS_SIZE = 288;
constexpr uint32_t SW_METADATA_SIZE = 384;
constexpr uint32_t SERIAL_NUMBER_SIZE = 8;
constexpr uint32_t ALARM_INFO_SIZE = 8;
constexpr uint32_t PM_CONFIG_DATA_SIZE = 448;
constexpr uint32_t PHYDEV_OP_BUFFER_SIZE = 1032;
constexpr uint32_t PHYDEV_OP_MAX_HANDLES = 256;
constexpr uint32_t NV_LOG_ENTRY_SIZE = 101;
constexpr uint32_t LEGACY_NV_LOG_ENTRY_SIZE = 61;
enum : uint32_t { SLICE_MBR_COOKIE = 0x21956, PHYDEV_OP_ALL = 0xFFFFFFFFu };

// Process-wide legacy NV log size and start line, kept between calls.
extern std::atomic<uint32_t> logLines;
extern std::atomic<uint32_t> startLine;

// Counts, identity and generations.
uint32_t CT_GetSliceCount(REZAPI_CONTEXT* ctx);
uint32_t CT_GetPartitionTableSize(REZAPI_CONTEXT* ctx);
uint32_t CT_GetContainerCount(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, void* out,
                              uint32_t outLength);
uint32_t CT_GetConfigAge(REZAPI_CONTEXT* ctx);
void CT_GetGenerationId(REZAPI_CONTEXT* ctx, tag_REZ_GENERATION* generation);
int CT_IsGenerationCurrent(REZAPI_CONTEXT* ctx, const tag_REZ_GENERATION* generation);
void CT_GetSerialNumber(REZAPI_CONTEXT* ctx, void* serial);
uint32_t CT_GetScsiMethod(REZAPI_CONTEXT* ctx);
// On a transport failure *oem becomes 0 before the status is thrown.
void CT_GetOemId(REZAPI_CONTEXT* ctx, uint32_t* oem);
// Announces a read-write handle once (access modes 1 and 3 only).
void CT_UpdateEvents(REZAPI_CONTEXT* ctx);

// Devices and slices.
int CT_ReadMBR(REZAPI_CONTEXT* ctx, uint32_t slice, void* mbr);
int CT_MbrExists(REZAPI_CONTEXT* ctx, uint32_t slice);
void CT_WriteMBR(REZAPI_CONTEXT* ctx, uint32_t slice, uint32_t entries);
void CT_PartitionEntryZero(REZAPI_CONTEXT* ctx, uint32_t partition);
void CT_GetSliceInfo(REZAPI_CONTEXT* ctx, uint32_t slice, uint64_t* size, uint64_t* maxSize, uint64_t* third,
                     uint32_t* handle, uint32_t* e, uint32_t* sliceType);
void CT_GetSliceInfoNew64(REZAPI_CONTEXT* ctx, uint32_t slice, uint64_t* size, uint64_t* maxSize,
                          const uint32_t* handle);
int CT_ReadData(REZAPI_CONTEXT* ctx, void* buffer, uint32_t length, uint32_t slice, uint32_t block);
void CT_ReadSWSector(REZAPI_CONTEXT* ctx, uint32_t device, void* metadata);
void CT_WriteSWSector(REZAPI_CONTEXT* ctx, uint32_t device, const void* metadata);
// Returns: 1, 5 (the caller's list is too short), 6, 7 (more than 256
// handles), 37, 91 or a transport failure.
unsigned int CT_QelIoPhyDevOp(REZAPI_CONTEXT* ctx, uint32_t operation, uint32_t* list, uint32_t* count, int all);
// Returns: 1, 11, 31, 37, 92 or a transport failure.
unsigned int CT_SetPowerManagement(REZAPI_CONTEXT* ctx, uint32_t container, const void* config);
// Returns the transport status.
unsigned int CT_ClearControllerNvsRam(REZAPI_CONTEXT* ctx);

// Controller status and parameters.
void CT_GetMiscStatus(REZAPI_CONTEXT* ctx, void* status);
void CT_ContainerParams(REZAPI_CONTEXT* ctx, void* parameters);

// Alarm and logs.
void CT_AlarmCmdOut(REZAPI_CONTEXT* ctx, uint32_t code, void* info);
void CT_AlarmCmdIn(REZAPI_CONTEXT* ctx, uint32_t code, const void* info);
void CT_GetNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b, void* entry);
void CT_GetLegacyNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b, void* entry);
void CT_NewGetNvLogEntry(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, void* entry, uint32_t code);
void CT_GetLogSize(REZAPI_CONTEXT* ctx);
void CT_NewGetLogSize(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t code);
void CT_GetHistLogSize(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, uint32_t code);
void CT_SetGetNvLogObfuscationMethod(REZAPI_CONTEXT* ctx, uint32_t* method);

STOR_NAMESPACE_END
