#pragma once
// Container commands: FIB 500 with a VM command class, a container
// sub-command, parameter words p0-p2 and an optional payload; the reply's
// transport status, echo, result words r0-r3 and data, with multi-packet
// replies fetched by CT_CONTINUE_DATA and ended by CT_STOP_DATA.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezFib.h"

// The reply part of a container command, from the transport status on: status,
// echo, result words 0-3, packet size, one word, then the data.
struct _CONTAINERREPONSE {
  unsigned char bytes[FIB_LARGE_SIZE - FIB_HEADER_SIZE];
};
static_assert(sizeof(_CONTAINERREPONSE) == 2016, "the reply part of a large FIB");

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  VM_ContainerConfig = 2,
  VM_Ioctl = 3,
  VM_EnclosureMgt = 12,
  VM_DrvErrTblLog = 21,
  VM_SasNvsramAccess = 23,
  CT_CONTINUE_DATA = 83,
  CT_STOP_DATA = 84,
  ST_OK = 0,
  ST_TRANSPORT_689 = 10013,
  CT_REPLY_MORE_DONE = 198,
  CT_REPLY_MULTI_WITH_DATA = 200,
  CT_REPLY_MULTI_NO_DATA = 201,
  CT_REPLY_SUCCESS = 218,
  CT_REPLY_NOT_SUPPORTED = 226
};

enum : unsigned int {
  REZ_STS_CT_BAD_STATUS = 37,
  REZ_STS_CT_BAD_RESPONSE = 38,
  REZ_STS_CT_TRANSPORT_10013 = 689
};

// Sends a container command and judges its transport (not its r0): 1, 37,
// 38, 689 or a sender's status, thrown when bThrow is set. The word pointers
// are in/out (p0-p2 in, r0-r2 out); word3 is out only. A given reply is
// processed as if it had just arrived.
unsigned int CT_SendReceiveFIB(REZAPI_CONTEXT* ctx, unsigned int subCommand, unsigned int* word0,
                               unsigned int* word1, unsigned int* word2, const void* payload,
                               unsigned int payloadLength, void* replyBuffer, unsigned int replyBufferSize, int bThrow,
                               unsigned int vmCommand = VM_ContainerConfig, _CONTAINERREPONSE* givenReply = nullptr,
                               unsigned int* word3 = nullptr);

STOR_NAMESPACE_END
