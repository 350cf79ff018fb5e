// The controller-internal logs, read by number: FIB 911 answers a log's
// 23-byte description, FIB 912 its data, in the reply itself or, when the
// reply says so, by container continuation under the key it names.

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"

using namespace STORLIB_NS;

namespace {

// The LOG offsets count from the start of the reply's data area, and the byte at 6 decides which
// group applies: the inline length and data, or the check, key and length of a continuation. The
// RESPONSE offsets belong to a different layout, the container response.
enum : size_t {
  LOG_CONTINUED = 6,          // byte: not 0 when the data follows by continuation
  LOG_INLINE_LENGTH = 2,      // u32
  LOG_INLINE_DATA = 41,
  LOG_CONTINUED_CHECK = 7,    // u16, 0 in a well-formed reply
  LOG_CONTINUED_KEY = 9,      // u32
  LOG_CONTINUED_LENGTH = 13,  // u32
  // The container response that opens the continuation.
  RESPONSE_ANSWER = 8,
  RESPONSE_TOTAL = 12,
  RESPONSE_FINAL = 16,
  RESPONSE_KEY = 20
};
// The description request declares just its one argument, the four-byte log number, while the data
// request declares the whole small data area.
constexpr uint16_t kInfoRequestSize = 4;

// The log number is written after the clearing, as the first word of the data area; the rest of
// that area stays zero.
void buildInternalLogFib(_FIB* fib, uint16_t command, uint16_t size, unsigned int logID) {
  memset(fib->bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(fib, command);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, size);
  setFibDataU32(fib, 0, logID);
}

// This reply is not itself a container response, so one is put together from its length and key.
// The event log differs there: its reply can be copied as it stands.
unsigned int readContinued(REZAPI_CONTEXT* ctx, const unsigned char* payload, unsigned char* out,
                           unsigned int outSize) {
  const uint32_t length = recordU32(payload, LOG_CONTINUED_LENGTH);
  // An empty continuation or a non-zero check word is refused before any transfer starts.
  if (length == 0 || recordU16(payload, LOG_CONTINUED_CHECK) != 0) return REZ_STS_INTERNAL_LOG_MALFORMED;
  if (outSize < length) return REZ_STS_BUFFER_TOO_SMALL;
  _CONTAINERREPONSE response;
  memset(response.bytes, 0, sizeof response.bytes);
  // The same answer value that the event log reply must carry before its continuation may begin.
  setRecordU32(response.bytes, RESPONSE_ANSWER, CT_REPLY_MULTI_NO_DATA);
  setRecordU32(response.bytes, RESPONSE_TOTAL, length);
  setRecordU32(response.bytes, RESPONSE_FINAL, 0);
  setRecordU32(response.bytes, RESPONSE_KEY, recordU32(payload, LOG_CONTINUED_KEY));
  // The data goes straight into the caller's buffer without a staging copy, so the contents of out
  // should not be relied on when this returns a failure.
  return CT_SendReceiveFIB(ctx, CT_CONTINUE_DATA, nullptr, nullptr, nullptr, nullptr, 0, out, outSize, 0,
                           VM_ContainerConfig, &response);
}

// Copies a log that came within the reply. Nothing is written to out unless both length checks
// pass.
unsigned int readInline(const unsigned char* payload, unsigned char* out, unsigned int outSize) {
  const uint32_t length = recordU32(payload, LOG_INLINE_LENGTH);
  // An empty inline log is a general failure, whereas an empty continued one is reported as
  // malformed.
  if (length == 0) return REZ_STS_GENERAL_FAILURE;
  // A reply that claims more than it carries is malformed, not a short log.
  const uint32_t held = static_cast<uint32_t>(FIB_SMALL_DATA_SIZE - LOG_INLINE_DATA);
  // This has to hold whatever the caller's buffer size is, since a large buffer would otherwise
  // let the copy run past the reply's data area.
  if (length > held) return REZ_STS_INTERNAL_LOG_MALFORMED;
  if (outSize < length) return REZ_STS_BUFFER_TOO_SMALL;
  memcpy(out, payload + LOG_INLINE_DATA, length);
  return REZ_STS_SUCCESS;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetControllerInternalLogInfo(void* handle, unsigned int logID, unsigned char* info,
                                                        unsigned long size) {
  return RezRunExport("RezGetControllerInternalLogInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (info == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Checked before the FIB is sent. The later copy has a fixed length, so a
                        // larger size does not bring more bytes.
                        if (size < REZ_INTERNAL_LOG_INFO_SIZE) return REZ_STS_BUFFER_TOO_SMALL;
                        _FIB fib;
                        buildInternalLogFib(&fib, FIB_INTERNAL_LOG_INFO, kInfoRequestSize, logID);
                        const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
                        // The caller's buffer stays unchanged when the command fails.
                        if (status == REZ_STS_SUCCESS) memcpy(info, fibData(&fib), REZ_INTERNAL_LOG_INFO_SIZE);
                        return status;
                      });
}

REZ_EXPORT unsigned int RezGetControllerInternalLogData(void* handle, unsigned int logID, unsigned char* out,
                                                        unsigned int outSize) {
  return RezRunExport("RezGetControllerInternalLogData", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (out == nullptr) return REZ_STS_BAD_PARAMETER;
                        _FIB fib;
                        buildInternalLogFib(&fib, FIB_INTERNAL_LOG_DATA, FIB_SMALL_DATA_SIZE, logID);
                        const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
                        if (status != REZ_STS_SUCCESS) return status;
                        const unsigned char* payload = fibData(&fib);
                        // With 0 in this byte, the length is read from offset 2 and the data from
                        // offset 41; with any other value, the fields at 7, 9 and 13 describe the
                        // continuation.
                        if (payload[LOG_CONTINUED] != 0) return readContinued(ctx, payload, out, outSize);
                        return readInline(payload, out, outSize);
                      });
}

}  // extern "C"
