#pragma once
// The controller's run-time properties: the 480-byte property block read
// whole (VM 25) and changed one property at a time (VM 26), and the 96-byte
// parameter block of a performance mode (VM 28 read, VM 29 change) with the
// 64-byte record the callers exchange. The exported setters, one per
// property, and the SPM exports.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezExport.h"

struct QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE {
  unsigned char bytes[480];
};
static_assert(sizeof(QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE) == 480, "the property block is 480 bytes");

struct KES_SPM {
  unsigned char bytes[96];
};
static_assert(sizeof(KES_SPM) == 96, "the SPM block is 96 bytes");

struct PERF_MODE_PARAMS {
  unsigned char bytes[64];
};
static_assert(sizeof(PERF_MODE_PARAMS) == 64, "the performance-mode record is 64 bytes");

// The record RezSetFairnessParameters takes by value; bytes 8-11 carry the
// four parameters.
struct REZ_FAIRNESS_PARAMS {
  unsigned char bytes[12];
};
static_assert(sizeof(REZ_FAIRNESS_PARAMS) == 12, "the fairness record is 12 bytes");

extern "C" {
REZ_EXPORT unsigned int RezSetDefaultLDTaskPriority(void* handle, unsigned int priority, bool applyToRunningTasks);
REZ_EXPORT unsigned int RezSetGlobalPhysicalDevicesWriteCachePolicy(void* handle, unsigned int policy);
REZ_EXPORT unsigned int RezSetPerformanceMode(void* handle, unsigned int mode);
REZ_EXPORT unsigned int RezSetPMSpinupLimits(void* handle, unsigned int internal, unsigned int external);
REZ_EXPORT unsigned int RezSetPMUTCToLocalTimeDiff(void* handle, int minutes);
REZ_EXPORT unsigned int RezSetPMStayAwakePeriod(void* handle, unsigned int start, unsigned int stop, unsigned int enable,
                                                uint8_t days);
REZ_EXPORT unsigned int RezSetSataNCQ(void* handle, bool enable);
REZ_EXPORT unsigned int RezSetVandrellFlushAndFetchRate(void* handle, unsigned int rate);
REZ_EXPORT unsigned int RezSetVandrellRWFactor(void* handle, unsigned int readFactor, unsigned int writeFactor);
REZ_EXPORT unsigned int RezSetDirtyPageThresholdValue(void* handle, unsigned int value);
REZ_EXPORT unsigned int RezSetVandrellWrite(void* handle, bool enable);
REZ_EXPORT unsigned int RezSetFunctionalMode(void* handle, unsigned int mode);
REZ_EXPORT unsigned int RezSetVandrellBgCheck(void* handle, bool enable);
REZ_EXPORT unsigned int RezSetDDRCachePreservation(void* handle, bool enable);
REZ_EXPORT unsigned int RezSetMonitorLogSeverityLevel(void* handle, unsigned int level);
REZ_EXPORT unsigned int RezSetGlobalMaxSASPhyLinkRate(void* handle, uint8_t rate);
REZ_EXPORT unsigned int RezSetConnectorFunctionalMode(void* handle, unsigned int modes);
REZ_EXPORT unsigned int RezSetFairnessMode(void* handle, uint8_t mode);
REZ_EXPORT unsigned int RezSetFairnessParameters(void* handle, REZ_FAIRNESS_PARAMS record);

REZ_EXPORT unsigned int RezGetSPMParameters(void* handle, PERF_MODE_PARAMS* record);
REZ_EXPORT unsigned int RezSetSPMParameters(void* handle, PERF_MODE_PARAMS* record);
REZ_EXPORT unsigned int RezGetSPMParametersDefault(void* handle, PERF_MODE_PARAMS* record);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
class REZ_GENERAL_INFO2;

enum : uint32_t {
  VM_GetDynAdapProps = 25,
  VM_SetDynAdapProps = 26,
  VM_GetSPMParameters = 28,
  VM_SetSPMParameters = 29,
  DYN_PROPS_SIZE = 480,
  KES_SPM_SIZE = 96,
  SPM_ALLOWED_MASK_LOW = 0x000000FFu,
  SPM_ALLOWED_MASK_HIGH = 0x00001FFFu,
  SUPPORTED_OPTIONS2_DYN_PROPS = 1u << 16,
  SUPPORTED_OPTIONS2_SPM = 1u << 29
};

constexpr uint64_t SPM_ALLOWED_MASK = 0x00001FFF000000FFULL;

// Offsets of the property block.
enum : size_t {
  DYN_VALID_BITS = 4,
  DYN_CODE = 36,
  DYN_DETAIL = 40,
  DYN_PRIORITY = 44,
  DYN_FLAGS48 = 48,
  DYN_FLAGS49 = 49,
  DYN_FLAGS50 = 50,
  DYN_WRITE_CACHE_POLICY = 52,
  DYN_FLUSH_FETCH_RATE = 54,
  DYN_READ_FACTOR = 58,
  DYN_WRITE_FACTOR = 59,
  DYN_BIOS_BYTE = 82,
  DYN_PERFORMANCE_MODE = 88,
  DYN_PM_FLAGS = 92,
  DYN_STAY_AWAKE_START = 96,
  DYN_STAY_AWAKE_STOP = 100,
  DYN_SPINUP_INTERNAL = 104,
  DYN_SPINUP_EXTERNAL = 108,
  DYN_UTC_DIFFERENCE = 112,
  DYN_ADAPTER_TIME = 116,
  DYN_DIRTY_THRESHOLD = 120,
  DYN_FUNCTIONAL_MODE = 121,
  DYN_BOOT_DEVICE = 124,
  DYN_LINK_RATE = 184,
  DYN_SEVERITY = 185,
  DYN_CONNECTOR_MODES = 200,
  DYN_FAIRNESS_MODE = 208,
  DYN_FAIRNESS_PARAMS = 212
};

// A change request: a zeroed block with the property's code at 36 and its
// one valid bit; the caller fills the property's field.
class DynPropRequest {
 public:
  explicit DynPropRequest(uint32_t code);
  // The zeroed block with neither code nor valid bit.
  DynPropRequest() = default;
  QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE* block() { return &block_; }
  unsigned char* bytes() { return block_.bytes; }
  void setU8(size_t offset, uint8_t v) { setRecordU8(block_.bytes, offset, v); }
  void setU16(size_t offset, uint16_t v) { setRecordU16(block_.bytes, offset, v); }
  void setU32(size_t offset, uint32_t v) { setRecordU32(block_.bytes, offset, v); }
  void setU64(size_t offset, uint64_t v) { setRecordU64(block_.bytes, offset, v); }
  void setBit(size_t offset, int bit, bool on);

 private:
  QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE block_ = {};
};

// Whether a block read from the controller reports property n.
bool dynPropValid(const unsigned char* block, unsigned int n);

// Reads the whole block (1, 31, 72 or the transport status of the second try).
unsigned int SendGetDynamicAdapterPropertiesFib(REZAPI_CONTEXT* ctx, QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE* out);
// Sends one change; the reply's detail and completion word become the result.
unsigned int SendSetDynamicAdapterPropertiesFib(REZAPI_CONTEXT* ctx, QELIO_DYN_ADAP_PROPS_INTERFACE_TYPE* request);
unsigned int SendGetSPMParametersFib(REZAPI_CONTEXT* ctx, KES_SPM* block);
unsigned int SendSetSPMParametersFib(REZAPI_CONTEXT* ctx, KES_SPM* block);
// The time helpers of the clock synchronisation (properties 13, 17, 16).
unsigned int SendSetDynPropPMTimeQualifier(REZAPI_CONTEXT* ctx, int a, int b);
unsigned int SendSetDynPropAdapterTime(REZAPI_CONTEXT* ctx, unsigned int seconds);
unsigned int SendSetDynPropPMUTCToLocalTimeDiff(REZAPI_CONTEXT* ctx, int minutes);

// Steps of a general-information refresh: the device cache policy query
// (when the controller has it) and the re-read of the property block.
void RezReadDeviceCachePolicy(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi);
void RezRefreshDynamicProperties(REZAPI_CONTEXT* ctx, const REZ_GENERAL_INFO2& gi);

STOR_NAMESPACE_END
