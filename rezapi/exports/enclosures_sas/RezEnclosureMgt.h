#pragma once
// Enclosure management: one export that carries an enclosure-management (EM)
// command and sub-command with five parameter words and optional data to the
// controller's enclosure service (VM command 12), the exchange that collects
// replies longer than one FIB, and the service's error codes as statuses.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezExport.h"

// Request and reply of RezEnclosureMgt, by byte position: command 0,
// sub-command 4, parameter words 8-27, data length 28, data class 32, inline
// reply data (or the caller's buffer pointer) from 40.
struct REZ_ENCLOSURE_MGT {
  unsigned char bytes[952];
};
static_assert(sizeof(REZ_ENCLOSURE_MGT) == 952, "the enclosure request is 952 bytes");

extern "C" {
REZ_EXPORT unsigned int RezEnclosureMgt(void* handle, REZ_ENCLOSURE_MGT* request);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : size_t {
  EM_OFFSET_COMMAND = 0,
  EM_OFFSET_SUBCOMMAND = 4,
  EM_OFFSET_PARAMS = 8,  // five words
  EM_OFFSET_LENGTH = 28,
  EM_OFFSET_CLASS = 32,
  EM_OFFSET_INLINE = 40,
  EM_INLINE_SIZE = 908,
  // A configuration reply carries the enclosure's own device address (an
  // REZ_STORAGE_DEVICE) at inline byte 24: its bus at inline byte 32, its
  // controller word at inline byte 72.
  EM_OFFSET_DEVICE_BUS = EM_OFFSET_INLINE + 32,
  EM_OFFSET_CONTROLLER_ID = EM_OFFSET_INLINE + 72
};

enum : uint32_t {
  EM_GET_EMP_COUNT = 1,
  EM_ENCLOSURE_OP = 2,
  EM_SLOT_OP = 3,
  EM_GET_EMP_INFO = 7,
  EM_GET_SLOT_INFO = 9,
  EM_SCSI = 100,
  EM_CMD_END = 101,
  EM_SUB_ENCL_CONFIG_INFO = 576,
  EM_SUB_ENCL_ALL_STATUS = 640,
  EM_SUB_SLOT_ALL_STATUS = 1155,
  EM_SUB_SCSI_SEND_DIAGNOSTIC = 8192,
  EM_SUB_SCSI_RECEIVE_DIAGNOSTIC = 8194,
  EM_SUB_CMD_END = 32770
};

// Data classes (sub-command & 0xC0C0).
enum : uint32_t {
  EM_CLASS_NONE = 0,
  EM_CLASS_CONFIG = 0x40,
  EM_CLASS_STATUS = 0x80,
  EM_CLASS_READ = 0x4000,
  EM_CLASS_WRITE = 0x8000
};

enum : unsigned int {
  REZ_STS_EM_COMMAND_FAILED = 257,
  REZ_STS_EM_NO_DEVICE = 262,
  REZ_STS_EM_OPERATION_FAILED = 263,
  REZ_STS_EM_BAD_COMMAND = 264,
  REZ_STS_EM_BAD_SUBCOMMAND = 265,
  REZ_STS_EM_BAD_PARAMETER = 266,
  REZ_STS_EM_NOT_SUPPORTED = 369,
  REZ_STS_EM_OFFLINE = 515
};

// The largest data that travels with one EM request, and the longest reply
// total whose pieces are drained when it does not fit the caller's output.
constexpr unsigned int kEmMaxData = 1984;
constexpr unsigned int kEmMaxPiecedReply = 64 * 1024;

// 0 for EM status 0, else its status; raised instead when bThrow is set.
unsigned int ECM_CheckError(int emStatus, int bThrow);
// One EM exchange on a handle (its own frame; a nested call does not lock
// again). command = EM command << 16 | sub-command; the parameter pointers are
// in/out and may be null.
unsigned int ECM_SendReceiveFIB(void* handle, unsigned int command, unsigned int* p1, unsigned int* p2,
                                unsigned int* p3, unsigned int* p4, unsigned int* p5, const void* input,
                                unsigned int inputLength, void* output, unsigned int outputLength, int bThrow);
// The same on a context already entered by the calling export.
unsigned int EcmExchange(REZAPI_CONTEXT* ctx, unsigned int command, unsigned int* params[5], const void* input,
                         unsigned int inputLength, void* output, unsigned int outputLength);
// Asks the enclosure's configuration (and, for an attached enclosure, the
// slot's status) and answers the context's own API handle; failures raised.
void* ECM_GetOwnerAdapterHandle(REZAPI_CONTEXT* ctx, int enclosure, int slot);

STOR_NAMESPACE_END
