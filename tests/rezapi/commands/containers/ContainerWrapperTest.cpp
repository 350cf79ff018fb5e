// The per-container command wrappers: each one's success value, its mapped
// failures and whether it marks the partition cache stale, answered through
// the simulator's scripted override; then the parameter words some send.

#include <functional>

#include "tests/rezapi/commands/containers/WrapperFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Drives the wrappers against scripted replies, one command at a time. answer() queues a reply for
// a command code, the wrapper under test sends that command, run() turns the outcome into one
// number, whether it was returned or thrown as a status, and last() shows the request that went
// out. A reply serves a single command, so each call needs its own answer() beforehand. The
// partition cache hangs on the shared context, and its valid flag tells whether a wrapper marked
// it stale. The constant below is the capability bit that the test of priorities in days switches
// on.
constexpr uint32_t kVerifyDays = 1u << 26;

class ContainerWrapperTest : public WrapperTestBase {
 protected:
  void SetUp() override { openChannel(true, REZ_ACC_READ_WRITE); }
  // r0 is the controller's result word that most wrappers judge, r1 the value some of them hand
  // back, and transport the outcome of the sending itself, where 0 lets the reply words decide.
  void answer(uint32_t code, uint32_t r0, uint32_t r1 = 0, uint32_t transport = 0) {
    SimScript s;
    s.transport = transport;
    s.r[0] = r0;
    s.r[1] = r1;
    // As large as the buffer the table's calls pass in, and filled with a nonzero pattern so that
    // the reply carries real data.
    s.data.assign(384, 0x5A);
    s.once = true;
    sim_.controller(0).engine().script(code, s);
  }
};

TEST_F(ContainerWrapperTest, EveryRowJudgesItsReplyAndMarksTheCacheOnlyOnSuccess) {
  auto* ctx = &ctx_;
  // These outputs are captured by reference below because the wrappers write through their
  // addresses; everything else is copied into the lambdas.
  unsigned char bytes[384] = {};
  uint16_t flags = 0;
  uint32_t word = 0;
  Partition partition{};
  // Gives wrappers without a return value the success value 1. A refusal leaves the wrapper as a
  // thrown status before the return is reached, so run() reports that status instead.
  auto v = [](std::function<void()> f) {
    return [f]() -> unsigned int {
      f();
      return 1;
    };
  };
  auto lock = v([=] { CT_LockContainer(ctx, 3); });
  auto unlock = v([=] { CT_UnlockContainer(ctx, 3); });
  auto readOnly = v([=] { CT_MakeReadOnly(ctx, 3); });
  auto readWrite = v([=] { CT_MakeReadWrite(ctx, 3); });
  auto offline = v([=] { CT_OfflineContainer(ctx, 3); });
  auto drain = v([=] { CT_LockDrainContainer(ctx, 3); });
  auto flush = v([=] { CT_FlushContainer(ctx, 3); });
  auto check = v([=] { CT_CheckContainer(ctx, 3); });
  auto check2 = v([=] { CT_Check2Container(ctx, 3); });
  auto scrub = v([=] { CT_ScrubContainer(ctx, 3); });
  auto scrub2 = v([=] { CT_Scrub2Container(ctx, 3); });
  auto morph = v([=] { CT_RestartMorph(ctx, 3); });
  auto setDead = v([=] { CT_SetDead(ctx, 3, 9); });
  auto commit = v([=] { CT_CommitConfig(ctx); });
  auto pause = v([=] { CT_PauseIo(ctx, 10, 0, 0); });
  auto release = v([=] { CT_ReleaseIo(ctx); });
  auto reconfig = v([=] { CT_ReConfig(ctx, 0); });
  auto destroy = v([=] { CT_DestroyContainer(ctx, 3, 0, 1); });
  auto move = v([=] { CT_MoveContainer(ctx, 3, 7); });
  auto copy = v([=] { CT_Copy(ctx, 3, 4); });
  auto unmirror = v([=] { CT_UnMirror(ctx, 3); });
  auto split = v([=] { CT_Split(ctx, 3, 4); });
  auto split2 = v([=] { CT_SplitTwo(ctx, 3, 4); });
  auto delay = v([=] { CT_SetMirrorDelay(ctx, 3, 5); });
  auto removeSnapshot = v([=] { CT_RemoveSnapshot(ctx, 3); });
  auto deleteSegments = v([=, &bytes] { CT_DeletePartitions(ctx, 2, bytes); });
  // Wrappers that return a result themselves are called directly, so their own return value is
  // what the table checks.
  auto getName = [=, &bytes] { return CT_GetName(ctx, 3, bytes); };
  auto setName = [=, &bytes] { return CT_SetName(ctx, 3, bytes); };
  auto readFlags = v([=, &flags] { CT_ReadUserFlags(ctx, 3, &flags); });
  auto writeFlags = v([=] { CT_WriteUserFlags(ctx, 3, 0x8001); });
  auto snapshotInfo = v([=, &bytes] { CT_GetSnapshotInfo(ctx, 3, bytes); });
  auto mapInfo = [=, &bytes] { return CT_GetSSMapInfo(ctx, 3, bytes); };
  auto badStripe = [=, &bytes] { return CT_GetBadStripeInfo(ctx, 3, bytes); };
  auto getDelay = v([=, &word] { CT_GetContainerDelay(ctx, 3, &word); });
  auto raid5 = [=] { return CT_EnableRaid5(ctx, 3, 1); };
  auto exists = [=] { return CT_CheckConflicts(ctx, 3); };
  auto serial = [=, &word] { return CT_GetContainerSerialNumber(ctx, 3, &word); };
  auto uidOf = [=, &word, &partition] { return CT_GetContainerUIDFromPartition(ctx, &partition, &word, 1); };
  auto verify = v([=] { CT_StartContainerVerify(ctx, 1); });
  auto verifyOn = [=] { return CT_VerifyTaskOn(ctx); };
  // Returns the value read and not a success code. The expected column therefore holds the
  // priority: 2 for a reply of 2, and 0 for a reply of 9, which is no known priority.
  auto getPriority = [=, &word] {
    CT_VerifyGetPriority(ctx, &word);
    return word;
  };
  auto setPriority = v([=] { CT_VerifySetPriority(ctx, 2); });
  auto useFailover = v([=] { CT_UseAutoFailover(ctx, 1); });
  // Also returns the value read, so the 1 expected for "get failover" is the replied setting and
  // not the success value.
  auto getFailover = [=, &word] {
    CT_GetAutoFailover(ctx, &word);
    return word;
  };

  // A row scripts r0 and r1 as the reply to code, makes the call and names the result. For
  // example, command 50 answered with 11 gives 1 for a lock, while 12 gives status 56. Several
  // replies may share one status: a move answers 11 for both 60 and 62.
  struct Row {
    const char* name;
    uint32_t code;
    // The word that means success differs by command: 11 for lock but 13 for unlock, and 0 for the
    // mirror delay. For reconfig the table uses an arbitrary 12345, since that wrapper succeeds
    // without a particular reply.
    uint32_t r0;
    std::function<unsigned int()> call;
    unsigned int expected;
    // True where the partition layout may have changed. It depends on the reply as well as on the
    // command: release succeeds with both 174 and 175, but only 175 makes the cache stale. A
    // refused destroy, move or split leaves the cache valid.
    bool invalidates;
    // Matters for the rows that read a value. "verify on" and "verify off" have the same r0 and
    // differ only here, where 3 means on and 2 means off.
    uint32_t r1;
  } rows[] = {
      {"lock", 50, 11, lock, 1, false, 0},            {"lock refused", 50, 12, lock, 56, false, 0},
      {"unlock", 49, 13, unlock, 1, false, 0},        {"unlock refused", 49, 11, unlock, 57, false, 0},
      {"read-only", 51, 141, readOnly, 1, false, 0},  {"read-only refused", 51, 0, readOnly, 104, false, 0},
      {"read-write", 52, 141, readWrite, 1, false, 0}, {"read-write refused", 52, 0, readWrite, 105, false, 0},
      {"offline", 134, 309, offline, 1, false, 0},    {"offline refused", 134, 0, offline, 365, false, 0},
      {"drain", 133, 308, drain, 1, false, 0},        {"drain refused", 133, 0, drain, 41, false, 0},
      {"flush", 143, 314, flush, 1, false, 0},        {"flush refused", 143, 0, flush, 41, false, 0},
      {"check", 141, 163, check, 1, false, 0},        {"check no memory", 141, 166, check, 364, false, 0},
      {"check invalid", 141, 168, check, 41, false, 0}, {"check state", 141, 176, check, 365, false, 0},
      {"check other", 141, 0, check, 366, false, 0},  {"check2", 142, 163, check2, 1, false, 0},
      {"check2 state", 142, 176, check2, 365, false, 0}, {"check2 other", 142, 9, check2, 366, false, 0},
      {"scrub", 61, 163, scrub, 1, false, 0},         {"scrub no memory", 61, 166, scrub, 96, false, 0},
      {"scrub invalid", 61, 168, scrub, 41, false, 0}, {"scrub state", 61, 176, scrub, 97, false, 0},
      {"scrub other", 61, 0, scrub, 98, false, 0},    {"scrub2", 67, 163, scrub2, 1, false, 0},
      {"scrub2 other", 67, 9, scrub2, 98, false, 0},  {"restart morph", 149, 253, morph, 1, false, 0},
      {"morph 255", 149, 255, morph, 324, false, 0},  {"morph 256", 149, 256, morph, 41, false, 0},
      {"morph 257", 149, 257, morph, 325, false, 0},  {"morph 258", 149, 258, morph, 326, false, 0},
      {"morph 259", 149, 259, morph, 327, false, 0},  {"morph 260", 149, 260, morph, 91, false, 0},
      {"morph 261", 149, 261, morph, 31, false, 0},   {"morph 331", 149, 331, morph, 496, false, 0},
      {"morph 332", 149, 332, morph, 497, false, 0},  {"morph other", 149, 1, morph, 323, false, 0},
      {"set dead", 72, 190, setDead, 1, false, 0},    {"set dead refused", 72, 191, setDead, 351, false, 0},
      {"commit", 152, 218, commit, 1, false, 0},      {"commit refused", 152, 219, commit, 37, false, 0},
      {"pause", 65, 173, pause, 1, false, 0},         {"pause rescan", 65, 432, pause, 669, false, 0},
      {"pause refused", 65, 0, pause, 115, false, 0}, {"release", 66, 174, release, 1, false, 0},
      {"release changed", 66, 175, release, 1, true, 0}, {"release refused", 66, 0, release, 116, false, 0},
      {"reconfig", 34, 12345, reconfig, 1, true, 0},  {"destroy", 17, 59, destroy, 1, true, 0},
      {"destroy locked", 17, 3, destroy, 42, false, 0}, {"destroy other", 17, 0, destroy, 44, false, 0},
      {"move", 21, 64, move, 1, true, 0},             {"move locked", 21, 3, move, 42, false, 0},
      {"move 60", 21, 60, move, 11, false, 0},        {"move 62", 21, 62, move, 11, false, 0},
      {"move 61", 21, 61, move, 41, false, 0},        {"move 63", 21, 63, move, 41, false, 0},
      {"move other", 21, 0, move, 43, false, 0},      {"copy", 48, 24, copy, 1, false, 0},
      {"copy 16", 48, 16, copy, 101, false, 0},       {"copy 17", 48, 17, copy, 101, false, 0},
      {"copy other", 48, 0, copy, 102, false, 0},     {"unmirror", 24, 89, unmirror, 1, true, 0},
      {"unmirror locked", 24, 3, unmirror, 42, false, 0}, {"unmirror other", 24, 0, unmirror, 51, false, 0},
      {"split", 30, 134, split, 1, true, 0},          {"split locked", 30, 3, split, 42, false, 0},
      {"split other", 30, 0, split, 54, false, 0},    {"split2", 31, 134, split2, 1, true, 0},
      {"split2 other", 31, 0, split2, 54, false, 0},  {"mirror delay", 25, 0, delay, 1, false, 0},
      {"mirror delay 1", 25, 1, delay, 41, false, 0}, {"mirror delay other", 25, 2, delay, 44, false, 0},
      {"remove snapshot", 105, 234, removeSnapshot, 1, true, 0},
      {"remove snapshot locked", 105, 3, removeSnapshot, 42, false, 0},
      {"remove snapshot other", 105, 0, removeSnapshot, 184, false, 0},
      {"delete segments", 250, 218, deleteSegments, 1, false, 0},
      {"delete segments refused", 250, 219, deleteSegments, 14, false, 0},
      {"get name", 130, 218, getName, 1, false, 0},   {"get name refused", 130, 219, getName, 349, false, 0},
      {"set name", 131, 218, setName, 1, false, 0},   {"set name refused", 131, 219, setName, 348, false, 0},
      {"read flags", 107, 237, readFlags, 1, false, 0x12345},
      {"read flags refused", 107, 0, readFlags, 181, false, 0},
      {"write flags", 106, 236, writeFlags, 1, false, 0}, {"write flags refused", 106, 0, writeFlags, 182, false, 0},
      {"snapshot info", 110, 262, snapshotInfo, 1, false, 0},
      {"snapshot info refused", 110, 0, snapshotInfo, 219, false, 0},
      {"map info", 220, 0, mapInfo, 1, false, 0},     {"map info 378", 220, 378, mapInfo, 175, false, 0},
      {"map info 379", 220, 379, mapInfo, 7, false, 0}, {"bad stripe", 227, 0, badStripe, 1, false, 0},
      {"bad stripe 387", 227, 387, badStripe, 7, false, 0}, {"container delay", 58, 77, getDelay, 1, false, 9},
      {"enable raid5", 120, 287, raid5, 1, false, 0}, {"enable raid5 refused", 120, 0, raid5, 404, false, 0},
      {"exists", 153, 1, exists, 1, false, 0},        {"exists not", 153, 0, exists, 0, false, 0},
      {"uid", 165, 0, serial, 1, false, 0x77},        {"uid 12", 165, 12, serial, 11, false, 0},
      {"uid 194", 165, 194, serial, 11, false, 0},    {"uid of partition", 167, 99, uidOf, 1, false, 0x55},
      {"verify", 173, 218, verify, 1, false, 0},      {"verify 194", 173, 194, verify, 11, false, 0},
      {"verify other", 173, 0, verify, 504, false, 0}, {"verify on", 175, 218, verifyOn, 1, false, 3},
      {"verify off", 175, 218, verifyOn, 0, false, 2}, {"verify on refused", 175, 0, verifyOn, 520, false, 0},
      {"priority", 206, 152, getPriority, 2, false, 2}, {"priority unknown value", 206, 152, getPriority, 0, false, 9},
      {"priority refused", 206, 0, getPriority, 520, false, 0},
      {"set priority", 205, 0, setPriority, 1, false, 0}, {"set priority refused", 205, 5, setPriority, 6, false, 0},
      {"use failover", 168, 218, useFailover, 1, false, 0},
      {"use failover refused", 168, 0, useFailover, 469, false, 0},
      {"get failover", 169, 218, getFailover, 1, false, 1},
      {"get failover refused", 169, 0, getFailover, 470, false, 1},
  };
  // The call creates the cache and attaches it to the context, so that the wrappers have a valid
  // flag to clear.
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set again for each row, because a row that invalidates leaves 0 behind and would hide what
    // the next one does.
    cache->valid = 1;
    answer(row.code, row.r0, row.r1);
    EXPECT_EQ(row.expected, run(row.call));
    // Shows that the wrapper sent the command the reply was scripted for, so the result does come
    // from that reply.
    EXPECT_EQ(row.code, last().ctCode);
    EXPECT_EQ(row.invalidates ? 0u : 1u, cache->valid.load());
  }
  // The cache was created for this test alone; the pointer is cleared so that the context does not
  // keep a deleted object.
  delete ctx_.pPartitionCache;
  ctx_.pPartitionCache = nullptr;
}

TEST_F(ContainerWrapperTest, ParameterWordsCarryWhatTheControllerNeeds) {
  auto* ctx = &ctx_;
  answer(17, 59);
  CT_DestroyContainer(ctx, 3, 4, 1);
  // The last argument decides the third parameter word: 1 is sent as 2, and 0 stays 0.
  EXPECT_EQ(2u, last().p[2]);
  answer(17, 59);
  CT_DestroyContainer(ctx, 3, 4, 0);
  EXPECT_EQ(0u, last().p[2]);
  answer(30, 134);
  CT_Split(ctx, 3, 4);
  // Both split commands, 30 and 31, must carry this same word.
  EXPECT_EQ(0x53504C54u, last().p[2]);
  answer(31, 134);
  CT_SplitTwo(ctx, 3, 4);
  EXPECT_EQ(0x53504C54u, last().p[2]);
  answer(106, 236);
  CT_WriteUserFlags(ctx, 3, 0x8001);
  // The flags go out unchanged, including the top bit of the 16-bit value, which must not be
  // sign-extended.
  EXPECT_EQ(0x8001u, last().p[1]);
  answer(72, 190);
  CT_SetDead(ctx, 3, 9);
  // Container and second argument travel in this order; swapping them would address container 9.
  EXPECT_EQ(3u, last().p[0]);
  EXPECT_EQ(9u, last().p[1]);
}

TEST_F(ContainerWrapperTest, AConfigurationChangeIsAnnouncedToTheRegisteredNotification) {
  // The notification is a plain function pointer, so its lambda can capture nothing and reports
  // through statics. The counter is reset on entry because statics outlive a single run of the
  // test.
  static int calls = 0;
  static void* seen = nullptr;
  calls = 0;
  int token = 0;
  ctx_.fnConfigChange = [](void* context) {
    ++calls;
    seen = context;
  };
  // The address of a local serves as a unique context value, to check that it is handed back as it
  // was registered.
  ctx_.pConfigChangeContext = &token;
  answer(34, 0);
  CT_ReConfig(&ctx_, 0);
  EXPECT_EQ(0, calls);  // not registered: the flag is clear
  // The flag alone switches the notification on; function and context were already set for the
  // first call, which stayed silent.
  ctx_.bConfigChangeCallback = 1;
  answer(34, 0);
  CT_ReConfig(&ctx_, 0);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(&token, seen);
  // A lock changes no configuration, so the count has to stay at 1 even with the notification
  // registered.
  answer(50, 11);
  CT_LockContainer(&ctx_, 3);
  EXPECT_EQ(1, calls);
}

TEST_F(ContainerWrapperTest, UserFlagsAreStoredEvenWhenTheReadFails) {
  uint16_t flags = 0;
  // The result word 0 is a refusal, yet r1 still carries flags. They are stored before the status
  // is thrown, so a caller that catches 181 finds its variable changed.
  answer(107, 0, 0x4321);
  EXPECT_EQ(181u, run([&] {
              CT_ReadUserFlags(&ctx_, 3, &flags);
              return 1u;
            }));
  EXPECT_EQ(0x4321, flags);
}

TEST_F(ContainerWrapperTest, VerifyPriorityInDaysIsCheckedBeforeAnythingIsSent) {
  // Taken before the refused calls, so that an equal length afterwards proves that none of them
  // reached the controller.
  size_t sent = sim_.fibLog().size();
  for (uint32_t value : {9u, 366u}) {
    EXPECT_EQ(6u, run([&] {
                CT_VerifySetPriorityDays(&ctx_, value);
                return 1u;
              }));
  }
  EXPECT_EQ(6u, run([&] {
              CT_VerifySetPriorityDays(&ctx_, 10);
              return 1u;
            }));  // no days capability
  EXPECT_EQ(sent, sim_.fibLog().size());
  // With the capability present, the same value 10 that was refused just above is accepted and
  // sent as it is.
  ctx_.generalInfo.setSupportedOptions2(kVerifyDays);
  answer(205, 0);
  CT_VerifySetPriorityDays(&ctx_, 10);
  EXPECT_EQ(10u, last().p[0]);
  answer(205, 0);
  // A small value is a priority level and not a number of days: 1 is sent as 30. Reading
  // translates in the same way, so the reply 3 below becomes 10 days.
  CT_VerifySetPriorityDays(&ctx_, 1);
  EXPECT_EQ(30u, last().p[0]);
  uint32_t days = 0;
  answer(206, 152, 3);
  CT_VerifyGetPriorityDays(&ctx_, &days);
  EXPECT_EQ(10u, days);
}

TEST_F(ContainerWrapperTest, AnUnknownVerifyCommandReadsAsPriorityZero) {
  // Preset to 7 so that the 0 expected below must have been written by the call.
  uint32_t priority = 7;
  // The reply words alone would read as priority 2, as in the table's "priority" row. The
  // transport status 10004 has to take precedence, and it gives 0 without throwing.
  answer(206, 152, 2, 10004);
  CT_VerifyGetPriority(&ctx_, &priority);
  EXPECT_EQ(0u, priority);
}

}  // namespace
}  // namespace transporttest
