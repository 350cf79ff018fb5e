// The cache data the controller preserved for logical drives that went away:
// the list (container sub-command 262 for version and count, 259 for the
// entries) and the discard of one drive's data (258).

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezMaintenance.h"

using namespace STORLIB_NS;

namespace {

enum : uint32_t { CT_CLEAR_PRESERVED_CACHE = 258, CT_GET_PRESERVED_ENTRIES = 259, CT_GET_PRESERVED_INFO = 262 };
constexpr size_t kReplyArea = 4096;
// Bounds the entries to 64 * 16 = 1024 bytes, whatever count the controller reports.
constexpr uint32_t kMaxEntries = 64;
constexpr size_t kEntrySize = 16;
// Offset of the first entry in the caller's list, past the header words at 0, 4 and 8.
constexpr size_t kEntries = 16;

// Asks for at least one byte, so an empty list still gets a valid pointer and null means only that
// memory ran out. The nothrow form lets callers return a status for that instead of throwing.
std::unique_ptr<unsigned char[]> zeroedBuffer(size_t size) {
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
  if (buffer) memset(buffer.get(), 0, size == 0 ? 1 : size);
  return buffer;
}

// Translates the controller's own answer word. It is meaningful only after the exchange has
// succeeded, so callers test the transport status first.
unsigned int answerStatus(uint32_t r0) {
  if (r0 == CT_REPLY_SUCCESS) return REZ_STS_SUCCESS;
  if (r0 == CT_REPLY_NOT_SUPPORTED) return REZ_STS_GENERAL_FAILURE;
  return REZ_STS_CONTAINER_BAD_STATUS;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezClearPreservedLogicalDriveCache(void* handle, unsigned int logicalDrive) {
  return RezRunExport("RezClearPreservedLogicalDriveCache", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        auto buffer = zeroedBuffer(kReplyArea);
                        if (!buffer) return REZ_STS_ALLOCATION_FAILED;
                        // The word carries the drive number out and the controller's answer back.
                        uint32_t w0 = logicalDrive;
                        uint32_t w1 = 0;
                        uint32_t w2 = 0;
                        const unsigned int status = CT_SendReceiveFIB(ctx, CT_CLEAR_PRESERVED_CACHE, &w0, &w1, &w2,
                                                                      nullptr, 0, buffer.get(), kReplyArea, 0);
                        // After a failed exchange w0 may still hold the drive number, so it must
                        // not be read as an answer.
                        if (status != REZ_STS_SUCCESS) return status;
                        return answerStatus(w0);
                      });
}

REZ_EXPORT unsigned int RezGetPreservedLogicalDriveInfo(void* handle, REZ_PRESERVED_CACHE_INFO* list) {
  return RezRunExport("RezGetPreservedLogicalDriveInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (list == nullptr) return REZ_STS_BAD_PARAMETER;
                        uint32_t version = 0;
                        uint32_t count = 0;
                        uint32_t extra = 0;
                        {
                          // Lives only in this block, so the first reply area is released before
                          // the entries are allocated and fetched.
                          auto buffer = zeroedBuffer(kReplyArea);
                          if (!buffer) return REZ_STS_ALLOCATION_FAILED;
                          uint32_t w0 = 0;
                          uint32_t w1 = 0;
                          uint32_t w2 = 0;
                          const unsigned int status =
                              CT_SendReceiveFIB(ctx, CT_GET_PRESERVED_INFO, &w0, &w1, &w2, nullptr, 0, buffer.get(),
                                                kReplyArea, 0, VM_ContainerConfig, nullptr, &extra);
                          if (status != REZ_STS_SUCCESS) return status;
                          if (w0 != CT_REPLY_SUCCESS) return answerStatus(w0);
                          // Versions other than 1 and 2 become 0, which is refused as not
                          // supported below.
                          version = (w1 == 1 || w1 == 2) ? w1 : 0;
                          count = w2;
                        }
                        // Tested ahead of the version, so a reply with 65 entries and an unknown
                        // version gives the general failure.
                        if (count > kMaxEntries) return REZ_STS_GENERAL_FAILURE;
                        if (version == 0) return REZ_STS_NOT_SUPPORTED;
                        const size_t bytes = count * kEntrySize;
                        auto entries = zeroedBuffer(bytes);
                        if (!entries) return REZ_STS_ALLOCATION_FAILED;
                        // The header is written before the entries are fetched. If the second
                        // exchange fails, the caller's list already has the version and count but
                        // its entries are unchanged, so they count only on success.
                        setRecordU32(list->bytes, 0, version);
                        setRecordU32(list->bytes, 4, count);
                        // For version 1 the word at 8 keeps whatever the caller had there.
                        if (version == 2) setRecordU32(list->bytes, 8, extra);
                        uint32_t w0 = 0;
                        uint32_t w1 = 0;
                        uint32_t w2 = 0;
                        // Sent even for an empty list, then with a null buffer and length 0.
                        const unsigned int status =
                            CT_SendReceiveFIB(ctx, CT_GET_PRESERVED_ENTRIES, &w0, &w1, &w2, nullptr, 0,
                                              count != 0 ? entries.get() : nullptr, static_cast<unsigned int>(bytes), 0);
                        if (status != REZ_STS_SUCCESS) return status;
                        if (w0 != CT_REPLY_SUCCESS) return answerStatus(w0);
                        // Copied only once both the exchange and the controller's answer are good.
                        // For 3 entries this is 48 bytes, placed from offset 16, so the caller's
                        // list must have room for the reported count.
                        memcpy(list->bytes + kEntries, entries.get(), bytes);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
