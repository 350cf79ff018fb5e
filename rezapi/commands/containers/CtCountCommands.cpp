// Counts, identity, generations and the read-write announcement.

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

// Turns single questions to the controller into container commands sent through CT_SendReceiveFIB.
// Commands without inputs go through resultWordOf, which hands back result word 0 as the answer
// without judging it. A generation is nothing more than the config age, so testing one for
// currency costs a fresh read. Transport failures leave as exceptions, and CT_UpdateEvents keeps
// its once-only state in the context.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_GET_SLICE_COUNT = 1,
  CT_GET_PARTITION_COUNT = 2,
  CT_GET_CONTAINER_COUNT = 4,
  CT_READ_CONFIG_AGE = 11,
  CT_READ_SERIAL_NUMBER = 13,
  CT_GET_SCSI_METHOD = 64,
  CT_OPEN_READ_WRITE = 155,
  CT_GET_EE_OEM_ID = 193
};

// A command with no inputs whose r0 is the answer.
uint32_t resultWordOf(REZAPI_CONTEXT* ctx, uint32_t code) {
  // The word is in/out: this 0 goes out as parameter 0 and is then overwritten by the answer.
  uint32_t r0 = 0;
  CT_SendReceiveFIB(ctx, code, &r0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  return r0;
}

}  // namespace

uint32_t CT_GetSliceCount(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetSliceCount");
  return resultWordOf(ctx, CT_GET_SLICE_COUNT);
}

uint32_t CT_GetPartitionTableSize(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetPartitionTableSize");
  return resultWordOf(ctx, CT_GET_PARTITION_COUNT);
}

uint32_t CT_GetContainerCount(REZAPI_CONTEXT* ctx, uint32_t* a, uint32_t* b, uint32_t* c, void* out,
                              uint32_t outLength) {
  RezApiEntryExit trace("CT_GetContainerCount");
  uint32_t w0 = 0;
  uint32_t w1 = a != nullptr ? *a : 0;
  uint32_t w2 = b != nullptr ? *b : 0;
  uint32_t w3 = 0;
  // Without an output buffer the length is forced to 0, because that length is also sent as the
  // requested reply size.
  CT_SendReceiveFIB(ctx, CT_GET_CONTAINER_COUNT, &w0, &w1, &w2, nullptr, 0, out, out != nullptr ? outLength : 0, 1,
                    VM_ContainerConfig, nullptr, &w3);
  if (a != nullptr) *a = w1;
  if (b != nullptr) *b = w2;
  if (c != nullptr) *c = w3;
  return w0;
}

uint32_t CT_GetConfigAge(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetConfigAge");
  return resultWordOf(ctx, CT_READ_CONFIG_AGE);
}

void CT_GetGenerationId(REZAPI_CONTEXT* ctx, tag_REZ_GENERATION* generation) {
  RezApiEntryExit trace("CT_GetGenerationId");
  uint32_t age = CT_GetConfigAge(ctx);
  if (generation != nullptr) generation->configAge = age;
}

// A saved age of 7 against a fresh 7 gives 1, against 8 gives 0. A null generation gives 0, but
// only after the read.
int CT_IsGenerationCurrent(REZAPI_CONTEXT* ctx, const tag_REZ_GENERATION* generation) {
  RezApiEntryExit trace("CT_IsGenerationCurrent");
  tag_REZ_GENERATION fresh{};
  CT_GetGenerationId(ctx, &fresh);
  return generation != nullptr && generation->configAge == fresh.configAge ? 1 : 0;
}

void CT_GetSerialNumber(REZAPI_CONTEXT* ctx, void* serial) {
  RezApiEntryExit trace("CT_GetSerialNumber");
  CT_SendReceiveFIB(ctx, CT_READ_SERIAL_NUMBER, nullptr, nullptr, nullptr, nullptr, 0, serial,
                    serial != nullptr ? SERIAL_NUMBER_SIZE : 0, 1);
}

uint32_t CT_GetScsiMethod(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_GetScsiMethod");
  return resultWordOf(ctx, CT_GET_SCSI_METHOD);
}

void CT_GetOemId(REZAPI_CONTEXT* ctx, uint32_t* oem) {
  RezApiEntryExit trace("CT_GetOemId");
  uint32_t w0 = oem != nullptr ? *oem : 0;
  // Called without throwing so that *oem can be cleared before the status is thrown from here.
  unsigned int status = CT_SendReceiveFIB(ctx, CT_GET_EE_OEM_ID, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0);
  if (status != REZ_STS_SUCCESS) {
    if (oem != nullptr) *oem = 0;
    faos_Throw(status, "CT_GetOemId");
  }
  if (oem != nullptr) *oem = w0;
}

void CT_UpdateEvents(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_UpdateEvents");
  if (ctx->bReadWriteAnnounced != 0) return;
  if (ctx->accessMode != 1 && ctx->accessMode != 3) return;
  CT_SendReceiveFIB(ctx, CT_OPEN_READ_WRITE, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  // Set after the send, so a send that throws leaves the flag clear and the next call tries again.
  ctx->bReadWriteAnnounced = 1;
}

STOR_NAMESPACE_END
