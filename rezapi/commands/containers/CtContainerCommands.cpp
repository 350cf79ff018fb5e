// Per-container state, maintenance and structure commands: each judges r0
// against its success value, maps the telling failures and throws the rest as
// its own status.

#include "rezapi/commands/containers/CtContainerCommands.h"

#include <initializer_list>
#include <utility>

#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

using Mapping = std::initializer_list<std::pair<uint32_t, unsigned int>>;

// One command as data: success is the r0 that means done, otherwise the status thrown for an r0
// that no mapping names, and invalidates tells whether success marks the partition cache stale.
// CT_LockContainer, for example, sends 50, succeeds on 11 and throws 56 on other answers.
struct Row {
  const char* name;
  uint32_t code;
  uint32_t success;
  unsigned int otherwise;
  bool invalidates;
};

// Sends the command (throwing transport failures) and returns r0.
uint32_t send(REZAPI_CONTEXT* ctx, uint32_t code, uint32_t p0, uint32_t p1 = 0, uint32_t p2 = 0) {
  uint32_t w0 = p0;
  uint32_t w1 = p1;
  uint32_t w2 = p2;
  CT_SendReceiveFIB(ctx, code, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  return w0;
}

// Success is tested first, then the command's own mapping, then the catch-all. The function
// returns only on success, so code after a call may rely on it; a failure leaves the partition
// cache as it was.
void judge(REZAPI_CONTEXT* ctx, const Row& row, uint32_t r0, Mapping others = {}) {
  if (r0 == row.success) {
    if (row.invalidates) CT_InvalidateCache(ctx);
    return;
  }
  for (const auto& other : others) {
    if (other.first == r0) faos_Throw(other.second, row.name);
  }
  faos_Throw(row.otherwise, row.name);
}

// The trace scope opens before the command goes out and also covers the judging. A transport
// failure is thrown out of send, so judge does not run and the cache is not touched.
void run(REZAPI_CONTEXT* ctx, const Row& row, uint32_t p0, Mapping others = {}, uint32_t p1 = 0, uint32_t p2 = 0) {
  RezApiEntryExit trace(row.name);
  judge(ctx, row, send(ctx, row.code, p0, p1, p2), others);
}

// Mapping is only a view of its array; at namespace scope the arrays last as long as the program,
// so passing these by value is sound. The same r0 can mean different statuses: 176 throws 365 for
// a check but 97 for a scrub.
const Mapping kCheck = {{166, 364}, {168, 41}, {176, 365}};
const Mapping kScrub = {{166, 96}, {168, 41}, {176, 97}};
const Mapping kLocked = {{3, 42}};

}  // namespace

void CT_LockContainer(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_LockContainer", 50, 11, 56, false}, c); }
void CT_UnlockContainer(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_UnlockContainer", 49, 13, 57, false}, c); }
void CT_MakeReadOnly(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_MakeReadOnly", 51, 141, 104, false}, c); }
void CT_MakeReadWrite(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_MakeReadWrite", 52, 141, 105, false}, c); }
void CT_OfflineContainer(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_OfflineContainer", 134, 309, 365, false}, c);
}
void CT_LockDrainContainer(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_LockDrainContainer", 133, 308, 41, false}, c);
}
void CT_FlushContainer(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_FlushContainer", 143, 314, 41, false}, c); }
void CT_CheckContainer(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_CheckContainer", 141, 163, 366, false}, c, kCheck);
}
void CT_Check2Container(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_Check2Container", 142, 163, 366, false}, c, kCheck);
}
void CT_ScrubContainer(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_ScrubContainer", 61, 163, 98, false}, c, kScrub);
}
void CT_Scrub2Container(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_Scrub2Container", 67, 163, 98, false}, c, kScrub);
}
// Nine answers have a status of their own, for example 256 throws 41 and 261 throws 31 (not
// supported); an unlisted answer other than 253 throws 323.
void CT_RestartMorph(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_RestartMorph", 149, 253, 323, false}, c,
      {{255, 324}, {256, 41}, {257, 325}, {258, 326}, {259, 327}, {260, 91}, {261, 31}, {331, 496}, {332, 497}});
}
void CT_SetDead(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b) { run(ctx, {"CT_SetDead", 72, 190, 351, false}, a, {}, b); }
void CT_CommitConfig(REZAPI_CONTEXT* ctx) { run(ctx, {"CT_CommitConfig", 152, 218, 37, false}, 0); }
void CT_PauseIo(REZAPI_CONTEXT* ctx, uint32_t time, uint32_t b, uint32_t c) {
  run(ctx, {"CT_PauseIo", 65, 173, 115, false}, time, {{432, 669}}, b, c);
}

// Two answers count as success: 174 returns at once and leaves the partition cache valid, while
// 175 goes through judge and marks it stale. Other answers throw 116.
void CT_ReleaseIo(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_ReleaseIo");
  uint32_t r0 = send(ctx, 66, 0);
  if (r0 == 174) return;
  judge(ctx, {"CT_ReleaseIo", 66, 175, 116, true}, r0);
}

// r0 is ignored: unless the transport throws, the cache is marked stale whatever the controller
// answered.
void CT_ReConfig(REZAPI_CONTEXT* ctx, uint32_t a) {
  RezApiEntryExit trace("CT_ReConfig");
  send(ctx, 34, a);
  CT_InvalidateCache(ctx);
}

// A non-zero flag is sent as 2 in parameter word 2. An r0 of 3 throws 42 (container locked)
// instead of 44.
void CT_DestroyContainer(REZAPI_CONTEXT* ctx, uint32_t c, uint32_t b, int flag) {
  run(ctx, {"CT_DestroyContainer", 17, 59, 44, true}, c, kLocked, b, flag != 0 ? 2 : 0);
}
void CT_MoveContainer(REZAPI_CONTEXT* ctx, uint32_t c, uint32_t newNumber) {
  run(ctx, {"CT_MoveContainer", 21, 64, 43, true}, c, {{3, 42}, {60, 11}, {62, 11}, {61, 41}, {63, 41}}, newNumber);
}
void CT_Copy(REZAPI_CONTEXT* ctx, uint32_t source, uint32_t target) {
  run(ctx, {"CT_Copy", 48, 24, 102, false}, source, {{16, 101}, {17, 101}}, target);
}
void CT_UnMirror(REZAPI_CONTEXT* ctx, uint32_t c) { run(ctx, {"CT_UnMirror", 24, 89, 51, true}, c, kLocked); }
void CT_Split(REZAPI_CONTEXT* ctx, uint32_t c, uint32_t b) {
  run(ctx, {"CT_Split", 30, 134, 54, true}, c, kLocked, b, CT_GetFakeSimSignature(ctx));
}
void CT_SplitTwo(REZAPI_CONTEXT* ctx, uint32_t c, uint32_t b) {
  run(ctx, {"CT_SplitTwo", 31, 134, 54, true}, c, kLocked, b, CT_GetFakeSimSignature(ctx));
}
void CT_SetMirrorDelay(REZAPI_CONTEXT* ctx, uint32_t c, uint32_t delay) {
  run(ctx, {"CT_SetMirrorDelay", 25, 0, 44, false}, c, {{1, 41}}, delay);
}
void CT_RemoveSnapshot(REZAPI_CONTEXT* ctx, uint32_t c) {
  run(ctx, {"CT_RemoveSnapshot", 105, 234, 184, true}, c, kLocked);
}

// Does not use send because the segments go as payload: 3 segments make 3 x 24 = 72 bytes. Word 0
// carries the count out and the answer back.
void CT_DeletePartitions(REZAPI_CONTEXT* ctx, uint32_t count, const void* segments) {
  RezApiEntryExit trace("CT_DeletePartitions");
  uint32_t w0 = count;
  CT_SendReceiveFIB(ctx, 250, &w0, nullptr, nullptr, segments, count * SEGMENT64_SIZE, nullptr, 0, 1);
  judge(ctx, {"CT_DeletePartitions", 250, 218, 14, false}, w0);
}

uint32_t CT_GetFakeSimSignature(REZAPI_CONTEXT*) { return SPLIT_SIGNATURE; }

STOR_NAMESPACE_END
