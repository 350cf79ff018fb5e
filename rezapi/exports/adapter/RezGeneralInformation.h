#pragma once
// The general information of an open controller: the exports that refresh
// the context's 3,072-byte block from the controller and copy it out, the
// re-derivation of the RAID limits and support mask, the container and RAID 6
// options, the paused state and the OEM id.

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"

// The older general-information record: the first 2,496 bytes of the block.
struct REZ_GENERAL_INFO {
  unsigned char bytes[2496];
};
static_assert(sizeof(REZ_GENERAL_INFO) == 2496, "the older record is 2,496 bytes");

extern "C" {
// Refreshes the context's block unless useStored is set, then copies it out.
// An unknown handle gives the default record ("No Information").
REZ_EXPORT void RezGetGeneralInformation2(void* handle, STORLIB_NS::REZ_GENERAL_INFO2* out, unsigned int useStored);
REZ_EXPORT unsigned int RezGetGeneralInformation(void* handle, REZ_GENERAL_INFO* out);
REZ_EXPORT unsigned int RezGetGeneralInformation2Ex(void* handle, unsigned int index,
                                                    STORLIB_NS::REZ_GENERAL_INFO2* out, unsigned int useStored);
REZ_EXPORT void RezRefreshSupportedRAIDFeatures(void* handle);
// 76 words of container options.
REZ_EXPORT unsigned int RezGetContainerOptions(void* handle, unsigned int* out);
// The RAID 6 options record (340 bytes).
REZ_EXPORT unsigned int RezGetRaid6Options(void* handle, void* out);
REZ_EXPORT unsigned int RezIsAdapterPaused(void* handle, int* paused);
REZ_EXPORT unsigned int RezIsAdapterPausedEx(void* handle, unsigned int* paused);
REZ_EXPORT unsigned int RezGetAdapterOemId(void* handle, unsigned int* oemId);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : size_t {
  GI_PROCESSOR_CLOCK = 2196,
  GI_TOTAL_MEMORY = 2200,
  GI_EXECUTABLE_MEMORY = 2204,
  GI_BUFFER_MEMORY = 2208,
  GI_SPARE_LIMIT = 2236,
  GI_GLOBAL_SPARE_LIMIT = 2240,
  GI_MISC_STATUS_FLAG = 2244,
  GI_ONE = 2248,
  GI_MIN_STRIPE = 2252,
  GI_THIRD_STRIPE = 2256,
  GI_MAX_STRIPE = 2260,
  GI_VOLUME_SIZE_WORD = 2264,
  GI_BIOS_REVISION = 2404,
  GI_CLUSTERING = 2412,
  GI_CLUSTER_MASK = 2416,
  GI_BATTERY_PLATFORM = 2424,
  GI_MAX_PORTS = 2440,
  GI_SUPPLEMENT_PCI_SLOT = 2448,
  GI_MAX_SNAPSHOTS = 2451,
  GI_SAS_PORTS = 2452,
  GI_VPD_TEXTS = 2456,
  GI_STAGED_FIRMWARE = 2488,
  GI_HEAT_TEMPERATURE = 2508,
  GI_HEAT_LOW = 2512,
  GI_HEAT_HIGH = 2514,
  GI_FLASH_BOOT_FIRMWARE = 2516,
  GI_SERIAL_NUMBER3 = 2524,
  GI_SUPPLEMENT_EXT = 2528,
  GI_PERFORMANCE_MODES = 2568,
  GI_HOST_BUS_TYPE = 2596,
  GI_HOST_BUS_WIDTH = 2597,
  GI_HOST_BUS_SPEED = 2598,
  GI_MAX_SSD_CACHE_DRIVES = 2609,
  GI_MAX_SSD_CACHE_CAPACITY = 2632,
  GI_MAX_PARALLEL_TASKS = 2640,
  GI_CPLD_LOADED = 2710,
  GI_CPLD_FLASH = 2711,
  GI_SEEPROM_LOADED = 2712,
  GI_SEEPROM_FLASH = 2713,
  GI_CPLD_READ = 2716,
  GI_WORLD_WIDE_NAME = 2728,
  GI_SUPPLEMENT_WORD_176 = 2740,
  GI_CONTROLLER_MODES = 2884,
  GI_FIB916_BYTE5 = 2900,
  GI_FIB916_BIT3 = 2904,
  GI_FIB916_BIT5 = 2908,
  GI_FIB916_BITS = 2912,
  GI_FIB916_BYTE4 = 2916,
  GI_SUPPLEMENT_OPTIONS3_THIRD_WORD = 2888
};

// Supplement record offsets the open and the refresh read.
enum : size_t {
  SUPPLEMENT_VERSION = 32,
  SUPPLEMENT_PCI_SLOT = 40,
  SUPPLEMENT_SEEPROM_INVALID = 41,
  SUPPLEMENT_SEEPROM_LOADED = 42,
  SUPPLEMENT_SEEPROM_FLASH = 43,
  SUPPLEMENT_SAS_PORTS = 56,
  SUPPLEMENT_VPD = 60,
  SUPPLEMENT_STAGED_FIRMWARE = 104,
  SUPPLEMENT_MORPH_MASK = 112,
  SUPPLEMENT_FLASH_BOOT = 116,
  SUPPLEMENT_WWN = 136,
  SUPPLEMENT_OPTIONS3 = 144,
  SUPPLEMENT_PERF_MODES = 156,
  SUPPLEMENT_HOST_BUS_TYPE = 160,
  SUPPLEMENT_HOST_BUS_WIDTH = 161,
  SUPPLEMENT_HOST_BUS_SPEED = 162,
  SUPPLEMENT_SSD_DRIVES = 164,
  SUPPLEMENT_PARALLEL_TASKS = 165,
  SUPPLEMENT_CPLD_LOADED = 166,
  SUPPLEMENT_CPLD_FLASH = 167,
  SUPPLEMENT_SSD_CAPACITY = 168,
  SUPPLEMENT_WORD_176 = 176,
  SUPPLEMENT_CONTROLLER_MODES = 192,
  SUPPLEMENT_OPTIONS3_THIRD = 196
};

enum : uint32_t {
  OPTIONS_SNAPSHOT = 1u << 0,
  OPTIONS_ALARM = 1u << 11,
  OPTIONS_CHANNEL_MODE_A = 1u << 13,
  OPTIONS_CHANNEL_MODE_B = 1u << 14,
  OPTIONS_LARGE_FIB = 1u << 15,
  OPTIONS_SUPPLEMENT = 1u << 16,
  OPTIONS_64BIT_LBA = 1u << 18,
  OPTIONS_ENVIRONMENT = 1u << 19,
  OPTIONS2_EXT_SUPPLEMENT = 1u << 7,
  OPTIONS2_RAID6 = 1u << 4,
  OPTIONS2_CONNECTOR_MAP = 1u << 8,
  OPTIONS2_MFG_SERIAL = 1u << 25,
  OPTIONS3_WORD_176 = 1u << 25,
  THIRD_OPTIONS_FIB916 = 1u << 5,
  MORPH_MASK_DEFAULT = 0xF0F9B,
  ENABLED_FEATURES_DEFAULT = 0x60000,
  ENABLED_FEATURES2_RAID6 = 124
};

enum : uint16_t {
  FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO_EXT = 707,
  FIB_REQUEST_CONNECTOR_MAP = 708,
  FIB_ADAPTER_ENVIRONMENT_INFO = 803,
  FIB_916 = 916
};

enum : uint32_t { CT_CONTAINER_OPTIONS_500 = 217, CT_GET_RAID6_OPTIONS = 219 };
enum : uint32_t { CONTAINER_OPTIONS_500_SIZE = 216, RAID6_OPTIONS_SIZE = 340 };

// The controller's serial number as text, as every view of it shows it: with
// the manufacturing serial number, its twelve characters in the order of the
// reply's bytes (the two serial words, then the third word), to the first
// zero byte of each word; else the first serial word in hexadecimal.
inline std::string RezSerialNumberText(const REZ_GENERAL_INFO2& gi) {
  if ((gi.supportedOptions2() & OPTIONS2_MFG_SERIAL) == 0) {
    char hex[16];
    snprintf(hex, sizeof hex, "%x", gi.serialNumber(0));
    return hex;
  }
  std::string text;
  for (const uint32_t word : {gi.serialNumber(0), gi.serialNumber(1), gi.u32(GI_SERIAL_NUMBER3)}) {
    for (int i = 0; i < 4; ++i) {
      const char c = static_cast<char>((word >> (8 * i)) & 0xFF);
      if (c == '\0') break;
      text.push_back(c);
    }
  }
  return text;
}

// The default record of an unknown handle, or the context's block after
// the refresh; both copied into out.
void RezFillDefaultGeneralInfo(REZ_GENERAL_INFO2* out);
// Steps of the refresh that re-read the controller (FIBs 706, 803, 906, 703).
void RezRefreshGeneralInfo(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi);
// Reset and derive the option words from a supplement reply (480 bytes) or none.
void RezInitSupportedOptions(REZ_GENERAL_INFO2& gi, const void* supplement);
// FIB 704: 1 when the controller is paused.
int RezIsAdapterPaused(REZAPI_CONTEXT* ctx);
unsigned int RezGetAdapterOemId(REZAPI_CONTEXT* ctx, unsigned int* oemId);
// Container sub-command 219 into the RAID 6 options record; 1 or the failure.
unsigned int RezApiInternalGetRaid6Options(REZAPI_CONTEXT* ctx, void* record);
// Container sub-command 217 (216 bytes); throws a transport failure.
void CT_ContainerOptions500(REZAPI_CONTEXT* ctx, void* reply);
// Sends a 512-byte identity FIB with Size 4 (or size) and zeroed data; the
// status, thrown when bThrow is set.
unsigned int RezSendIdentityFib(REZAPI_CONTEXT* ctx, uint16_t command, _FIB* fib, int bThrow,
                                uint16_t size = 4, uint32_t firstWord = 0);
// When the controller reports its environment, asks for it through fib and
// stores the heat sensor's temperature and thresholds; a refusal withdraws
// the option.
void RezReadEnvironment(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi, _FIB* fib);
// When the controller offers a manufacturing serial number, asks for it
// through fib and stores it; a refusal withdraws the offer and clears the
// third serial word.
void RezReadMfgSerialNumber(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi, _FIB* fib);
// Merges the dynamic adapter property block into the general information.
void RezMergeDynamicProperties(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi);

STOR_NAMESPACE_END
