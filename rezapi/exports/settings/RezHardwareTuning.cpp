// The hardware diagnostic test (one call starts a test or polls it) and the
// hardware tuning requests: PCIe SerDes settings, equaliser values of a lane
// or phy, and the PBSI configuration. Transport failures are thrown by the
// sender and returned by the frame.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/settings/RezTuning.h"

using namespace STORLIB_NS;

namespace {

// Every request here is built in a FIB on the stack, sent with sendThrowing and answered in the
// same data area, so a request value has to be taken from the caller's record again once the reply
// is in. The helpers serdes, dfe and pbsi each serve two exports, and the diagnostic export does
// its own packing. All bodies run inside RezRunExport, which supplies the context. A caller's
// record or output variable is written only after the reply's status has been checked, so a
// refused request leaves it as it was.
enum : uint16_t { FIB_PCI_DFE = 914, FIB_HARDWARE_DIAGNOSTIC = 915, FIB_PBSI = 916, FIB_PCI_SERDES = 919 };
constexpr uint16_t kDiagnosticSize = 32;
// Compared with a whole 32-bit reply word, so 0x000000FF matches and 0xFFFFFFFF does not.
constexpr uint32_t kNotSupportedWord = 0xFF;
// The operation travels as the word at offset 4 and also decides the export name and access class
// in serdes.
constexpr uint32_t kRead = 1;
constexpr uint32_t kChange = 2;
constexpr uint32_t kDfeSas = 1;
constexpr uint32_t kDfePcie = 2;
// The values start at the same offset in the reply and in the caller's record; 16 + 101 = 117,
// which fits the record's 120 bytes.
constexpr size_t kDfeValues = 16;
constexpr size_t kDfeValueCount = 101;

// Must run before any data is filled in, because it clears the buffer. Request fields that a
// caller of this helper does not set therefore go out as zero.
void prepare(_FIB* fib, uint16_t command, uint16_t size) {
  memset(fib->bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(fib, command);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, size);
}

unsigned int sendThrowing(REZAPI_CONTEXT* ctx, _FIB* fib) { return RezInternalSendReceiveFib(ctx, fib, 1, FIB_SMALL_SIZE); }

// The selector (byte 1) and sub-command (word 8) go out for both operations. The record is also
// the reference for the echo checks, so it must stay unchanged until those have passed.
unsigned int serdes(void* handle, _REZ_SERDES_REQ_RESP_STRUCT* record, uint32_t operation) {
  const char* name = operation == kRead ? "RezGetPCISerdesInfo" : "RezSetPCISerdesInfo";
  const RezAccessClass access = operation == kRead ? RezAccessClass::Query : RezAccessClass::Change;
  return RezRunExport(name, handle, access, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (record == nullptr) return REZ_STS_BAD_PARAMETER;
    unsigned char* r = record->bytes;
    _FIB fib;
    prepare(&fib, FIB_PCI_SERDES, FIB_SMALL_DATA_SIZE);
    unsigned char* data = fibData(&fib);
    data[1] = r[1];
    setRecordU32(data, 4, operation);
    setRecordU32(data, 8, recordU32(r, 8));
    // Only a change sends byte 0 and the eight value bytes. On a read they stay zero from prepare,
    // so old values in the caller's record do not reach the controller.
    if (operation == kChange) {
      data[0] = r[0];
      memcpy(data + 16, r + 16, 8);
    }
    sendThrowing(ctx, &fib);
    // The status word at 12 is judged first; the echo and version checks below make sense only for
    // a reply that reports 0.
    const uint32_t status = recordU32(data, 12);
    if (status == 3) return REZ_STS_BAD_PARAMETER;
    if (status == 5) return REZ_STS_SERDES_5;
    if (status != 0) return REZ_STS_GENERAL_FAILURE;
    // Compares with the caller's record and not with data, since the reply has replaced the
    // request there. A mismatch means the answer belongs to another sub-command or selector.
    if (recordU32(data, 8) != recordU32(r, 8)) return REZ_STS_SERDES_SUBCOMMAND_ECHO;
    if (data[1] != r[1]) return REZ_STS_SERDES_SELECTOR_ECHO;
    // A change ends here: the reply's version byte is not judged and the record is not written.
    if (operation == kChange) return REZ_STS_SUCCESS;
    if (data[0] != 1) return REZ_STS_SERDES_VERSION;
    r[0] = 1;
    memcpy(r + 16, data + 16, 8);
    return REZ_STS_SUCCESS;
  });
}

// Shared by the PCIe lane and SAS phy queries, which differ only in the type word at offset 4.
unsigned int dfe(const char* name, void* handle, unsigned int number, uint32_t type, REZ_DFE_RESP_STRUCT* out) {
  return RezRunExport(name, handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (out == nullptr) return REZ_STS_BAD_PARAMETER;
    _FIB fib;
    prepare(&fib, FIB_PCI_DFE, FIB_SMALL_DATA_SIZE);
    unsigned char* data = fibData(&fib);
    // One byte carries the lane or phy, so the number has to lie in 0 to 255 to arrive unchanged.
    data[1] = static_cast<uint8_t>(number);
    setRecordU32(data, 4, type);
    sendThrowing(ctx, &fib);
    const uint32_t status = recordU32(data, 12);
    if (status == 3) return REZ_STS_BAD_PARAMETER;
    if (status != 0) return REZ_STS_GENERAL_FAILURE;
    if (data[0] != 1) return REZ_STS_DFE_VERSION;
    out->bytes[0] = 1;
    // The selector is taken from the reply, without the echo comparison that serdes makes.
    out->bytes[1] = data[1];
    setRecordU32(out->bytes, 8, recordU32(data, 8));
    // Fills record bytes 16 to 116. Bytes 2 to 7, 12 to 15 and 117 to 119 are not written and keep
    // what the caller had there.
    memcpy(out->bytes + kDfeValues, data + kDfeValues, kDfeValueCount);
    return REZ_STS_SUCCESS;
  });
}

// Word 0 has two roles: it holds the sub-command on the way out and the status on the way back.
// The caller's record keeps its sub-command, because only bytes 4 and 5 are ever copied back.
unsigned int pbsi(void* handle, _PBSI_REQ_RESP_STRUCT* record, bool change) {
  const char* name = change ? "RezSetPbsiConfiguration" : "RezGetPbsiConfiguration";
  const RezAccessClass access = change ? RezAccessClass::Change : RezAccessClass::Query;
  return RezRunExport(name, handle, access, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (record == nullptr) return REZ_STS_BAD_PARAMETER;
    _FIB fib;
    prepare(&fib, FIB_PBSI, FIB_SMALL_DATA_SIZE);
    unsigned char* data = fibData(&fib);
    setRecordU32(data, 0, recordU32(record->bytes, 0));
    // For a read the two configuration bytes go out as zero, whatever the record holds.
    if (change) {
      data[4] = record->bytes[4];
      data[5] = record->bytes[5];
    }
    sendThrowing(ctx, &fib);
    switch (recordU32(data, 0)) {
      case 0:
        if (!change) {
          record->bytes[4] = data[4];
          record->bytes[5] = data[5];
        }
        return REZ_STS_SUCCESS;
      case 2:
        return REZ_STS_PBSI_2;
      case 3:
        return REZ_STS_PBSI_3;
      default:
        return REZ_STS_GENERAL_FAILURE;
    }
  });
}

}  // namespace

extern "C" {

// testId works in both directions: its value is sent at offset 12 and then replaced by the reply's
// word, so a caller that polls keeps passing the same variable.
REZ_EXPORT unsigned int RezRunHardwareDiagnosticTest(void* handle, unsigned int hardwareType, unsigned int subTask,
                                                     unsigned int* status, unsigned int* testId, uint16_t* resultA,
                                                     uint16_t* resultB) {
  return RezRunExport("RezRunHardwareDiagnosticTest", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // All four pointers are required on each call, and the check has to come
                        // before the request is built because testId is read there.
                        if (status == nullptr || testId == nullptr || resultA == nullptr || resultB == nullptr) {
                          return REZ_STS_BAD_PARAMETER;
                        }
                        _FIB fib;
                        prepare(&fib, FIB_HARDWARE_DIAGNOSTIC, kDiagnosticSize);
                        unsigned char* data = fibData(&fib);
                        setRecordU32(data, 0, hardwareType);
                        setRecordU32(data, 4, subTask);
                        setRecordU32(data, 12, *testId);
                        sendThrowing(ctx, &fib);
                        if (recordU32(data, 0) == kNotSupportedWord) return REZ_STS_DIAG_NOT_SUPPORTED;
                        // A refused sub-task is recognised only while word 0 is 1. For example,
                        // words 1 and 0xFF give the sub-task error, while 0xFF in word 0 has
                        // already ended the call above.
                        if (recordU32(data, 0) == 1 && recordU32(data, 4) == kNotSupportedWord) {
                          return REZ_STS_DIAG_SUBTASK_NOT_SUPPORTED;
                        }
                        *status = recordU32(data, 8);
                        *testId = recordU32(data, 12);
                        *resultA = recordU16(data, 16);
                        *resultB = recordU16(data, 18);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezSetPCISerdesInfo(void* handle, _REZ_SERDES_REQ_RESP_STRUCT* record) {
  return serdes(handle, record, kChange);
}

REZ_EXPORT unsigned int RezGetPCISerdesInfo(void* handle, _REZ_SERDES_REQ_RESP_STRUCT* record) {
  return serdes(handle, record, kRead);
}

REZ_EXPORT unsigned int RezGetPhyPCIDfeInfo(void* handle, unsigned int lane, REZ_DFE_RESP_STRUCT* out) {
  return dfe("RezGetPhyPCIDfeInfo", handle, lane, kDfePcie, out);
}

REZ_EXPORT unsigned int RezGetPhySASDfeInfo(void* handle, unsigned int phy, REZ_DFE_RESP_STRUCT* out) {
  return dfe("RezGetPhySASDfeInfo", handle, phy, kDfeSas, out);
}

REZ_EXPORT unsigned int RezSetPbsiConfiguration(void* handle, _PBSI_REQ_RESP_STRUCT* record) {
  return pbsi(handle, record, true);
}

REZ_EXPORT unsigned int RezGetPbsiConfiguration(void* handle, _PBSI_REQ_RESP_STRUCT* record) {
  return pbsi(handle, record, false);
}

}  // extern "C"
