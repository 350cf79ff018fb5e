// Per-container names, flags, snapshot and bad-stripe information, existence
// and uid queries, the background-verify priority and the automatic-rebuild
// option.

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

// Sends numbered controller commands through CT_SendReceiveFIB and turns the answers into status
// codes, values or exceptions. The words passed by address carry arguments out and results back,
// so a function loads them, makes the call and then judges the same variables, typically against
// the code that command answers on success. Replies with a body and no further arguments go
// through readRecord, which hands back the transport status and the first word separately. The
// verify-priority functions share readVerifyDelay and writeVerifyDelay, and the two Days variants
// ask hasVerifyDays whether levels or days are exchanged.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t OPTIONS2_VERIFY_DAYS = 1u << 26;

bool hasVerifyDays(REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.supportedOptions2() & OPTIONS2_VERIFY_DAYS) != 0;
}

// Reads a fixed-size reply of one container into out; returns the transport
// status and leaves r0 in *r0.
unsigned int readRecord(REZAPI_CONTEXT* ctx, uint32_t code, uint32_t container, void* out, uint32_t size, uint32_t* r0,
                        int bThrow = 1) {
  // The reply lands in this fixed buffer, so size must not exceed SNAPSHOT_MAP_SIZE; nothing below
  // checks it.
  unsigned char reply[SNAPSHOT_MAP_SIZE] = {};
  uint32_t w0 = container;
  unsigned int status = CT_SendReceiveFIB(ctx, code, &w0, nullptr, nullptr, nullptr, 0, reply, size, bThrow);
  *r0 = w0;
  // The copy depends on the transport status only. The caller judges *r0 afterwards, so out may
  // already be overwritten when the controller's word reports a refusal.
  if (status == REZ_STS_SUCCESS && out != nullptr) memcpy(out, reply, size);
  return status;
}

}  // namespace

unsigned int CT_GetName(REZAPI_CONTEXT* ctx, uint32_t container, void* name) {
  RezApiEntryExit trace("CT_GetName");
  uint32_t r0 = 0;
  unsigned int status = readRecord(ctx, 130, container, name, CONTAINER_NAME_SIZE, &r0);
  // The response word outranks the transport status: anything but 218 gives 349, whatever status
  // holds.
  if (r0 != 218) return 349;
  return status;
}

unsigned int CT_SetName(REZAPI_CONTEXT* ctx, uint32_t container, const void* name) {
  RezApiEntryExit trace("CT_SetName");
  uint32_t w0 = container;
  CT_SendReceiveFIB(ctx, 131, &w0, nullptr, nullptr, name, CONTAINER_NAME_SIZE, nullptr, 0, 1);
  // The transport status is dropped and the result rests on the response word alone: 1 for 218,
  // 348 for anything else.
  return w0 == 218 ? 1u : 348u;
}

void CT_ReadUserFlags(REZAPI_CONTEXT* ctx, uint32_t container, uint16_t* flags) {
  RezApiEntryExit trace("CT_ReadUserFlags");
  uint32_t w0 = container;
  uint32_t w1 = 0;
  CT_SendReceiveFIB(ctx, 107, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  // Stored before the response word is judged, so the caller's variable changes even when the
  // throw follows. Only the low 16 bits of the word are kept.
  if (flags != nullptr) *flags = static_cast<uint16_t>(w1);
  if (w0 != 237) faos_Throw(181, "CT_ReadUserFlags");
}

void CT_WriteUserFlags(REZAPI_CONTEXT* ctx, uint32_t container, uint16_t flags) {
  RezApiEntryExit trace("CT_WriteUserFlags");
  uint32_t w0 = container;
  uint32_t w1 = flags;
  CT_SendReceiveFIB(ctx, 106, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  if (w0 != 236) faos_Throw(182, "CT_WriteUserFlags");
}

// A read-modify-write that sets bit 1 and keeps the others: 0x0005 becomes 0x0007. If the read is
// refused, CT_ReadUserFlags throws and nothing is written back.
void CT_SetDumpContainerFlag(REZAPI_CONTEXT* ctx, uint32_t container) {
  RezApiEntryExit trace("CT_SetDumpContainerFlag");
  uint16_t flags = 0;
  CT_ReadUserFlags(ctx, container, &flags);
  CT_WriteUserFlags(ctx, container, static_cast<uint16_t>(flags | 2));
}

void CT_GetSnapshotInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* info) {
  RezApiEntryExit trace("CT_GetSnapshotInfo");
  uint32_t r0 = 0;
  readRecord(ctx, 110, container, info, SNAPSHOT_INFO_SIZE, &r0);
  if (r0 != 262) faos_Throw(219, "CT_GetSnapshotInfo");
}

unsigned int CT_GetSSMapInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* map) {
  RezApiEntryExit trace("CT_GetSSMapInfo");
  uint32_t r0 = 0;
  unsigned int status = readRecord(ctx, 220, container, map, SNAPSHOT_MAP_SIZE, &r0);
  // Two response words have results of their own, 378 giving 175 and 379 giving 7; with another
  // word the transport status stands.
  if (r0 == 378) return 175;
  if (r0 == 379) return 7;
  return status;
}

unsigned int CT_GetBadStripeInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* entry) {
  RezApiEntryExit trace("CT_GetBadStripeInfo");
  uint32_t r0 = 0;
  // The last argument, 0, overrides readRecord's default for bThrow, as this function hands
  // transport failures to its caller as a status. Word 387 is looked at only after a successful
  // transfer.
  unsigned int status = readRecord(ctx, 227, container, entry, BAD_STRIPE_ENTRY_SIZE, &r0, 0);
  if (status == REZ_STS_SUCCESS && r0 == 387) return 7;
  return status;
}

void CT_GetContainerDelay(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* delay) {
  RezApiEntryExit trace("CT_GetContainerDelay");
  uint32_t w0 = container;
  uint32_t w1 = 0;
  CT_SendReceiveFIB(ctx, 58, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  if (delay != nullptr) *delay = w1;
}

unsigned int CT_EnableRaid5(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t b) {
  RezApiEntryExit trace("CT_EnableRaid5");
  uint32_t w0 = container;
  uint32_t w1 = b;
  CT_SendReceiveFIB(ctx, 120, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  return w0 == 287 ? 1u : 404u;
}

uint32_t CT_CheckConflicts(REZAPI_CONTEXT* ctx, uint32_t container) {
  RezApiEntryExit trace("CT_CheckConflicts");
  uint32_t w0 = container;
  CT_SendReceiveFIB(ctx, 153, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  return w0;
}

unsigned int CT_GetContainerSerialNumber(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* value) {
  RezApiEntryExit trace("CT_GetContainerSerialNumber");
  uint32_t w0 = container;
  // The value is input as well as output: what the caller left in *value is sent in the second
  // word. That is why CTGetUid and CT_UpdateContainerLists clear their uid before calling.
  uint32_t w1 = value != nullptr ? *value : 0;
  unsigned int status = CT_SendReceiveFIB(ctx, 165, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  if (status != REZ_STS_SUCCESS) return status;
  if (value != nullptr) *value = w1;
  // By now *value already holds the returned word, so a caller that gets 11 must not rely on it;
  // CTGetUid resets it to 0.
  if (w0 == 12 || w0 == 194) return 11;
  return status;
}

unsigned int CT_GetContainerUIDFromPartition(REZAPI_CONTEXT* ctx, const Partition* partition, uint32_t* uid,
                                             uint32_t slot) {
  RezApiEntryExit trace("CT_GetContainerUIDFromPartition");
  // The slot picks which container reference of the partition is meant: the callers pass 0 for the
  // primary, 1 for the secondary and 2 for the third or pair container. The partition itself
  // travels as the payload.
  uint32_t w0 = slot;
  uint32_t w1 = uid != nullptr ? *uid : 0;
  unsigned int status =
      CT_SendReceiveFIB(ctx, 167, &w0, &w1, nullptr, partition, PARTITION_SIZE, nullptr, 0, 0);
  if (status == REZ_STS_SUCCESS && uid != nullptr) *uid = w1;
  return status;
}

uint64_t CT_GetContainerSize(REZAPI_CONTEXT* ctx, uint32_t container) {
  RezApiEntryExit trace("CT_GetContainerSize");
  cttype record;
  uint32_t type = 0;
  if (CT_GetContainer(ctx, container, &record, &type) == 0) faos_Throw(11, "CT_GetContainerSize");
  // Turns a count of 512-byte blocks into bytes: 2048 blocks give 1048576.
  return record.blocks() * 512;
}

void CT_StartContainerVerify(REZAPI_CONTEXT* ctx, int fix) {
  RezApiEntryExit trace("CT_StartContainerVerify");
  uint32_t w0 = fix != 0 ? 1 : 0;
  CT_SendReceiveFIB(ctx, 173, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0);
  // The transport status is not consulted. The word starts as 0 or 1, so a call that leaves it
  // untouched cannot pass for 218 and ends in the 504 throw.
  if (w0 == 218) return;
  faos_Throw(w0 == 194 ? 11 : 504, "CT_StartContainerVerify");
}

uint32_t CT_VerifyTaskOn(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_VerifyTaskOn");
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  unsigned int status = CT_SendReceiveFIB(ctx, 175, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  if (status != REZ_STS_SUCCESS || w0 != 218) faos_Throw(520, "CT_VerifyTaskOn");
  // Bit 0 alone carries the answer; the other bits of the word are masked off.
  return w1 & 1u;
}

namespace {

// CT 206: false when the controller does not know the command (37); throws
// 520 on another failure.
bool readVerifyDelay(REZAPI_CONTEXT* ctx, uint32_t* r1) {
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  unsigned int status = CT_SendReceiveFIB(ctx, 206, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 0);
  if (status == REZ_STS_CT_BAD_STATUS) return false;
  // This command answers 152 on success, not the 218 used by many others here. The name in the
  // throw is fixed, so failures met by CT_VerifyGetPriorityDays carry it too.
  if (status != REZ_STS_SUCCESS || w0 != 152) faos_Throw(520, "CT_VerifyGetPriority");
  *r1 = w1;
  return true;
}

void writeVerifyDelay(REZAPI_CONTEXT* ctx, uint32_t value) {
  uint32_t w0 = value;
  unsigned int status = CT_SendReceiveFIB(ctx, 205, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0);
  // A controller that does not know the command is accepted silently, so setting a priority there
  // has no effect and raises no error. Success is word 0; both callers send at least 1, so an
  // untouched word is not mistaken for success.
  if (status == REZ_STS_CT_BAD_STATUS || (status == REZ_STS_SUCCESS && w0 == 0)) return;
  faos_Throw(6, "CT_VerifySetPriority");
}

}  // namespace

void CT_VerifyGetPriority(REZAPI_CONTEXT* ctx, uint32_t* priority) {
  RezApiEntryExit trace("CT_VerifyGetPriority");
  *priority = 0;
  uint32_t r1 = 0;
  if (!readVerifyDelay(ctx, &r1)) return;
  // A result of 0 means either that the command is unknown or that the controller holds something
  // other than a level, such as a period of 45 days.
  if (r1 >= 1 && r1 <= 3) *priority = r1;
}

void CT_VerifyGetPriorityDays(REZAPI_CONTEXT* ctx, uint32_t* value) {
  RezApiEntryExit trace("CT_VerifyGetPriorityDays");
  *value = 0;
  uint32_t r1 = 0;
  if (!readVerifyDelay(ctx, &r1)) return;
  // With the option, levels 1, 2 and 3 are reported as 30, 20 and 10 days and another value passes
  // unchanged, so 45 stays 45. Without it the level itself is returned, and values outside 1 to 3
  // leave the 0 set above.
  if (hasVerifyDays(ctx)) {
    static const uint32_t kDays[4] = {0, 30, 20, 10};
    *value = r1 >= 1 && r1 <= 3 ? kDays[r1] : r1;
  } else if (r1 >= 1 && r1 <= 3) {
    *value = r1;
  }
}

void CT_VerifySetPriority(REZAPI_CONTEXT* ctx, uint32_t priority) {
  RezApiEntryExit trace("CT_VerifySetPriority");
  if (priority < 1 || priority > 3) faos_Throw(6, "CT_VerifySetPriority");
  writeVerifyDelay(ctx, priority);
}

void CT_VerifySetPriorityDays(REZAPI_CONTEXT* ctx, uint32_t value) {
  RezApiEntryExit trace("CT_VerifySetPriorityDays");
  const bool days = hasVerifyDays(ctx);
  uint32_t sent = value;
  // Levels are accepted from every controller and translated where days are supported: 2 is sent
  // as 20 with the option and as 2 without. Other values need the option and the range 10 to 365,
  // so 45 passes only with it and 5 is refused either way.
  if (value >= 1 && value <= 3) {
    static const uint32_t kDays[4] = {0, 30, 20, 10};
    if (days) sent = kDays[value];
  } else if (!days || value < 10 || value > 365) {
    faos_Throw(6, "CT_VerifySetPriorityDays");
  }
  writeVerifyDelay(ctx, sent);
}

void CT_UseAutoFailover(REZAPI_CONTEXT* ctx, uint32_t on) {
  RezApiEntryExit trace("CT_UseAutoFailover");
  uint32_t w0 = on;
  CT_SendReceiveFIB(ctx, 168, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1);
  if (w0 != 218) faos_Throw(469, "CT_UseAutoFailover");
}

void CT_GetAutoFailover(REZAPI_CONTEXT* ctx, uint32_t* on) {
  RezApiEntryExit trace("CT_GetAutoFailover");
  *on = 0;
  uint32_t w0 = 0;
  uint32_t w1 = *on;
  CT_SendReceiveFIB(ctx, 169, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  *on = w1;
  // *on has already been overwritten with the returned word when this throws.
  if (w0 != 218) faos_Throw(470, "CT_GetAutoFailover");
}

STOR_NAMESPACE_END
