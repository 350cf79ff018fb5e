/*
 * Sends FIBs through the driver's ioctl and turns the outcome into a status. Ordinary sends go
 * from the export through the internal sender, which adds the trace and the optional throw, to the
 * OS-level sender, which fills in the header fields and issues the ioctl. Large transfers call the
 * OS-level sender directly, once per piece, and keep one trace over all pieces. The reply
 * overwrites the request in the same buffer, so whatever is needed from a request must be used or
 * saved before the send.
 */
#include "rezapi/transport/RezFibTransport.h"

#include <errno.h>
#include <string.h>

#include <memory>

#include "rezapi/os/trace/FauxAscii.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/driver/OsDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

unsigned int faos_SendReceiveFIB(REZAPI_CONTEXT* ctx, _FIB* fib, unsigned int fibSize) {
  // A missing context or comm context does not stop the send: -1 goes to the ioctl as the
  // descriptor.
  int fd = ctx != nullptr && ctx->pCommContext != nullptr ? ctx->pCommContext->fd : -1;
  RezUxDbgFilePrintf(FAUX_FIB, 3, "-> faos_SendReceiveFIB with fd=%d\n", fd);
  setFibStateFlags(fib, FIB_STATE_FLAGS_SEND);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibHostWord(fib, 0);
  // The header field has 16 bits, so fibSize must not exceed 65535.
  setFibFibSize(fib, static_cast<uint16_t>(fibSize));
  fauxPrint_FIB(FAUX_FIB, 4, "faos_SendReceiveFIB", fib);

  bool small = fibSize == FIB_SMALL_SIZE;
  const char* name = small ? "REZCTL_SENDFIB" : "REZCTL_SEND_LARGE_FIB";
  unsigned int status = REZ_STS_SUCCESS;
  if (osDriver().ioctl(fd, small ? REZCTL_SENDFIB : REZCTL_SEND_LARGE_FIB, fib) != 0) {
    // Saved first, because the logging calls below may change errno.
    int error = errno;
    RezUxDbgFilePrintf(FAUX_IOCTL, 1, "-- faos_SendReceiveFIB, Failed ioctl:%s, errno=%d:%s\n", name, error,
                       strerror(error));
    status = REZ_STS_UX_IOCTL_FAILED;
  } else {
    RezUxDbgFilePrintf(FAUX_IOCTL, 3, "-- faos_SendReceiveFIB, Passed %s\n", name);
  }
  RezUxDbgFilePrintf(FAUX_FIB, 3, "<- faos_SendReceiveFIB with fd=%d\n", fd);
  return status;
}

unsigned int RezInternalSendReceiveFib(REZAPI_CONTEXT* ctx, _FIB* fib, int bThrow, unsigned int fibSize) {
  unsigned int status;
  {
    // The inner scope ends the trace as soon as the send returns, so the logged end time leaves
    // out the error handling; a failed send also gets its second half.
    RezApiFibDebugger trace(fib);
    status = faos_SendReceiveFIB(ctx, fib, fibSize);
  }
  if (status != REZ_STS_SUCCESS && bThrow != 0) faos_Throw(status, "RezInternalSendReceiveFib");
  return status;
}

namespace {

// Entry i is the CRC of the single byte i, made by eight shift steps. For 128, seven shifts bring
// the set bit down to 1 and the eighth gives 0xEDB88320.
struct Crc32Table {
  uint32_t entries[256];
  Crc32Table() {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t crc = i;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
      entries[i] = crc;
    }
  }
};

const Crc32Table kCrcTable;

}  // namespace

// Both ends are inclusive, so first == last covers one byte. Passing an earlier result as the seed
// continues the CRC over the next range; a null pointer gives back the seed.
uint32_t RezInternalComputeCrc32(const unsigned char* first, const unsigned char* last, uint32_t seed) {
  uint32_t crc = seed;
  if (first == nullptr || last == nullptr || first > last) return crc;
  for (const unsigned char* p = first; p <= last; ++p) crc = (crc >> 8) ^ kCrcTable.entries[(crc ^ *p) & 0xFF];
  return crc;
}

unsigned int RezInternalSendReceiveFibWithLargeTransfer(REZAPI_CONTEXT* ctx, unsigned int subCommand, const void* data,
                                                        unsigned int length, void* replyBuffer,
                                                        unsigned int* replyLength) {
  RezApiEntryExit trace("RezInternalSendReceiveFibWithLargeTransfer");
  if ((ctx->generalInfo.supportedOptions2() & SUPPORTED_OPTIONS2_LARGE_TRANSFER) == 0) return REZ_STS_NOT_SUPPORTED;
  // A transfer carries at least one byte; an empty or missing payload would
  // make a piece size of 0.
  if (length == 0 || data == nullptr) return REZ_STS_BAD_PARAMETER;

  const unsigned int piece = length < LT_PIECE_SIZE ? length : static_cast<unsigned int>(LT_PIECE_SIZE);
  // Rounds up: 5000 bytes give a piece of 1996 and (5000 + 1995) / 1996 = 3 pieces, of 1996, 1996
  // and 1008 bytes.
  const unsigned int pieces = (length + piece - 1) / piece;
  const auto* payload = static_cast<const unsigned char*>(data);
  auto fib = std::make_unique<_FIB>();
  memset(fib.get(), 0, sizeof(_FIB));
  // Declared after fib so that it is destroyed before it on every return; its destructor still
  // reads the reply from the FIB.
  std::unique_ptr<RezApiFibDebugger> fibTrace;

  uint32_t transferContext = 0;
  for (unsigned int i = 0; i < pieces; ++i) {
    unsigned int offset = i * piece;
    unsigned int size = length - offset < piece ? length - offset : piece;
    unsigned char* f = fib->bytes;
    // The fields are set again for each piece, because the previous reply came back in the same
    // buffer.
    setFibCommand(f, FIB_LARGE_TRANSFER);
    setFibSize(f, LT_FIB_DATA_SIZE);
    setRecordU32(f, LT_OFFSET_SUBCOMMAND, subCommand);
    setRecordU16(f, LT_OFFSET_KIND, i == 0 ? LT_KIND_FIRST : LT_KIND_CONTINUATION);
    setRecordU16(f, LT_OFFSET_SEQUENCE, static_cast<uint16_t>(i));
    setRecordU32(f, LT_OFFSET_TOTAL, length);
    setRecordU32(f, LT_OFFSET_CONTEXT, i == 0 ? 0 : transferContext);
    memcpy(f + LT_OFFSET_PIECE, payload + offset, size);
    // The CRC takes an inclusive end, hence the -1; size is at least 1 here.
    setRecordU32(f, LT_OFFSET_CRC, RezInternalComputeCrc32(payload + offset, payload + offset + size - 1, 0));
    // Created once the first piece is filled in, since the constructor logs the request right
    // away.
    if (i == 0) fibTrace = std::make_unique<RezApiFibDebugger>(fib.get());

    unsigned int status = faos_SendReceiveFIB(ctx, fib.get(), FIB_LARGE_SIZE);
    if (status != REZ_STS_SUCCESS) return status;
    uint32_t reply = recordU32(f, LT_OFFSET_SUBCOMMAND);
    if (reply == LT_REPLY_REFUSED) return REZ_STS_BAD_PARAMETER;
    // Completion reported while pieces remain counts as a refusal.
    if (reply == LT_REPLY_COMPLETE && i + 1 < pieces) return REZ_STS_BAD_PARAMETER;
    // The first reply carries the transfer's context where the request had its kind; the later
    // pieces send it back.
    if (i == 0) transferContext = recordU32(f, LT_OFFSET_KIND);
  }
  // The reply comes back in the last FIB's data area, which the firmware may
  // fill beyond the bytes the piece carried (an ATA reply header is longer
  // than the request's): the area bounds what is copied, not the piece.
  if (replyLength != nullptr && *replyLength != 0) {
    // In and out value: a capacity of 4096 comes back as 1996, even when there is no buffer to
    // copy into.
    if (*replyLength > LT_PIECE_SIZE) *replyLength = LT_PIECE_SIZE;
    if (replyBuffer != nullptr) memcpy(replyBuffer, fib->bytes + LT_OFFSET_PIECE, *replyLength);
  }
  return REZ_STS_SUCCESS;
}

unsigned int RezInternalDeviceDriverCall(REZAPI_CONTEXT*, unsigned int, void*, unsigned int, void*, unsigned int,
                                         unsigned int*) {
  return REZ_STS_NOT_ON_THIS_OS;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezSendReceiveFib(void* handle, _FIB* fib) {
  using namespace STORLIB_NS;
  return RezRunExport("RezSendReceiveFib", handle, RezAccessClass::FibPassThrough, REZ_FRAME_FULL,
                      [fib](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (fib == nullptr) return REZ_STS_BAD_PARAMETER;
                        // A failure is thrown, which leaves it to RezRunExport to turn it into the
                        // returned status.
                        return RezInternalSendReceiveFib(ctx, fib, 1, FIB_SMALL_SIZE);
                      });
}

}  // extern "C"
