// The controller's event log: FIB 900 announces the log's bytes, which follow
// by container continuation (sub-command 83) as a count byte and 144-byte
// records; each record's event notification becomes an event record of the
// caller's output. FIB 901 resets the log.

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"

using namespace STORLIB_NS;

STOR_NAMESPACE_BEGIN

bool keepsControllerLogs(const REZAPI_CONTEXT* ctx) {
  // Both event log exports ask this first, so a controller without the option bit gets a
  // not-supported answer and no FIB is sent.
  return (ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_CONTROLLER_LOGS) != 0;
}

STOR_NAMESPACE_END

namespace {

// The PAYLOAD offsets count from the start of the reply's data area. WORK_DATA_OFFSET puts the
// count byte at index 3 of the work buffer, so the first record starts at index 4, on a four-byte
// boundary.
enum : size_t {
  WORK_BUFFER_SIZE = 16384,
  WORK_DATA_OFFSET = 3,
  PAYLOAD_STATUS = 0,
  PAYLOAD_ANSWER = 8,
  PAYLOAD_BYTE_COUNT = 12
};

// The clearing has to come before the setters, which fill in the header. Neither log command takes
// arguments, so the data area goes out as zeros.
void buildLogFib(_FIB* fib, uint16_t command) {
  memset(fib->bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(fib, command);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, FIB_SMALL_DATA_SIZE);
}

// Writes one record as entry i of out.
void writeEntry(REZAPI_CONTEXT* ctx, const unsigned char* record, unsigned char* entry) {
  // The parser may read a whole adapter text past the 136-byte notification:
  // give it a zero-padded copy, never the bytes of the next record.
  unsigned char body[AIF_EVENT_BODY_MIN > AIF_EVENT_NOTIFY_SIZE ? AIF_EVENT_BODY_MIN : AIF_EVENT_NOTIFY_SIZE] = {};
  memcpy(body, record + EVENT_LOG_RECORD_NOTIFY, AIF_EVENT_NOTIFY_SIZE);
  unsigned int type = 0;
  REZ_EVENT_DETAILS details;
  tag_REZ_EVENT_GROUP_INFO group = {};
  ParseAifEventNotifyFib(ctx, nullptr, body, &type, &details, &group);
  // The event record inside the entry is the type word followed by details and group at their own
  // offsets. The time stamp belongs to the entry, outside the event record.
  unsigned char* event = entry + REZ_EVENT_LOG_ENTRY_EVENT;
  setRecordU32(event, 0, type);
  memcpy(event + REZ_EVENT_DETAILS_OFFSET, details.bytes, sizeof details.bytes);
  memcpy(event + REZ_EVENT_GROUP_OFFSET, group.bytes, sizeof group.bytes);
  setRecordU32(entry, REZ_EVENT_LOG_ENTRY_TIME, recordU32(record, EVENT_LOG_RECORD_TIME));
}

// Asks for the log, then fetches it by continuation and converts it record by record. The caller
// must supply at least one byte of output, because an empty log still writes its count.
unsigned int readEventLog(REZAPI_CONTEXT* ctx, unsigned char* out, unsigned int outSize) {
  _FIB fib;
  buildLogFib(&fib, FIB_NVRAM_EVENT_LOG);
  const unsigned int sent = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
  if (sent != REZ_STS_SUCCESS) return sent;
  if (fibDataU32(&fib, PAYLOAD_STATUS) != 0) return REZ_STS_CT_BAD_STATUS;
  const uint32_t answer = fibDataU32(&fib, PAYLOAD_ANSWER);
  // An empty log is a success with a count byte of 0, and no continuation is started.
  if (answer == EVENT_LOG_ANSWER_NONE) {
    out[0] = 0;
    return REZ_STS_SUCCESS;
  }
  if (answer != CT_REPLY_MULTI_NO_DATA) return REZ_STS_CT_BAD_RESPONSE;

  const uint64_t byteCount = fibDataU32(&fib, PAYLOAD_BYTE_COUNT);
  // An early, coarse check before anything is fetched: the byte count is rounded up to units of
  // 432, so 1441 bytes give 4 units. The exact check, by records, follows the transfer. The 64-bit
  // byteCount keeps the addition from wrapping near the 32-bit limit.
  if ((byteCount + 431) / 432 * REZ_EVENT_LOG_ENTRY_SIZE + 1 > outSize) return REZ_STS_BUFFER_TOO_SMALL;

  std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[WORK_BUFFER_SIZE]);
  if (!work) return REZ_STS_ALLOCATION_FAILED;
  // Bytes the transfer does not fill then read as zero, so a count byte that did not arrive means
  // no records.
  memset(work.get(), 0, WORK_BUFFER_SIZE);
  // The 900 reply's data is the container response that opens the transfer.
  _CONTAINERREPONSE response;
  memset(response.bytes, 0, sizeof response.bytes);
  memcpy(response.bytes, fibData(&fib), FIB_SMALL_DATA_SIZE);
  const unsigned int room = static_cast<unsigned int>(WORK_BUFFER_SIZE - WORK_DATA_OFFSET);
  const unsigned int fetched = CT_SendReceiveFIB(ctx, CT_CONTINUE_DATA, nullptr, nullptr, nullptr, nullptr, 0,
                                                 work.get() + WORK_DATA_OFFSET, room, 0, VM_ContainerConfig, &response);
  if (fetched != REZ_STS_SUCCESS) return fetched;

  // The announced size may exceed the buffer, so the smaller value bounds the record view. An
  // announced 1441 bytes stay 1441, while 20000 become 16381, which hold at most (16381 - 1) / 144
  // = 113 records.
  const size_t delivered = byteCount < room ? static_cast<size_t>(byteCount) : room;
  // The view keeps a pointer into the work buffer and owns nothing, so the buffer must outlive it.
  const RezEventLogRecords records(work.get() + WORK_DATA_OFFSET, delivered);
  // Every record the data holds must fit whole, its event record included.
  if (RezEventLogBytesNeeded(records.count()) > outSize) return REZ_STS_BUFFER_TOO_SMALL;
  out[0] = static_cast<unsigned char>(records.count());
  // Entry 0 starts at out itself, where the count byte sits. The time and event offsets within an
  // entry must therefore stay above 0, or the first entry would overwrite the count.
  for (size_t i = 0; i < records.count(); ++i) writeEntry(ctx, records.record(i), out + i * REZ_EVENT_LOG_ENTRY_SIZE);
  return REZ_STS_SUCCESS;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetNvramEventLog(void* handle, unsigned char* out, unsigned int outSize) {
  return RezRunExport("RezGetNvramEventLog", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // A size of 0 is refused here because even an empty log stores one byte.
                        if (out == nullptr || outSize == 0) return REZ_STS_BAD_PARAMETER;
                        return readEventLog(ctx, out, outSize);
                      });
}

REZ_EXPORT unsigned int RezResetNvramEventLog(void* handle) {
  // Clearing the log changes the controller: a write operation.
  return RezRunExport("RezResetNvramEventLog", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsControllerLogs(ctx)) return REZ_STS_NOT_SUPPORTED;
                        RezApiEntryExit trace("RezResetNvramEventLog");
                        try {
                          _FIB fib;
                          buildLogFib(&fib, FIB_RESET_NVRAM_EVENT_LOG);
                          // Success here is the transport status alone; the reply's data area is
                          // not examined, unlike when the log is read.
                          const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
                          if (status == REZ_STS_SUCCESS) {
                            trace.logToFileV("RezResetNvramEventLog: <> return REZ_STS_SUCCESS");
                          } else {
                            trace.logToFileV("RezResetNvramEventLog: <> return REZ_STS_SUCCESS != rezStatus");
                          }
                          return status;
                        } catch (REZ_STATUS status) {
                          // A status thrown on the way is traced and turned into the return value,
                          // so the caller receives it like any other status.
                          trace.logToFileV("RezResetNvramEventLog: <> catch");
                          return status;
                        }
                      });
}

}  // extern "C"
