// The dead-drive log and the drive error table: container commands of the
// VM command 21, each answered by the controller with a count, a header or
// the entries themselves. Clears and the older reads return the status of
// their exchange.

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"

using namespace STORLIB_NS;

namespace {

enum : size_t { DEAD_DRIVE_HEADER_VERSION = 16 };
// Either the channel or the device may carry this value in RezClearDriveErrorTable; one of them is
// enough to make the drive word 0.
constexpr uint32_t kAllDrives = 0x7fffffff;

// One exchange of VM command 21 with parameter words p0, p1 and an optional
// reply area.
unsigned int exchange(REZAPI_CONTEXT* ctx, unsigned int subCommand, unsigned int* p0, unsigned int* p1, void* reply,
                      unsigned int replySize) {
  // Every command in this file is sent through here, with the sub-command as the command and
  // VM_DrvErrTblLog selecting the VM command. The parameter words go by address because they can
  // carry an answer back, as RezGetDriveErrorTableSize relies on.
  return CT_SendReceiveFIB(ctx, subCommand, p0, p1, nullptr, nullptr, 0, reply, replySize, 0, VM_DrvErrTblLog);
}

unsigned int askCount(REZAPI_CONTEXT* ctx, unsigned int subCommand, uint32_t& count) {
  unsigned char reply[4] = {};
  const unsigned int status = exchange(ctx, subCommand, nullptr, nullptr, reply, sizeof reply);
  // A failed exchange yields a count of 0 rather than whatever is in the reply, so callers may
  // store the count before they look at the status.
  count = status == REZ_STS_SUCCESS ? recordU32(reply, 0) : 0;
  return status;
}

// The older list reads: the count, then at most the caller's number of
// entries.
unsigned int readOlderList(REZAPI_CONTEXT* ctx, unsigned int countCommand, unsigned int entriesCommand,
                           size_t entrySize, unsigned int* count, unsigned char* entries) {
  if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
  if (count == nullptr) return REZ_STS_BAD_PARAMETER;
  // *count is both input and output: the caller's room, in entries and not bytes, must be saved
  // before the controller's answer overwrites it.
  const uint32_t room = *count;
  uint32_t answer = 0;
  const unsigned int status = askCount(ctx, countCommand, answer);
  *count = answer;
  if (status != REZ_STS_SUCCESS) return status;
  // A call without entries, or with room for none, is a pure count query: it succeeds with the
  // controller's total in *count, which the caller can use to allocate for a second call.
  if (entries == nullptr || room == 0 || answer == 0) return REZ_STS_SUCCESS;
  // With 10 entries on the controller, room for 4 and 48 bytes each, 4 are wanted, 192 bytes are
  // requested and *count becomes 4 instead of 10.
  const uint32_t wanted = answer < room ? answer : room;
  const uint64_t bytes = static_cast<uint64_t>(wanted) * entrySize;
  // The reply size is a 32-bit argument, so a larger product is refused rather than cut short.
  // *count then still holds the controller's total.
  if (bytes > 0xFFFFFFFFu) return REZ_STS_BAD_PARAMETER;
  *count = wanted;
  return exchange(ctx, entriesCommand, nullptr, nullptr, entries, static_cast<unsigned int>(bytes));
}

// Reads the header first, since its version decides both where the entry count comes from and how
// long an entry is. Then it either reports the bytes needed or fetches the entries. Unlike the
// count of RezGetDeadDriveLog, *size is in bytes, and header must have room for
// REZ_DEAD_DRIVE_HEADER_SIZE bytes.
unsigned int readDeadDriveLog2(REZAPI_CONTEXT* ctx, unsigned char* header, unsigned char* entries,
                               unsigned int* size) {
  const unsigned int read = exchange(ctx, DEAD_DRIVE_HEADER, nullptr, nullptr, header, REZ_DEAD_DRIVE_HEADER_SIZE);
  if (read != REZ_STS_SUCCESS) return read;
  uint64_t needed = 0;
  uint32_t count = 0;
  switch (recordU16(header, DEAD_DRIVE_HEADER_VERSION)) {
    // Version 1 carries the count in the header's first word, and 3 entries need 3 x 56 = 168
    // bytes.
    case 1:
      count = recordU32(header, 0);
      needed = static_cast<uint64_t>(count) * DEAD_DRIVE_ENTRY_V1;
      break;
    case 0: {
      const unsigned int asked = askCount(ctx, DEAD_DRIVE_COUNT, count);
      if (asked != REZ_STS_SUCCESS) return asked;
      // Version 0 has its count fetched by a separate command. Storing it in the first word lets
      // the caller find the count at the same place for versions 0 and 1; 3 entries need 3 x 48 =
      // 144 bytes here.
      setRecordU32(header, 0, count);
      needed = static_cast<uint64_t>(count) * DEAD_DRIVE_ENTRY_V0;
      break;
    }
    default:
      break;
  }
  // This is also how a caller asks for the size: a null entries pointer ends in
  // REZ_STS_BUFFER_TOO_SMALL with the needed bytes in *size, even when that is 0. The header is
  // already filled in by then.
  if (entries == nullptr || *size < needed) {
    *size = needed > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(needed);
    return REZ_STS_BUFFER_TOO_SMALL;
  }
  // The whole capacity is cleared, not just the needed bytes, because the exchange below is given
  // all of *size. Whatever it leaves unwritten then reads as zero.
  if (count != 0) memset(entries, 0, *size);
  return exchange(ctx, DEAD_DRIVE_ENTRIES, nullptr, nullptr, entries, *size);
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetDeadDriveLog2(void* handle, unsigned char* header, unsigned char* entries,
                                            unsigned int* size) {
  return RezRunExport("RezGetDeadDriveLog2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        if (header == nullptr || size == nullptr) return REZ_STS_BAD_PARAMETER;
                        return readDeadDriveLog2(ctx, header, entries, size);
                      });
}

REZ_EXPORT unsigned int RezGetDeadDriveLog(void* handle, unsigned int* count, unsigned char* entries) {
  return RezRunExport("RezGetDeadDriveLog", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Uses the fixed 48-byte entry and never looks at the header's version,
                        // unlike RezGetDeadDriveLog2.
                        return readOlderList(ctx, DEAD_DRIVE_COUNT, DEAD_DRIVE_ENTRIES, DEAD_DRIVE_ENTRY_V0, count,
                                             entries);
                      });
}

REZ_EXPORT unsigned int RezClearDeadDriveLog(void* handle) {
  return RezRunExport("RezClearDeadDriveLog", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        return exchange(ctx, DEAD_DRIVE_CLEAR, nullptr, nullptr, nullptr, 0);
                      });
}

REZ_EXPORT unsigned int RezGetDriveErrorTableSize(void* handle, unsigned int* size) {
  // Zeroed ahead of the frame, so a failure at any point leaves 0 and not an old value.
  if (size != nullptr) *size = 0;
  return RezRunExport("RezGetDriveErrorTableSize", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        if (size == nullptr) return REZ_STS_BAD_PARAMETER;
                        unsigned int word = 0;
                        // No reply area is passed: the size comes back in the first parameter
                        // word, which is copied out only when the exchange succeeds.
                        const unsigned int status = exchange(ctx, DRV_ERR_TABLE_SIZE, &word, nullptr, nullptr, 0);
                        if (status == REZ_STS_SUCCESS) *size = word;
                        return status;
                      });
}

REZ_EXPORT unsigned int RezGetDriveErrorTable2(void* handle, int size, unsigned char* table) {
  // A size of 0 is refused before the handle is looked at; a negative one
  // would stand for a huge buffer.
  if (size <= 0 || table == nullptr) return REZ_STS_BAD_PARAMETER;
  return RezRunExport("RezGetDriveErrorTable2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // The cast keeps the value, since sizes of 0 and below were turned away
                        // before the frame was entered.
                        return exchange(ctx, DRV_ERR_TABLE, nullptr, nullptr, table, static_cast<unsigned int>(size));
                      });
}

REZ_EXPORT unsigned int RezGetDriveErrorTable(void* handle, unsigned int* count, unsigned char* entries) {
  return RezRunExport("RezGetDriveErrorTable", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Follows the same count-then-entries path as RezGetDeadDriveLog, with
                        // 12-byte entries and its own pair of sub-commands.
                        return readOlderList(ctx, DRV_ERR_OLD_COUNT, DRV_ERR_OLD_ENTRIES, DRV_ERR_OLD_ENTRY, count,
                                             entries);
                      });
}

REZ_EXPORT unsigned int RezClearDriveErrorTable(void* handle, unsigned int channel, unsigned int device,
                                                unsigned int counter) {
  return RezRunExport("RezClearDriveErrorTable", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // Packs the device into the low 16 bits and the channel into the 8 bits
                        // above: channel 2, device 5 gives 2 x 65536 + 5 = 131077. Higher bits of
                        // either argument are dropped, so the comparison with kAllDrives has to
                        // come before the masking.
                        unsigned int drive = channel == kAllDrives || device == kAllDrives
                                                 ? 0u
                                                 : (device & 0xFFFFu) + (channel & 0xFFu) * 65536u;
                        unsigned int selector = counter;
                        return exchange(ctx, DRV_ERR_CLEAR_COUNTERS, &drive, &selector, nullptr, 0);
                      });
}

}  // extern "C"
