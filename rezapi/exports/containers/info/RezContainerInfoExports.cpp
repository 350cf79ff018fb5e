// The container information exports: which container a query or a walk
// describes and from which source, the older record, the special-file name,
// and the check that containers can be joined.

#include "rezapi/exports/containers/info/RezContainerInfo.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

// A volume joins at most this many members.
constexpr uint32_t kMaxVolumeMembers = 48;

// Container numbers start at 0, so a highest number of 63 gives 64 and loops run below it.
uint32_t containerCount(const REZAPI_CONTEXT* ctx) { return ctx->generalInfo.maxContainerNumber() + 1; }

bool onlineListHolds(const REZAPI_CONTEXT* ctx, uint32_t number) {
  for (uint32_t i = 0; i < CT_OnlineCount(ctx); ++i) {
    if (CT_OnlineEntry(ctx, i) == number) return true;
  }
  return false;
}

// The offline logical-device record with that container number.
const unsigned char* offlineRecord(const REZAPI_CONTEXT* ctx, uint32_t number) {
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_LOGICAL_DEVICES) == 0) return nullptr;
  for (uint32_t i = 0; i < CT_OfflineCount(ctx); ++i) {
    const unsigned char* info = CT_OfflineInfo(ctx, i);
    if (info != nullptr && recordU32(info, 20) == number) return info;
  }
  return nullptr;
}

void convertOffline(REZAPI_CONTEXT* ctx, const unsigned char* record, unsigned char* info, unsigned int size) {
  // Clears the full size the caller gave, so that fields and members the conversion does not write
  // read as zero.
  memset(info, 0, size);
  CT_ConvertCtrInfo(ctx, record, info, CI_MemberRoom(size));
}

// One container, not walking.
unsigned int describeOne(REZAPI_CONTEXT* ctx, uint32_t number, unsigned char* info, unsigned int size) {
  cttype record;
  unsigned int type = 0;
  if (CT_GetContainer(ctx, number, &record, &type) != 0) {
    const unsigned int status = RezFillContainerInfoFromRecord(ctx, number, info, size);
    // The two internal answers have a meaning only for a walk, so a caller asking for one
    // container gets REZ_STS_NO_CONTAINER instead.
    return status == CI_NOT_DESCRIBED || status == CI_HIDDEN ? REZ_STS_NO_CONTAINER : status;
  }
  if (const unsigned char* offline = offlineRecord(ctx, number)) {
    convertOffline(ctx, offline, info, size);
    return REZ_STS_SUCCESS;
  }
  if (CT_GetPhantomContainer2(ctx, number, info, size) != 0) return REZ_STS_SUCCESS;
  return REZ_STS_NO_CONTAINER;
}

// Returns the first container from start on that can be described. With an online list present,
// the online and offline lists decide which numbers exist; without one, the container records do,
// with phantoms as the fallback. A start beyond the last number gives the end-of-walk status at
// once.
unsigned int walkFrom(REZAPI_CONTEXT* ctx, uint32_t start, bool fromIdentifier, unsigned char* info,
                      unsigned int size) {
  const bool listed = ctx->pOnlineLogicalDevices != nullptr;
  for (uint32_t number = start; number < containerCount(ctx); ++number) {
    cttype record;
    unsigned int type = 0;
    unsigned int status = REZ_STS_NO_CONTAINER;
    if (!listed) {
      if (CT_GetContainer(ctx, number, &record, &type) != 0) {
        status = RezFillContainerInfoFromRecord(ctx, number, info, size);
      } else if (CT_GetPhantomContainer2(ctx, number, info, size) != 0) {
        return REZ_STS_SUCCESS;
      } else {
        continue;
      }
    } else if (onlineListHolds(ctx, number)) {
      // A number that is on the online list but has no record ends the walk with a failure instead
      // of being skipped.
      if (CT_GetContainer(ctx, number, &record, &type) == 0) return REZ_STS_GENERAL_FAILURE;
      status = RezFillContainerInfoFromRecord(ctx, number, info, size);
    } else if (const unsigned char* offline = offlineRecord(ctx, number)) {
      convertOffline(ctx, offline, info, size);
      return REZ_STS_SUCCESS;
    } else {
      continue;
    }
    // A walk begun without an identifier stops at a hidden container, while one continued from an
    // identifier moves past it.
    if (status == CI_HIDDEN && !fromIdentifier) return REZ_STS_NO_CONTAINER;
    // Errors end the walk just as success does. Only the two internal answers reach the next
    // number, and the next fill starts over in the same buffer.
    if (status != CI_NOT_DESCRIBED && status != CI_HIDDEN) return status;
  }
  return REZ_STS_END_OF_CONTAINERS;
}

RezQelIoLogDevInfo* cachedDevice(REZAPI_CONTEXT* ctx, uint32_t number) {
  RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
  if (config == nullptr) return nullptr;
  // Top-level devices are searched before member devices, so a number present in both gives the
  // top-level one. The pointer stays owned by the configuration and must not outlive it.
  for (auto* list : {&config->topLogDevs, &config->memberLogDevs}) {
    for (auto& device : *list) {
      if (recordU32(device->bytes, 20) == number) return device.get();
    }
  }
  return nullptr;
}

unsigned int cachedSource(REZAPI_CONTEXT* ctx, int walk, const tag_REZ_CONTAINER* container, unsigned char* info,
                          unsigned int size) {
  // Done before the checks, so that even a refused or fruitless query leaves an initialized
  // record.
  CI_InitContainerInfo(info);
  if (container == nullptr && walk == 0) return REZ_STS_BAD_PARAMETER;
  uint32_t start = 0;
  // A walk starts one past the given container: 4 continues at 5. For 0xFFFFFFFF the sum wraps to
  // 0 and the walk starts at the beginning.
  if (container != nullptr) start = container->container + (walk != 0 ? 1 : 0);
  for (uint32_t number = start; number < containerCount(ctx); ++number) {
    RezQelIoLogDevInfo* device = cachedDevice(ctx, number);
    if (device == nullptr) {
      // A direct query looks at one number and does not search on. An absent container gives the
      // end-of-walk status here, where describeOne gives REZ_STS_NO_CONTAINER.
      if (walk == 0) return REZ_STS_END_OF_CONTAINERS;
      continue;
    }
    memset(info, 0, size);
    // Repeated because the memset has just wiped the initial values written on entry.
    CI_InitContainerInfo(info);
    if (recordU32(device->bytes, 100) == 1 || recordU32(device->bytes, 96) == 3) {
      CT_ConvertCtrInfo(ctx, device->bytes, info, CI_MemberRoom(size));
    } else {
      CT_ConvertOnlineCtrInfo(ctx, device, info, CI_MemberRoom(size));
    }
    return REZ_STS_SUCCESS;
  }
  return REZ_STS_END_OF_CONTAINERS;
}

// Checks the buffer, then picks the source: the cached device configuration when the controller
// supports device commands, otherwise the records and lists. The size check must come first,
// because the fills write the fixed part without testing for it.
unsigned int mostInfo(REZAPI_CONTEXT* ctx, int walk, const tag_REZ_CONTAINER* container, unsigned char* info,
                      unsigned int size) {
  if (info == nullptr) return REZ_STS_BAD_PARAMETER;
  if (size < CI_MIN_SIZE) return REZ_STS_BUFFER_TOO_SMALL;
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) != 0) {
    return cachedSource(ctx, walk, container, info, size);
  }
  if (container == nullptr) {
    if (walk == 0) return REZ_STS_BAD_PARAMETER;
    // The lists are refreshed where a walk begins, and the following steps reuse them. Each step
    // is a separate call that continues from the container the last one returned.
    CT_UpdateContainerLists(ctx);
    return walkFrom(ctx, 0, false, info, size);
  }
  if (walk == 0) {
    // Refuses numbers beyond the controller's highest before the sources are asked.
    if (container->container >= containerCount(ctx)) return REZ_STS_NO_CONTAINER;
    return describeOne(ctx, container->container, info, size);
  }
  const uint32_t start = container->container + 1;
  // An identifier of 0xFFFFFFFF wraps to 0, which also begins a walk and so refreshes the lists as
  // a null identifier does.
  if (start == 0) CT_UpdateContainerLists(ctx);
  return walkFrom(ctx, start, true, info, size);
}

// The state word the missing-container builder reads.
void updateInfoFlags(REZAPI_CONTEXT* ctx, int walk, const tag_REZ_CONTAINER* container) {
  if (walk != 0) {
    ctx->containerInfoFlags |= 1u;
    if (container != nullptr && container->container == 0) ctx->containerInfoFlags |= ~2u;
  } else {
    ctx->containerInfoFlags |= ~1u;
  }
}

// The container number is read from the record, so the record must be filled before this is
// called.
void specialFile(REZAPI_CONTEXT* ctx, unsigned char* info) {
  std::string adapter;
  for (wchar_t c : ctx->generalInfo.adapterName()) {
    // Characters beyond ASCII become a question mark before lowering, so tolower gets a value it
    // can take.
    adapter += static_cast<char>(std::tolower(static_cast<unsigned char>(c < 0x80 ? c : '?')));
  }
  // The host call takes the adapter name through a plain char pointer, so it gets a writable,
  // terminated copy.
  std::vector<char> buffer(adapter.begin(), adapter.end());
  buffer.push_back('\0');
  char name[256] = {};
  faos_ContainerSpecialFile(ctx, buffer.data(), name, static_cast<int>(recordU32(info, CI_NUMBER)));
  // Guarantees a terminator even if the host call filled the whole array.
  name[sizeof name - 1] = '\0';
  setRecordTerminatedText(info, CI_SPECIAL_FILE, CI_SPECIAL_FILE_SIZE, name);
}

// The older record: the fixed fields it shares, then its members at 488.
unsigned int toOldRecord(const unsigned char* extended, unsigned char* old, unsigned int size) {
  memcpy(old, extended, CI_SPECIAL_FILE);
  memcpy(old + CI_SPECIAL_FILE, extended + CI_SPECIAL_FILE, CI_OLD_SPECIAL_FILE_SIZE);
  // The older record has a shorter name field, so a long special-file name is cut there and
  // terminated in the byte after it.
  old[CI_SPECIAL_FILE + CI_OLD_SPECIAL_FILE_SIZE] = 0;
  setRecordU32(old, CI_WORD_480, recordU32(extended, CI_WORD_480));
  setRecordU32(old, 484, 0);
  const uint32_t members = recordU32(extended, CI_MEMBER_COUNT);
  // The members start at 488 and take 72 bytes each, so 3 of them need 488 + 216 = 704 bytes. A
  // smaller buffer keeps its fixed fields but gets no members.
  if (CI_OLD_MEMBERS + static_cast<uint64_t>(CI_MEMBER_SIZE) * members > size) return REZ_STS_BUFFER_TOO_SMALL;
  memcpy(old + CI_OLD_MEMBERS, extended + CI_MEMBERS, static_cast<size_t>(CI_MEMBER_SIZE) * members);
  return REZ_STS_SUCCESS;
}

// Runs a fill for the extended record in a temporary buffer and converts the result, so the older
// exports share the code of the newer ones. The caller's record is untouched unless the fill
// succeeds.
template <class Fill>
unsigned int oldForm(const char* name, void* handle, REZ_CONTAINER_INFO* info, unsigned int size, Fill&& fill) {
  return RezRunExport(name, handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (info == nullptr) return REZ_STS_BAD_PARAMETER;
    if (size < CI_OLD_MIN_SIZE) return REZ_STS_BUFFER_TOO_SMALL;
    // The cap of 1024 bounds the temporary buffer to 656 + 72 * 1024 = 74384 bytes, whatever limit
    // the controller reports.
    const uint32_t largest = std::min<uint32_t>(ctx->generalInfo.maxContainerLimit(), 1024);
    std::vector<unsigned char> extended;
    try {
      extended.assign(CI_MIN_SIZE + static_cast<size_t>(CI_MEMBER_SIZE) * largest, 0);
    } catch (const std::bad_alloc&) {
      // Running out of memory becomes status 91 here, inside the callback.
      return 91u;
    }
    const unsigned int status = fill(ctx, extended.data(), static_cast<unsigned int>(extended.size()));
    if (status != REZ_STS_SUCCESS) return status;
    return toOldRecord(extended.data(), info->bytes, size);
  });
}

}  // namespace

extern "C" REZ_EXPORT unsigned int RezGetMostContainerInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                            REZ_CONTAINER_INFO_EXTND* info, unsigned int size) {
  return RezRunExport("RezGetMostContainerInfo2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        // A null record is passed on as null, so that mostInfo refuses it and the
                        // pointer is not dereferenced here.
                        return mostInfo(ctx, walk, container, info != nullptr ? info->bytes : nullptr, size);
                      });
}

extern "C" REZ_EXPORT unsigned int RezNewGetMostContainerInfo2(void* handle, int walk,
                                                               const tag_REZ_CONTAINER* container,
                                                               REZ_CONTAINER_INFO_EXTND* info, unsigned int size) {
  return RezRunExport("RezNewGetMostContainerInfo2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (info == nullptr) return REZ_STS_BAD_PARAMETER;
                        if (size < CI_MIN_SIZE) return REZ_STS_BUFFER_TOO_SMALL;
                        // Goes to the cached configuration without looking at the device-command
                        // option that mostInfo tests.
                        return cachedSource(ctx, walk, container, info->bytes, size);
                      });
}

extern "C" REZ_EXPORT unsigned int RezGetExtendedInfo2(void* handle, int, const tag_REZ_CONTAINER*,
                                                       REZ_CONTAINER_INFO_EXTND* info, unsigned int) {
  return RezRunExport("RezGetExtendedInfo2", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) {
    // Works on the number already in the record; the walk and container arguments play no part. A
    // null record is accepted and still gives success.
    if (info != nullptr) specialFile(ctx, info->bytes);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

extern "C" REZ_EXPORT unsigned int RezGetContainerInfo2(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                        REZ_CONTAINER_INFO_EXTND* info, unsigned int size) {
  return RezRunExport("RezGetContainerInfo2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        updateInfoFlags(ctx, walk, container);
                        const unsigned int status =
                            mostInfo(ctx, walk, container, info != nullptr ? info->bytes : nullptr, size);
                        // Success implies a record that is not null, because mostInfo refuses a
                        // null one. After a failure the number may not be filled in, so no name is
                        // made.
                        if (status == REZ_STS_SUCCESS) specialFile(ctx, info->bytes);
                        return status;
                      });
}

extern "C" REZ_EXPORT unsigned int RezGetMostContainerInfo(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                           REZ_CONTAINER_INFO* info, unsigned int size) {
  return oldForm("RezGetMostContainerInfo", handle, info, size,
                 [&](REZAPI_CONTEXT* ctx, unsigned char* extended, unsigned int extendedSize) {
                   return mostInfo(ctx, walk, container, extended, extendedSize);
                 });
}

extern "C" REZ_EXPORT unsigned int RezGetContainerInfo(void* handle, int walk, const tag_REZ_CONTAINER* container,
                                                       REZ_CONTAINER_INFO* info, unsigned int size) {
  return oldForm("RezGetContainerInfo", handle, info, size,
                 [&](REZAPI_CONTEXT* ctx, unsigned char* extended, unsigned int extendedSize) {
                   const unsigned int status = mostInfo(ctx, walk, container, extended, extendedSize);
                   // The name is written into the extended record before oldForm converts it, so
                   // toOldRecord does the shortening.
                   if (status == REZ_STS_SUCCESS) specialFile(ctx, extended);
                   return status;
                 });
}

extern "C" REZ_EXPORT unsigned int RezGetExtendedInfo(void* handle, int, const tag_REZ_CONTAINER*,
                                                      REZ_CONTAINER_INFO* info, unsigned int) {
  return RezRunExport("RezGetExtendedInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) {
    if (info != nullptr) specialFile(ctx, info->bytes);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

extern "C" REZ_EXPORT void RezInitContainerInfo(REZ_CONTAINER_INFO_EXTND* info) {
  if (info != nullptr) CI_InitContainerInfo(info->bytes);
}

extern "C" REZ_EXPORT void DebugPrintContainerInfo(const char*, REZ_CONTAINER_INFO_EXTND*) {
  RezApiEntryExit trace("DebugPrintContainerInfo");
}

extern "C" REZ_EXPORT unsigned int CheckMContainerValidity(void* handle, const tag_REZ_CONTAINER* containers,
                                                           unsigned int count, unsigned int) {
  // Opens no export frame of its own; the handle is used by the RezGetContainerInfo call made for
  // each container.
  RezApiEntryExit trace("CheckMContainerValidity");
  if (containers == nullptr || count == 0) return REZ_STS_BAD_PARAMETER;
  // Room for 128 members in the older layout: 488 + 72 * 128 = 9704.
  constexpr unsigned int kInfoSize = 9704;
  std::vector<unsigned char> info(kInfoSize, 0);
  uint32_t firstType = 0;
  uint32_t members = 0;
  for (unsigned int i = 0; i < count; ++i) {
    REZ_CONTAINER_INFO* record = reinterpret_cast<REZ_CONTAINER_INFO*>(info.data());
    // One buffer serves all the queries, so the type and member count must be taken from it before
    // the next round. The first query that fails ends the check with its status.
    const unsigned int status = RezGetContainerInfo(handle, 0, &containers[i], record, kInfoSize);
    if (status != REZ_STS_SUCCESS) return status;
    const uint32_t type = recordU32(info.data(), CI_TYPE);
    if (i == 0) {
      // The first container sets the type the others must match; a single container therefore
      // passes this test.
      firstType = type;
    } else if (type != firstType) {
      return 421;
    }
    members += recordU32(info.data(), CI_MEMBER_COUNT);
  }
  // The limit applies to the sum over the containers: 24 and 24 members make 48 and pass, while 24
  // and 25 make 49 and give status 24.
  if (firstType == 1 && members > kMaxVolumeMembers) return 24;
  return REZ_STS_SUCCESS;
}
