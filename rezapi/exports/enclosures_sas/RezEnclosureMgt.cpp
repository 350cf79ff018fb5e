// RezEnclosureMgt: works out where a command's data go by its sub-command's
// data class, lets queries through on a read-only handle, and hands the
// exchange to the enclosure service; ECM_GetOwnerAdapterHandle over it.

#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/os/trace/RezThrow.h"

// Serves enclosure requests whose numbers, parameters and data or data pointer all live in one
// byte record. enclosureMgt checks the command numbers, lets dataOf choose where input and output
// lie, checks the access, runs EcmExchange and writes the answers back into the record.
// ECM_GetOwnerAdapterHandle goes through the exported RezEnclosureMgt with records it builds
// itself, and throws where the other functions return a status.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kClassBits = 0xC0C0;
// Not the same set as the class bits: 0x20 makes a query without being a class bit, while 0x8000
// is a class bit that does not make a query.
constexpr uint32_t kQueryBits = 0x40E0;
constexpr unsigned int kConfigReplySize = 168;
constexpr unsigned int kPlainReplySize = 4;

// Where the data of one request go.
struct EmData {
  // Stays false for class bits that dataOf has no case for; the request's class field then remains
  // as the caller left it.
  bool writesClass = false;
  uint32_t dataClass = EM_CLASS_NONE;
  const void* input = nullptr;
  unsigned int inputLength = 0;
  void* output = nullptr;
  unsigned int outputLength = 0;
};

// For the read and write classes the inline area starts with the caller's pointer instead of data.
// It is copied out with memcpy because a byte array promises no alignment for a pointer.
void* callerBuffer(const REZ_ENCLOSURE_MGT* request) {
  void* buffer = nullptr;
  memcpy(&buffer, request->bytes + EM_OFFSET_INLINE, sizeof buffer);
  return buffer;
}

// The data of a request by its sub-command's class; 1, or 7 for a caller's
// buffer that is missing or (sending diagnostics) too long.
unsigned int dataOf(REZ_ENCLOSURE_MGT* request, uint32_t subCommand, EmData& data) {
  unsigned char* inlineArea = request->bytes + EM_OFFSET_INLINE;
  const unsigned int length = recordU32(request->bytes, EM_OFFSET_LENGTH);
  // Only the class bits are kept: 0x4005 & 0xC0C0 leaves 0x4000.
  uint32_t dataClass = subCommand & kClassBits;
  // The two SCSI diagnostic sub-commands may carry no class bits and would then get just the short
  // inline reply; they are given the write and read class here so that the caller's buffer is
  // used.
  if (dataClass == EM_CLASS_NONE && subCommand == EM_SUB_SCSI_SEND_DIAGNOSTIC) {
    if (length > kEmMaxData) return REZ_STS_BAD_PARAMETER;
    dataClass = EM_CLASS_WRITE;
  } else if (dataClass == EM_CLASS_NONE && subCommand == EM_SUB_SCSI_RECEIVE_DIAGNOSTIC) {
    dataClass = EM_CLASS_READ;
  }
  data.dataClass = dataClass;
  data.writesClass = true;
  switch (dataClass) {
    case EM_CLASS_STATUS:
      data.output = inlineArea;
      data.outputLength = EM_INLINE_SIZE;
      return REZ_STS_SUCCESS;
    case EM_CLASS_CONFIG:
      data.output = inlineArea;
      data.outputLength = kConfigReplySize;
      return REZ_STS_SUCCESS;
    case EM_CLASS_READ:
      data.output = callerBuffer(request);
      data.outputLength = length;
      // A null buffer is accepted only together with a length of 0.
      if (data.output == nullptr && length != 0) return REZ_STS_BAD_PARAMETER;
      return REZ_STS_SUCCESS;
    case EM_CLASS_WRITE:
      data.input = callerBuffer(request);
      data.inputLength = length;
      if (data.input == nullptr && length != 0) return REZ_STS_BAD_PARAMETER;
      return REZ_STS_SUCCESS;
    case EM_CLASS_NONE:
      data.output = inlineArea;
      data.outputLength = kPlainReplySize;
      return REZ_STS_SUCCESS;
    default:
      data.writesClass = false;
      return REZ_STS_SUCCESS;
  }
}

// Four commands count as queries whatever their sub-command; for the rest a single bit of
// kQueryBits is enough. What is not a query needs change access.
bool isQuery(uint32_t command, uint32_t subCommand) {
  switch (command) {
    case EM_GET_EMP_COUNT:
    case EM_GET_EMP_INFO:
    case EM_GET_SLOT_INFO:
    case EM_SCSI:
      return true;
    default:
      return (subCommand & kQueryBits) != 0;
  }
}

unsigned int enclosureMgt(REZAPI_CONTEXT* ctx, REZ_ENCLOSURE_MGT* request) {
  if (request == nullptr) return REZ_STS_BAD_PARAMETER;
  const uint32_t command = recordU32(request->bytes, EM_OFFSET_COMMAND);
  const uint32_t subCommand = recordU32(request->bytes, EM_OFFSET_SUBCOMMAND);
  if (command > EM_CMD_END) return REZ_STS_EM_BAD_COMMAND;
  if (subCommand > EM_SUB_CMD_END) return REZ_STS_EM_NO_DEVICE;
  EmData data;
  // Runs before the access check, so a bad buffer is reported first even on a read-only handle. It
  // only fills data and leaves the record unchanged.
  const unsigned int refused = dataOf(request, subCommand, data);
  if (refused != REZ_STS_SUCCESS) return refused;
  if (!isQuery(command, subCommand) && !rezAccessAllowed(RezAccessClass::Change, ctx->accessMode)) {
    return REZ_STS_CHANGE_ACCESS_REQUIRED;
  }
  if (data.writesClass) setRecordU32(request->bytes, EM_OFFSET_CLASS, data.dataClass);

  // Working copies of the parameters: EcmExchange puts the reply's words here, and only the two
  // info commands below carry them back into the record.
  unsigned int words[5];
  unsigned int* params[5];
  for (size_t i = 0; i < 5; ++i) {
    words[i] = recordU32(request->bytes, EM_OFFSET_PARAMS + 4 * i);
    params[i] = &words[i];
  }
  // The command goes into the upper 16 bits and the sub-command into the lower: 2 and 0x40 make
  // 0x20040.
  const unsigned int status = EcmExchange(ctx, command << 16 | subCommand, params, data.input, data.inputLength,
                                          data.output, data.outputLength);
  // Done before the status check, so the controller's serial number is filled in even after a
  // failed exchange.
  if (data.dataClass == EM_CLASS_CONFIG && data.writesClass) {
    setRecordU32(request->bytes, EM_OFFSET_CONTROLLER_ID, ctx->generalInfo.serialNumber(0));
  }
  if (status != REZ_STS_SUCCESS) return status;
  if (command == EM_GET_EMP_INFO || command == EM_GET_SLOT_INFO) {
    // For EM_GET_EMP_INFO the words replace the parameters in place; for EM_GET_SLOT_INFO they go
    // to the inline area, over whatever the exchange put there.
    const size_t to = command == EM_GET_EMP_INFO ? EM_OFFSET_PARAMS : EM_OFFSET_INLINE;
    for (size_t i = 0; i < 5; ++i) setRecordU32(request->bytes, to + 4 * i, words[i]);
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

// The result is the context's own adapter handle. The configuration request for the enclosure must
// succeed first, or its status is thrown.
void* ECM_GetOwnerAdapterHandle(REZAPI_CONTEXT* ctx, int enclosure, int slot) {
  std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
  if (!request) faos_Throw(REZ_STS_ALLOCATION_FAILED, "ECM_GetOwnerAdapterHandle");
  setRecordU32(request->bytes, EM_OFFSET_COMMAND, EM_ENCLOSURE_OP);
  setRecordU32(request->bytes, EM_OFFSET_SUBCOMMAND, EM_SUB_ENCL_CONFIG_INFO);
  setRecordU32(request->bytes, EM_OFFSET_PARAMS, static_cast<uint32_t>(enclosure));
  const unsigned int status = RezEnclosureMgt(ctx->hAdapter, request.get());
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "ECM_GetOwnerAdapterHandle");
  // Any value but 255 leads to the slot request. Failing to allocate that second record is passed
  // over, while the same failure for the first one throws.
  if (recordU32(request->bytes, EM_OFFSET_DEVICE_BUS) != 255) {
    std::unique_ptr<REZ_ENCLOSURE_MGT> slotRequest(new (std::nothrow) REZ_ENCLOSURE_MGT());
    if (slotRequest) {
      setRecordU32(slotRequest->bytes, EM_OFFSET_COMMAND, EM_SLOT_OP);
      setRecordU32(slotRequest->bytes, EM_OFFSET_SUBCOMMAND, EM_SUB_SLOT_ALL_STATUS);
      setRecordU32(slotRequest->bytes, EM_OFFSET_PARAMS, static_cast<uint32_t>(enclosure));
      setRecordU32(slotRequest->bytes, EM_OFFSET_PARAMS + 4, static_cast<uint32_t>(slot));
      RezEnclosureMgt(ctx->hAdapter, slotRequest.get());  // only asked; its answer is not needed
    }
  }
  return ctx->hAdapter;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

// The frame asks only for query access because the real need depends on the request's content;
// enclosureMgt itself demands change access where a request is no query.
REZ_EXPORT unsigned int RezEnclosureMgt(void* handle, REZ_ENCLOSURE_MGT* request) {
  return RezRunExport("RezEnclosureMgt", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int { return enclosureMgt(ctx, request); });
}

}  // extern "C"
