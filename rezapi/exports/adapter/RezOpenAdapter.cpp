// Opening a controller: name and host checks, the driver channel with its
// lock, the context, the revision exchange, the identity replies and every
// capability word, limit and size derived from them, and the AIF thread.

#include "rezapi/exports/adapter/RezOpenAdapter.h"

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <new>

#include "rezapi/transport/AifThread.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/trace/FaWideString.h"
#include "rezapi/os/driver/FauxAifChannel.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/adapter/RezEnumAdapters.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/exports/frame/RezReleaseContext.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

std::atomic<unsigned int> g_bRezNotThreadOwner{0};

namespace {

// Reasons for refusing an open: 82 for a caller below the revision table's minimum, 85 for a
// controller build below it, 88 when the controller rejects this API or reports more containers or
// members than the limits below, and 234 when both the name and the domain argument give a domain.
enum : unsigned int {
  REZ_STS_APP_TOO_OLD = 82,
  REZ_STS_FIRMWARE_TOO_OLD = 85,
  REZ_STS_API_TOO_OLD = 88,
  REZ_STS_NO_HANDLE = 73,
  REZ_STS_DOMAIN_TWICE = 234
};

constexpr unsigned kAdapterChars = 132;
constexpr unsigned kHostChars = 259;
constexpr unsigned kDomainChars = 256;
constexpr uint32_t kMaxContainerLimit = 128;
constexpr uint32_t kMaxContainerNumber = 255;
constexpr size_t kConnectorMapFib = FIB_LARGE_SIZE;

// Carries the narrow callback and its context through the single pointer of the wide callback. It
// lives on the stack of RezOpenAdapter2A, so it is valid only during that call.
struct PasswordRecord {
  void* context;
  REZ_PASSWORD_CALLBACK_A callback;
};

// Word w of block k of a container-parameter reply (nine signed words each).
int32_t block(const unsigned char* p, int k, int w) {
  // A block takes 36 bytes, so word 1 of block 3 is read at byte 36 * 3 + 4 = 112.
  return static_cast<int32_t>(recordU32(p, static_cast<size_t>(36 * k + 4 * w)));
}
// The reply marks a missing value with -1, which is why the words are read as signed.
bool present(const unsigned char* p, int k, int w) { return block(p, k, w) != -1; }
// One present word among the first two is enough for the block to count; words 2 to 8 are not
// looked at.
bool blockAbsent(const unsigned char* p, int k) { return !present(p, k, 0) && !present(p, k, 1); }

// Maps the two processor words of the adapter information to the value stored in the block. The
// second word matters only for kind 2, where 1 to 4 pass through and others give 8; kind 2 with 3
// gives 3, with 7 gives 8. Unlisted kinds give 6.
uint32_t processorType(uint32_t kind, uint32_t subKind) {
  switch (kind) {
    case 1:
      return 0;
    case 2:
      return subKind >= 1 && subKind <= 4 ? subKind : 8;
    case 3:
      return 5;
    case 5:
      return 7;
    case 9:
      return 9;
    case 10:
      return 10;
    default:
      return 6;
  }
}

// The result is a separate numbering, not the id itself: ids 1, 4 and 5 share 1, id 2 becomes 3,
// id 3 becomes 4, and other ids become 2.
uint32_t oemKind(uint32_t oemId) {
  switch (oemId) {
    case 1:
    case 4:
    case 5:
      return 1;
    case 2:
      return 3;
    case 3:
      return 4;
    default:
      return 2;
  }
}

// Gives back everything a failed open took, through the close's own release
// routine. The context never took calls, so nothing else can hold it.
class OpenUndo {
 public:
  explicit OpenUndo(REZAPI_CONTEXT* ctx) : ctx_(ctx) {}
  ~OpenUndo() {
    if (ctx_ != nullptr) RezReleaseContext(ctx_);
  }
  // Disarms the cleanup once the open has succeeded, leaving the context to its handle.
  void release() { ctx_ = nullptr; }
  OpenUndo(const OpenUndo&) = delete;
  OpenUndo& operator=(const OpenUndo&) = delete;

 private:
  REZAPI_CONTEXT* ctx_;
};

// Sends this API's compatibility, version and build, and requires the controller to accept them.
// The build it returns must then reach the minimum in the revision table, unless it is at or above
// the always accepted build; a missing table entry counts as a refusal.
void checkRevisions(REZAPI_CONTEXT* ctx) {
  _FIB fib;
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(&fib, FIB_CHECK_REVISION);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, 12);
  setFibDataU32(&fib, 0, REZ_API_COMPATIBILITY);
  setFibDataU32(&fib, 4, REZ_API_VERSION);
  setFibDataU32(&fib, 8, REZ_API_BUILD);
  RezInternalSendReceiveFib(ctx, &fib, 1, FIB_SMALL_SIZE);
  if (fibDataU32(&fib, 0) == 0) faos_Throw(REZ_STS_API_TOO_OLD, "RezOpenAdapter2W");
  const uint32_t build = fibDataU32(&fib, 8);
  if (build < REZ_ALWAYS_ACCEPTED_BUILD) {
    uint64_t needed = 0;
    if (!RezLookupRevision(REZ_COMPONENT_API, REZ_COMPONENT_CONTROLLER, &needed) || build < needed) {
      faos_Throw(REZ_STS_FIRMWARE_TOO_OLD, "RezOpenAdapter2W");
    }
  }
  // The version word goes into the low half and the build into the high half of the 64-bit
  // revision.
  ctx->generalInfo.setFirmwareRevision(static_cast<uint64_t>(fibDataU32(&fib, 4)) |
                                       (static_cast<uint64_t>(build) << 32));
}

// Copies supplement fields according to the record's version, since older records do not define
// the later ones. A version 8 record, for example, supplies the VPD texts and both firmware
// revisions but not the host bus fields, which need 11. Skipped fields keep the zeros from the
// clear in initContext.
void copySupplement(REZ_GENERAL_INFO2& gi, const unsigned char* s) {
  // 0xFFFF means no slot is known. It stays when there is no supplement, when the version is below
  // 3, or when the record's slot byte is 255.
  gi.setU16(GI_SUPPLEMENT_PCI_SLOT, 0xFFFF);
  if (s == nullptr) return;
  const uint32_t v = recordU32(s, SUPPLEMENT_VERSION);
  gi.setNSupplementVersion(v);
  if (v > 2 && s[SUPPLEMENT_PCI_SLOT] != 255) gi.setU16(GI_SUPPLEMENT_PCI_SLOT, s[SUPPLEMENT_PCI_SLOT]);
  gi.setU32(GI_MAX_PORTS, recordU32(s, SUPPLEMENT_PORTS));
  gi.setU32(GI_SAS_PORTS, recordU16(s, SUPPLEMENT_SAS_PORTS));
  if (v > 4) memcpy(gi.data() + GI_VPD_TEXTS, s + SUPPLEMENT_VPD, 32);
  if (v > 5) gi.setU64(GI_STAGED_FIRMWARE, recordU64(s, SUPPLEMENT_STAGED_FIRMWARE));
  if (v > 7) gi.setU64(GI_FLASH_BOOT_FIRMWARE, recordU64(s, SUPPLEMENT_FLASH_BOOT));
  if (v > 10) {
    gi.setU8(GI_HOST_BUS_TYPE, s[SUPPLEMENT_HOST_BUS_TYPE]);
    gi.setU8(GI_HOST_BUS_WIDTH, s[SUPPLEMENT_HOST_BUS_WIDTH]);
    gi.setU16(GI_HOST_BUS_SPEED, recordU16(s, SUPPLEMENT_HOST_BUS_SPEED));
    gi.setU8(GI_MAX_SSD_CACHE_DRIVES, s[SUPPLEMENT_SSD_DRIVES]);
    gi.setU64(GI_MAX_SSD_CACHE_CAPACITY, recordU64(s, SUPPLEMENT_SSD_CAPACITY));
    gi.setU8(GI_MAX_PARALLEL_TASKS, s[SUPPLEMENT_PARALLEL_TASKS]);
  }
  if (v > 11) {
    gi.setU8(GI_CPLD_LOADED, s[SUPPLEMENT_CPLD_LOADED]);
    gi.setU8(GI_CPLD_FLASH, s[SUPPLEMENT_CPLD_FLASH]);
    gi.setU32(GI_CPLD_READ, 1);
  }
  if (v > 13) {
    gi.setU8(GI_SEEPROM_LOADED, s[SUPPLEMENT_SEEPROM_LOADED]);
    // A nonzero invalid byte overrides the flash value with 255.
    gi.setU8(GI_SEEPROM_FLASH, s[SUPPLEMENT_SEEPROM_INVALID] != 0 ? 255 : s[SUPPLEMENT_SEEPROM_FLASH]);
  }
  if (v > 14) {
    gi.setU16(GI_CONTROLLER_MODES, recordU16(s, SUPPLEMENT_CONTROLLER_MODES));
    gi.setU32(GI_SUPPLEMENT_OPTIONS3_THIRD_WORD, recordU32(s, SUPPLEMENT_OPTIONS3_THIRD));
  }
  gi.setU64(GI_WORLD_WIDE_NAME, recordU64(s, SUPPLEMENT_WWN));
}

// Steps that read the identity replies (FIBs 703, 706, 707) into the block.
void readIdentity(REZAPI_CONTEXT* ctx, unsigned char* adapterInfo, unsigned char* supplement, bool* haveSupplement) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  _FIB fib;
  RezSendIdentityFib(ctx, FIB_REQUEST_ADAPTER_INFO, &fib, 1);
  memcpy(adapterInfo, fibData(&fib), ADAPTER_INFO_SIZE);
  *haveSupplement = (recordU32(adapterInfo, ADAPTER_INFO_OPTIONS) & OPTIONS_SUPPLEMENT) != 0;
  if (*haveSupplement) {
    RezSendIdentityFib(ctx, FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO, &fib, 1);
    memcpy(supplement, fibData(&fib), SUPPLEMENT_INFO_SIZE);
  }
  gi.setU64(GI_MONITOR_REVISION, recordU64(adapterInfo, 36));
  gi.setU64(GI_HARDWARE_REVISION, recordU64(adapterInfo, 44));
  gi.setU64(GI_BIOS_REVISION, recordU64(adapterInfo, 52));
  gi.setU32(GI_BATTERY_PLATFORM, recordU32(adapterInfo, 76));
  gi.setSupportedOptions(recordU32(adapterInfo, ADAPTER_INFO_OPTIONS));
  // The controller's 64-bit LBA option is kept only if the operating system and driver support it
  // too.
  if (faos_OsAndDriverSupport64BitLBA(ctx) != 1) gi.setSupportedOptions(gi.supportedOptions() & ~OPTIONS_64BIT_LBA);
  // Uses the option word stored just above, so the FIB sizes cannot be set before it.
  gi.setFibSizes((gi.supportedOptions() & OPTIONS_LARGE_FIB) != 0);
  // Without an answer from the driver, pass-through gets no flags and a maximum of 0x40000, or
  // 262,144.
  if (faos_GetMaxPassthroughAndMaxFibSize(ctx) != 1) {
    gi.setPassthroughFlags(0);
    gi.setMaxPassthroughSize(0x40000);
  }

  auto record = std::make_unique<_tagREZ_ADAPTER_ENUM_INFO>();
  memset(record->bytes, 0, sizeof record->bytes);
  PopulateOSIndependentPartAdapterEnum(record.get(), adapterInfo, *haveSupplement ? supplement : nullptr);
  wchar_t text[ENUM_INFO_ADAPTER_TYPE_TEXT_CHARS] = {};
  memcpy(text, record->bytes + ENUM_INFO_ADAPTER_TYPE_TEXT, sizeof text);
  // The enumeration record may hold a longer text than the block has room for, so it is cut here
  // with a terminator.
  text[GI_ADAPTER_TYPE_TEXT_CHARS - 1] = L'\0';
  gi.setAdapterTypeText(text);
  gi.setAdapterType(recordU32(record->bytes, ENUM_INFO_ADAPTER_TYPE));

  copySupplement(gi, *haveSupplement ? supplement : nullptr);
  // Tests the raw supplement, because the option word in the block is not set until
  // RezInitSupportedOptions runs at the end of this function.
  if (*haveSupplement && (recordU32(supplement, SUPPLEMENT_FEATURES) & OPTIONS2_EXT_SUPPLEMENT) != 0) {
    RezSendIdentityFib(ctx, FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO_EXT, &fib, 1);
    gi.setU64(GI_SUPPLEMENT_EXT, recordU64(fibData(&fib), 0));
    gi.setU64(GI_SUPPLEMENT_EXT + 8, recordU64(fibData(&fib), 8));
  }
  // Also sets the enabled-feature words, which deriveContainerKinds reads later in the open.
  RezInitSupportedOptions(gi, *haveSupplement ? supplement : nullptr);
}

// Starts with all twelve kind bits set and clears those the controller's parameter blocks or
// options do not back. If block 0 holds 1 and 16, blocks 1 to 5 are absent and the RAID 6 option
// is off, bits 2 to 11 are cleared and the mask ends as 0x003.
void deriveContainerKinds(REZAPI_CONTEXT* ctx, const unsigned char* b) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  // Block 5 is needed in addition to the base block for bits 5, 8 and 11, and here both of its
  // first words must be present.
  const bool p = present(b, 5, 0) && present(b, 5, 1);
  uint32_t mask = 0xFFF;
  if (present(b, 0, 1)) {
    // Block 0 with 1 in both words loses bit 1 only (0xFFD); with both words absent it loses bits
    // 0 and 1 (0xFFC).
    if (block(b, 0, 1) == 1 && block(b, 0, 0) == 1) mask = 0xFFD;
  } else if (!present(b, 0, 0)) {
    mask = 0xFFC;
  }
  if (blockAbsent(b, 4)) mask &= ~(1u << 2);
  if (blockAbsent(b, 1)) mask &= ~(1u << 3);
  if (blockAbsent(b, 2)) {
    mask &= ~((1u << 4) | (1u << 5));
  } else if (!p) {
    mask &= ~(1u << 5);
  }
  // Bit 17 belongs to the default enabled features, so it is set only if RezInitSupportedOptions
  // has already run.
  if (blockAbsent(b, 3) || (gi.enabledFeatures() & (1u << 17)) == 0) {
    mask &= ~((1u << 7) | (1u << 8));
  } else if (!p) {
    mask &= ~(1u << 8);
  }
  // These four kinds are described by a second reply, requested only when the RAID 6 option is
  // present. A transport failure there is thrown and ends the open.
  if ((gi.supportedOptions2() & OPTIONS2_RAID6) != 0) {
    unsigned char r[CONTAINER_OPTIONS_500_SIZE] = {};
    CT_ContainerOptions500(ctx, r);
    const uint32_t f2 = gi.enabledFeatures2();
    if (blockAbsent(r, 2) || (f2 & (1u << 2)) == 0) mask &= ~(1u << 6);
    if (blockAbsent(r, 1) || (f2 & (1u << 3)) == 0) mask &= ~(1u << 9);
    if (blockAbsent(r, 0) || (f2 & (1u << 4)) == 0) {
      mask &= ~((1u << 10) | (1u << 11));
    } else if (!p) {
      mask &= ~(1u << 11);
    }
  } else {
    mask &= ~((1u << 6) | (1u << 9) | (1u << 10) | (1u << 11));
  }
  gi.setContainerKindMask(mask);
}

// Derives member limits, stripe sizes and spare limits from the parameter blocks. The stripe words
// and word 5 of block 0 are multiplied by 512, so a stripe word of 32 is stored as 16,384.
void deriveLimits(REZAPI_CONTEXT* ctx, const unsigned char* b) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  const uint32_t first = blockAbsent(b, 0) ? 0 : static_cast<uint32_t>(block(b, 0, 1));
  gi.setU32(GI_VOLUME_MEMBER_LIMIT, first);
  gi.setU32(GI_VOLUME_SIZE_WORD, blockAbsent(b, 0) ? 0 : static_cast<uint32_t>(block(b, 0, 5)) * 512);
  uint32_t second = 0;
  if (!blockAbsent(b, 1)) {
    second = static_cast<uint32_t>(block(b, 1, 1));
    gi.setU32(GI_MIN_STRIPE, static_cast<uint32_t>(block(b, 1, 2)) * 512);
    gi.setU32(GI_THIRD_STRIPE, static_cast<uint32_t>(block(b, 1, 4)) * 512);
    gi.setU32(GI_MAX_STRIPE, static_cast<uint32_t>(block(b, 1, 3)) * 512);
  } else {
    // With block 1 absent, the stripe sizes come from the larger of blocks 0 and 3. The comparison
    // is signed, so a missing -1 loses to a real value: -1 and 2048 give 2048 * 512 = 1,048,576.
    auto larger = [&](int j) {
      return static_cast<uint32_t>(block(b, 0, j) > block(b, 3, j) ? block(b, 0, j) : block(b, 3, j)) * 512;
    };
    gi.setU32(GI_MIN_STRIPE, larger(2));
    gi.setU32(GI_THIRD_STRIPE, larger(4));
    gi.setU32(GI_MAX_STRIPE, larger(3));
  }
  gi.setU32(GI_RAID0_MEMBER_LIMIT, second);
  const uint32_t third = blockAbsent(b, 3) ? 0 : static_cast<uint32_t>(block(b, 3, 1));
  gi.setU32(GI_RAID5_MEMBER_LIMIT, third);
  uint32_t largest = first > second ? first : second;
  if (third > largest) largest = third;
  gi.setMaxContainerLimit(largest);
  // A limit of exactly 128 is accepted; 129 refuses the open.
  if (largest > kMaxContainerLimit) faos_Throw(REZ_STS_API_TOO_OLD, "RezOpenAdapter2W");
  // The smallest word 8 of all eight blocks serves as both spare limits. It is a signed minimum,
  // so a -1 in one block wins over the positive values of the others.
  int32_t smallest = block(b, 0, 8);
  for (int k = 1; k < 8; ++k) smallest = block(b, k, 8) < smallest ? block(b, k, 8) : smallest;
  gi.setU32(GI_SPARE_LIMIT, static_cast<uint32_t>(smallest));
  gi.setU32(GI_GLOBAL_SPARE_LIMIT, static_cast<uint32_t>(smallest));
}

// Prefers the manufacturing serial number and takes the one from the miscellaneous status if the
// first word is still zero. That status is read in both cases, because the flag at the end also
// comes from it.
void readSerialNumber(REZAPI_CONTEXT* ctx) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  unsigned char misc[MISC_STATUS_SIZE] = {};
  CT_GetMiscStatus(ctx, misc);
  _FIB fib;
  RezReadMfgSerialNumber(ctx, gi, &fib);
  if (gi.serialNumber(0) == 0) {
    // Keeps the option bit in step with the serial stored here, since RezSerialNumberText chooses
    // its format by that bit.
    gi.setSupportedOptions2(gi.supportedOptions2() & ~OPTIONS2_MFG_SERIAL);
    gi.setU32(GI_SERIAL_NUMBER3, 0);
    gi.setSerialNumber(recordU32(misc, 24), recordU32(misc, 28));
  }
  gi.setU32(GI_ONE, 1);
  gi.setU32(GI_MISC_STATUS_FLAG, recordU32(misc, 0) != 0 ? 1 : 0);
}

// Stores a copy of the connector map in the context, which then holds the allocated memory. The
// map is optional: a refused request, a first word other than 1 or a zero count leaves the context
// without one, and only a failed allocation ends the open.
void readConnectorMap(REZAPI_CONTEXT* ctx) {
  auto fib = std::make_unique<_FIB>();
  memset(fib->bytes, 0, sizeof fib->bytes);
  setFibCommand(fib.get(), FIB_REQUEST_CONNECTOR_MAP);
  setFibStructType(fib.get(), FIB_STRUCT_TYPE_FIB);
  setFibSize(fib.get(), 4);
  if (RezInternalSendReceiveFib(ctx, fib.get(), 0, kConnectorMapFib) != REZ_STS_SUCCESS) return;
  const unsigned char* data = fibData(fib.get());
  const uint32_t n = data[4];
  const uint32_t m = data[5];
  if (fibDataU32(fib.get(), 0) != 1 || n == 0 || m == 0) return;
  // Both counts are single bytes, so the sum cannot overflow. Counts of 2 and 4 give 32 + 48 + 20
  // = 100 bytes.
  const uint32_t size = n * 16 + m * 12 + 20;
  // A map that claims more than the reply carries is not kept.
  if (size > FIB_LARGE_DATA_SIZE) return;
  auto* map = static_cast<unsigned char*>(malloc(size));
  if (map == nullptr) faos_Throw(REZ_STS_ALLOCATION_FAILED, "RezOpenAdapter2W");
  memcpy(map, data, size);
  ctx->pConnectorMap = map;
  ctx->nConnectorMapSize = size;
}

void readFib916(REZAPI_CONTEXT* ctx) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  _FIB fib;
  RezSendIdentityFib(ctx, FIB_916, &fib, 1, FIB_SMALL_DATA_SIZE, 0);
  // This byte is stored whole and also split: 0x2D gives 5 for the low three bits, 1 for bit 3 and
  // 1 for bit 5.
  const uint8_t byte4 = fibData(&fib)[4];
  gi.setU8(GI_FIB916_BYTE5, fibData(&fib)[5]);
  gi.setU8(GI_FIB916_BYTE4, byte4);
  gi.setU32(GI_FIB916_BITS, byte4 & 7u);
  gi.setU32(GI_FIB916_BIT3, (byte4 >> 3) & 1u);
  gi.setU32(GI_FIB916_BIT5, (byte4 >> 5) & 1u);
}

// Steps 6 to 19 of the open, on a context whose driver channel is open.
void initContext(REZAPI_CONTEXT* ctx, const wchar_t* adapter, unsigned int apiVersion, uint32_t mode) {
  RezApiEntryExit trace("RezInternalCommonContextInit");
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  ctx->bNoHostDriver = 0;
  ctx->hApiMutex = CreateWrapperMutex(adapter);
  // A caller version at or above the always accepted build skips the table. Below it, a missing
  // entry refuses the caller just as a version that is too low does.
  if (apiVersion < REZ_ALWAYS_ACCEPTED_BUILD) {
    uint64_t needed = 0;
    if (!RezLookupRevision(REZ_COMPONENT_API, REZ_COMPONENT_APPLICATION, &needed) || apiVersion < needed) {
      faos_Throw(REZ_STS_APP_TOO_OLD, "RezOpenAdapter2W");
    }
  }
  ctx->hAdapter = UtilCreateHandle(ctx);
  if (ctx->hAdapter == nullptr) faos_Throw(REZ_STS_NO_HANDLE, "RezOpenAdapter2W");
  ctx->callerApiVersion = apiVersion;

  // Has to come before the first setter, because later steps leave fields they cannot supply at
  // zero.
  gi.clear();
  gi.setApiVersion(REZ_API_VERSION);
  gi.setApiBuild(REZ_API_BUILD);
  gi.setOsType(faos_GetOSType());
  gi.setAccessModeCopy(mode);

  // Asked before the access check and the revision exchange, so a paused controller is reported as
  // such and not as one of their failures.
  if (RezIsAdapterPaused(ctx) != 0) faos_Throw(REZ_STS_PAUSED_AT_OPEN, "RezOpenAdapter2W");
  unsigned int access = faos_CheckAdapterAccess(ctx, static_cast<REZ_ACCESS>(mode));
  if (access != REZ_STS_SUCCESS) faos_Throw(access, "RezOpenAdapter2W");
  checkRevisions(ctx);

  unsigned char adapterInfo[ADAPTER_INFO_SIZE] = {};
  unsigned char supplement[SUPPLEMENT_INFO_SIZE] = {};
  bool haveSupplement = false;
  readIdentity(ctx, adapterInfo, supplement, &haveSupplement);

  ctx->scsiMethod = CT_GetScsiMethod(ctx);
  // The bit can be set only from a supplement, so the buffer holds a real reply when this word is
  // read.
  if ((gi.supportedOptions3() & OPTIONS3_WORD_176) != 0) {
    gi.setU32(GI_SUPPLEMENT_WORD_176, recordU32(supplement, SUPPLEMENT_WORD_176));
  }
  unsigned char params[CONTAINER_PARAMETERS_SIZE] = {};
  CT_ContainerParams(ctx, params);
  deriveContainerKinds(ctx, params);

  _FIB fib;
  RezReadEnvironment(ctx, gi, &fib);

  gi.setU32(GI_PROCESSOR_TYPE, processorType(recordU32(adapterInfo, 4), recordU32(adapterInfo, 8)));
  gi.setU32(GI_PROCESSOR_CLOCK, recordU32(adapterInfo, 12));
  gi.setU32(GI_EXECUTABLE_MEMORY, recordU32(adapterInfo, 16));
  gi.setU32(GI_BUFFER_MEMORY, recordU32(adapterInfo, 20));
  gi.setU32(GI_TOTAL_MEMORY, recordU32(adapterInfo, 24));
  gi.setU32(GI_CLUSTERING, recordU32(adapterInfo, 60));
  gi.setU32(GI_CLUSTER_MASK, recordU32(adapterInfo, 64));

  if (ctx->bNoHostDriver == 0) {
    gi.setMinContainerSize(0xA00000);
    unsigned int compatible = faos_CheckDriverCompatibility(ctx);
    if (compatible != REZ_STS_SUCCESS) faos_Throw(compatible, "RezOpenAdapter2W");
  } else {
    gi.setMinContainerSize(0x80000);
    gi.setU64(GI_FILE_SYS_DRIVER_VERSION, 0);
    gi.setU64(GI_MINIPORT_DRIVER_VERSION, 0);
  }
  // The returned status is not checked; if the request fails, the id stays 0 and the open goes on.
  unsigned int oem = 0;
  RezGetAdapterOemId(ctx, &oem);
  gi.setOemId(oem);
  // 2 stands when the controller has no alarm option. Otherwise the state is bit 1 of the reply's
  // first word: 2 gives 1, and 1 gives 0.
  gi.setAlarmState(2);
  if ((gi.supportedOptions() & OPTIONS_ALARM) != 0) {
    unsigned char alarm[ALARM_INFO_SIZE] = {};
    CT_AlarmCmdOut(ctx, 190, alarm);
    gi.setAlarmState((recordU32(alarm, 0) >> 1) & 1u);
  }

  EnhancedGetBusInfo_CSS bus;
  unsigned int busStatus = SCSI_GetBusInfo(ctx, &bus);
  if (busStatus != REZ_STS_SUCCESS) faos_Throw(busStatus, "RezOpenAdapter2W");
  gi.setNBuses(recordU32(bus.bytes, BUS_INFO_BUSES));
  gi.setU32(GI_DEVICES_PER_BUS, recordU32(bus.bytes, BUS_INFO_HIGHEST_TARGET));
  // Both option bits are required, and only the second channel then gets mode 2; the others get 1.
  const bool dualMode = (gi.supportedOptions() & (OPTIONS_CHANNEL_MODE_A | OPTIONS_CHANNEL_MODE_B)) ==
                        (OPTIONS_CHANNEL_MODE_A | OPTIONS_CHANNEL_MODE_B);
  // The controller reports the bus count, so the loop is also bounded by the size of the context's
  // array.
  for (uint32_t i = 0; i < gi.nBuses() && i < static_cast<uint32_t>(REZAPI_CONTEXT::kMaxChannels); ++i) {
    ctx->channelModes[i] = i == 1 && dualMode ? 2 : 1;
  }
  deriveLimits(ctx, params);
  readSerialNumber(ctx);

  uint32_t limit = 0;
  uint32_t unused = 0;
  uint32_t simple = 0;
  uint32_t count =
      CT_GetContainerCount(ctx, &limit, &unused, &simple, gi.ctrContainerCountBlock(), GI_CONTAINER_COUNT_BLOCK_SIZE);
  gi.setMaxContainerNumber(count - 1);
  // Numbers start at 0, so a count of 256 gives 255 and passes, while 257 is refused. A count of 0
  // wraps to the largest unsigned value and is refused as well.
  if (count - 1 > kMaxContainerNumber) faos_Throw(REZ_STS_API_TOO_OLD, "RezOpenAdapter2W");
  gi.setContainerNumberLimit(limit);
  gi.setExtendedContainerNumberLimit(simple);
  gi.setU32(2280, 0);
  gi.setPartitionTableLength(30);
  gi.setOsTypeOverride(0);
  gi.setU32(GI_OEM_KIND, oemKind(recordU32(adapterInfo, ADAPTER_INFO_OEM_ID)));

  short pciBus = 0;
  short pciSlot = 0;
  faos_GetPCIBusAndSlotInfo(ctx, &pciBus, &pciSlot);
  gi.setPciBus(static_cast<uint16_t>(pciBus));
  gi.setPciSlot(static_cast<uint16_t>(pciSlot));
  gi.setBOce(faos_IsThereOCE(ctx));
  ctx->pBlinkManager = new (std::nothrow) REZ_BLINK_MANAGER();
  if (ctx->pBlinkManager == nullptr) faos_Throw(REZ_STS_ALLOCATION_FAILED, "RezOpenAdapter2W");
  // Any status this returns is ignored, so a refusal does not end the open.
  if ((gi.supportedOptions2() & OPTIONS2_RAID6) != 0) RezApiInternalGetRaid6Options(ctx, ctx->raid6Options);
  if ((gi.supportedOptions2() & OPTIONS2_CONNECTOR_MAP) != 0 && ctx->pConnectorMap == nullptr) readConnectorMap(ctx);
  if ((gi.u32(GI_SUPPLEMENT_OPTIONS3_THIRD_WORD) & THIRD_OPTIONS_FIB916) != 0) readFib916(ctx);
  // The device configuration cache; the open does not depend on it.
  try {
    ctx->GetQelIoConfig();
  } catch (REZ_STATUS) {
  }

  // Only these three modes get the event thread. Modes 10 and 11 were already replaced by
  // openAdapter and so count as read-only and read-write. The flag that RezInitCreateThread sets
  // must be copied into the context before the start.
  if (mode == REZ_ACC_READ_ONLY || mode == REZ_ACC_READ_WRITE || mode == REZ_ACC_SNAPSHOT) {
    ctx->bAifThreadStarted = 0;
    if (g_bRezNotThreadOwner.load() != 0) ctx->bNoAifThread = 1;
    AIF_StartThreadProcessing(ctx);
  }
}

// Runs in stages that differ in cleanup: the name, host and operating system checks own nothing, a
// failed channel needs only the context deleted, and after that OpenUndo does the release.
// *handleOut is written only on success, whereas *extra is set to 0 in every case.
unsigned int openAdapter(const wchar_t* name, const wchar_t* domain, unsigned int apiVersion, REZ_ACCESS mode,
                         void** handleOut, unsigned int* extra) {
  uint32_t m = mode;
  if (m == 10) m = REZ_ACC_READ_ONLY;
  if (m == 11) m = REZ_ACC_READ_WRITE;
  if (extra != nullptr) *extra = 0;

  wchar_t adapter[kAdapterChars] = {};
  wchar_t host[kHostChars] = {};
  wchar_t dom[kDomainChars] = {};
  unsigned int status = RezParseAdapterName(name, adapter, kAdapterChars, host, kHostChars, dom, kDomainChars);
  if (status != REZ_STS_SUCCESS) return status;
  if (adapter[0] == L'\0') return REZ_STS_INVALID_ADAPTER_NAME;
  if (domain != nullptr && domain[0] != L'\0') {
    if (dom[0] != L'\0') return REZ_STS_DOMAIN_TWICE;
    // The copy stops one short of the buffer, which began as zeros, so the text stays terminated
    // even when it is cut.
    wcsncpy(dom, domain, kDomainChars - 1);
  }
  if (host[0] == L'\0') {
    wcscpy(host, L".");
  } else {
    // Only the local machine can be opened. A host part is compared, case included, with the local
    // name in upper case; a match is replaced by "." so both ways of naming this machine store the
    // same host name.
    wchar_t local[257] = {};
    unsigned int length = 256;
    faos_GetHostName(local, &length);
    FA_wcsupr(local);
    if (wcsncmp(host, local, 256) != 0) return REZ_STS_GENERAL_FAILURE;
    wcscpy(host, L".");
  }
  status = RezValidHostOs();
  if (status != REZ_STS_SUCCESS) return status;

  auto* ctx = new (std::nothrow) REZAPI_CONTEXT();
  if (ctx == nullptr) return REZ_STS_ALLOCATION_FAILED;
  ctx->accessMode = m;
  // Its handle answers 9 until the open has finished.
  ctx->bAcceptsCalls = 0;
  int opened = 0;
  try {
    opened = faos_OpenChannelToAdapter(ctx, adapter);
  } catch (REZ_STATUS thrown) {
    // The channel was never opened, so the context is deleted directly instead of going through
    // RezReleaseContext.
    delete ctx;
    return thrown;
  }
  if (opened == 0) {
    delete ctx;
    return REZ_STS_NO_SUCH_ADAPTER;
  }

  // Declared outside the try block, so it still owns the context when the catch returns and
  // releases it on that path.
  OpenUndo undo(ctx);
  try {
    initContext(ctx, adapter, apiVersion, m);
  } catch (REZ_STATUS thrown) {
    return thrown;
  }
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  gi.setAdapterName(adapter);
  gi.setHostName(host);
  // The controller is the first entry in its own related-handle table, so exports that walk the
  // table, such as RezIsAdapterPausedEx, cover it too.
  ctx->relatedHandles[0] = REZ_RELATED_HANDLE{ctx->hAdapter, gi.serialNumber(0), gi.serialNumber(1)};
  ctx->nRelatedHandles = 1;
  // Disarmed before calls are accepted: from the next line on other threads can use the handle,
  // and the context must no longer be released from here.
  undo.release();
  UtilAcceptCalls(ctx, true);
  if (handleOut != nullptr) *handleOut = ctx->hAdapter;
  return REZ_STS_SUCCESS;
}

// A newly allocated wide copy of a narrow text (null for null); false when
// memory runs out.
bool widen(const char* text, std::unique_ptr<wchar_t[]>& out) {
  out.reset();
  if (text == nullptr) return true;
  size_t length = strlen(text);
  out.reset(new (std::nothrow) wchar_t[length + 1]());
  if (!out) return false;
  // Text that the current locale cannot convert is widened byte by byte, so a name with stray
  // bytes still gives a string of the same length.
  if (mbstowcs(out.get(), text, length + 1) == static_cast<size_t>(-1)) {
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  }
  out[length] = L'\0';
  return true;
}

}  // namespace

// The mutex name is a 15-character prefix plus the adapter name, of which at most 240 bytes fit.
// Opens that use the same adapter name therefore ask for the same mutex name.
void* CreateWrapperMutex(const wchar_t* adapterName) {
  char name[256] = "OruWrapperMutex";
  size_t used = strlen(name);
  if (adapterName != nullptr) {
    size_t converted = wcstombs(name + used, adapterName, sizeof name - used - 1);
    // A failed conversion may have written part of the name; cutting it off leaves the prefix
    // alone, the same name a null adapter gives.
    if (converted == static_cast<size_t>(-1)) name[used] = '\0';
  }
  name[sizeof name - 1] = '\0';
  return faos_CreateMutex(name);
}

// Lets a narrow callback fill wide buffers. user and password may be null; otherwise each needs
// room for 257 characters, because up to 256 are converted and a terminator follows. Text that
// cannot be converted becomes empty, and the callback's result is returned unchanged.
unsigned int PasswdCallbackWrapper(wchar_t* user, wchar_t* password, void* recordPointer) {
  auto* record = static_cast<PasswordRecord*>(recordPointer);
  if (record == nullptr || record->callback == nullptr) return 0;
  char narrowUser[257] = {};
  char narrowPassword[257] = {};
  unsigned int result = record->callback(narrowUser, narrowPassword, record->context);
  // Ends both texts even if the callback filled its buffers completely.
  narrowUser[256] = '\0';
  narrowPassword[256] = '\0';
  if (user != nullptr) {
    size_t n = mbstowcs(user, narrowUser, 256);
    user[n == static_cast<size_t>(-1) ? 0 : n] = L'\0';
  }
  if (password != nullptr) {
    size_t n = mbstowcs(password, narrowPassword, 256);
    password[n == static_cast<size_t>(-1) ? 0 : n] = L'\0';
  }
  return result;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezOpenAdapter2W(const wchar_t* name, const wchar_t* domain, unsigned int apiVersion,
                                         REZ_ACCESS mode, unsigned int, REZ_PASSWORD_CALLBACK_W, void*, void** handle,
                                         unsigned int* extra) {
  RezApiEntryExit trace("RezOpenAdapter2W");
  return openAdapter(name, domain, apiVersion, mode, handle, extra);
}

REZ_EXPORT unsigned int RezOpenAdapter2A(const char* name, const char* domain, unsigned int apiVersion, REZ_ACCESS mode,
                                         unsigned int reserved, REZ_PASSWORD_CALLBACK_A callback,
                                         void* callbackContext, void** handle, unsigned int* extra) {
  std::unique_ptr<wchar_t[]> wideName;
  std::unique_ptr<wchar_t[]> wideDomain;
  // A null name or domain stays null and passes this check; 91 is returned only when memory for a
  // wide copy runs out.
  if (!widen(name, wideName) || !widen(domain, wideDomain)) return 91;
  PasswordRecord record{callbackContext, callback};
  return RezOpenAdapter2W(wideName.get(), wideDomain.get(), apiVersion, mode, reserved,
                          callback != nullptr ? PasswdCallbackWrapper : nullptr,
                          callback != nullptr ? &record : nullptr, handle, extra);
}

REZ_EXPORT unsigned int RezOpenAdapterW(const wchar_t* name, const wchar_t* domain, unsigned int apiVersion,
                                        REZ_ACCESS mode, void** handle, unsigned int* extra) {
  return RezOpenAdapter2W(name, domain, apiVersion, mode, 1, nullptr, nullptr, handle, extra);
}

REZ_EXPORT unsigned int RezOpenAdapterA(const char* name, const char* domain, unsigned int apiVersion, REZ_ACCESS mode,
                                        void** handle, unsigned int* extra) {
  return RezOpenAdapter2A(name, domain, apiVersion, mode, 1, nullptr, nullptr, handle, extra);
}

REZ_EXPORT unsigned int RezInitCreateThread(unsigned int value) {
  RezApiEntryExit trace("RezInitCreateThread");
  // The flag is only ever raised here, and each later open reads it before it starts its event
  // thread. The export reports success whether or not ownership was granted.
  if (faos_GrantThreadOwnership(static_cast<int>(value)) == 1) g_bRezNotThreadOwner = 1;
  return REZ_STS_SUCCESS;
}

}
