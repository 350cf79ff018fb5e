#pragma once
// A physical disk's failure-prediction (SMART) settings: whether it reports
// informational exceptions, how and how often, and which of these settings
// the host may change. Read from the drive's Informational Exceptions Control
// mode page (current and changeable values) through the device ioctl, or
// copied from the controller's cached physical-device record.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

struct REZ_SMART_DATA {
  uint32_t valid;  // 1 when the fields below hold the drive's settings
  REZ_STORAGE_DEVICE device;
  uint32_t reportingMethod;      // MRIE
  uint32_t exceptionsDisabled;   // DEXCPT
  uint32_t logErrors;            // LOGERR
  uint32_t performance;          // PERF
  uint32_t reportCount;
  uint32_t deviceStatus;         // word 0 of GetDeviceStatus
  uint32_t intervalTimer;
  uint32_t test;                 // TEST
  uint32_t reportingMethodChangeable;
  uint32_t exceptionsDisabledChangeable;
  uint32_t logErrorsChangeable;
  uint32_t performanceChangeable;
  uint32_t reportCountChangeable;
  uint32_t intervalTimerChangeable;
  uint32_t testChangeable;
};
static_assert(sizeof(REZ_SMART_DATA) == 116, "the SMART settings record is 116 bytes");
static_assert(offsetof(REZ_SMART_DATA, reportingMethod) == 56, "the settings follow the device address");
static_assert(offsetof(REZ_SMART_DATA, testChangeable) == 112, "the last changeable flag");

extern "C" {
REZ_EXPORT unsigned int RezGetSmartDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                              REZ_SMART_DATA* smart);
REZ_EXPORT unsigned int RezApiInternalGetSmartDeviceInfo(void* handle, int next, const REZ_STORAGE_DEVICE* device,
                                                         REZ_SMART_DATA* smart);
REZ_EXPORT unsigned int RezNewApiInternalGetSmartDeviceInfo(void* handle, int next,
                                                            const REZ_STORAGE_DEVICE* device, REZ_SMART_DATA* smart);
}

STOR_NAMESPACE_BEGIN

enum : uint32_t {
  SCSI_READ_MODE_PAGE = 17,
  SCSI_GET_DEVICE_STATUS = 67,
  SMART_PAGE_CURRENT = 0x1C,
  SMART_PAGE_CHANGEABLE = 0x5C
};

// ReadModePage payload: page code with page control at 0, the page bytes
// wanted at 8, the page from 9 on.
enum : size_t {
  MODE_PAGE_PAYLOAD_SIZE = 140,
  MODE_PAGE_WANTED = 8,
  MODE_PAGE_REPLY = 9,
  SMART_PAGE_SIZE = 12,
  DEVICE_STATUS_PAYLOAD_SIZE = 8
};

// Fields of the cached physical-device record that hold the settings.
enum : size_t {
  CACHED_SMART_PRESENT = 272,  // with 273: both non-zero when present
  CACHED_SMART_PRESENT2 = 273,
  CACHED_SMART_FLAGS = 274,    // the page's flags byte
  CACHED_SMART_MRIE = 275,
  CACHED_SMART_INTERVAL = 276,
  CACHED_SMART_REPORT_COUNT = 280,
  CACHED_SMART_DEVICE_STATUS = 284
};

// The settings of a current-values page (page points at its page code and
// holds SMART_PAGE_SIZE bytes).
void rezSmartFromCurrentPage(const unsigned char* page, REZ_SMART_DATA& smart);
// The seven changeable flags of a changeable-values page.
void rezSmartFromChangeablePage(const unsigned char* page, REZ_SMART_DATA& smart);
// The settings of a cached physical-device record (at least 288 bytes):
// false, and nothing written, when the record holds none. The changeable
// flags are 0.
bool rezSmartFromCachedRecord(const unsigned char* record, REZ_SMART_DATA& smart);

STOR_NAMESPACE_END
