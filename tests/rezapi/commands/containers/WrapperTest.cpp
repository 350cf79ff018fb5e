// The controller, device and log command wrappers: each one's success value
// and mapped failures, answered through the simulator's scripted override.

#include <errno.h>
#include <string.h>

#include <functional>

#include "tests/rezapi/commands/containers/WrapperFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Checks the command wrappers by scripting a controller reply, calling the wrapper, and comparing
// its result, its output buffers and the request in the last FIB. The option words in generalInfo
// decide which reply layout a wrapper expects and whether it sends anything, so tests set them
// before the call. A table covers the mapping from reply codes to results, and the later tests
// cover request words, copied bytes and repeated calls. Replies are queued for one use, so the
// order of answer, call and check matters.
constexpr uint32_t kSoftwareSectors = 1u << 3;
constexpr uint32_t kLongMiscStatus = 1u << 4;
constexpr uint32_t kPowerManagement = 1u << 2;
// Has the same value as kLongMiscStatus, 16, but belongs to the third options word, like
// kPowerManagement. The other two constants belong to the second word, so they must not be passed
// to the wrong setter.
constexpr uint32_t k64BitSizes = 1u << 4;

class WrapperTest : public WrapperTestBase {
 protected:
  // With only the software sector bit set in the second options word, commands 208 and 209 may be
  // sent, and the misc status reply is taken in its 40-byte form until a test changes the word.
  void SetUp() override {
    openChannel(true, REZ_ACC_READ_WRITE);
    ctx_.generalInfo.setSupportedOptions2(kSoftwareSectors);
  }
  // Queues one reply for the given code. r0 is the word the wrappers mostly judge success by, r1
  // to r3 carry further results, and data is the record that comes back with them.
  void answer(uint32_t code, uint32_t r0, std::vector<uint8_t> data = {}, uint32_t r1 = 0, uint32_t r2 = 0,
              uint32_t r3 = 0xFFFFFFFFu) {
    SimScript s;
    s.r[0] = r0;
    s.r[1] = r1;
    s.r[2] = r2;
    s.r[3] = r3;
    s.data = std::move(data);
    s.once = true;
    sim_.controller(0).engine().script(code, s);
  }
};

TEST_F(WrapperTest, ResultWordsAndMappedStatuses) {
  unsigned char bufferBytes[512];
  unsigned char miscBytes[48];
  uint32_t listWords[4] = {};
  // The lambdas below capture by value, so they take these pointers rather than the arrays. A
  // captured array would be a const copy inside the lambda and could not be passed as a writable
  // buffer.
  unsigned char* buffer = bufferBytes;
  unsigned char* misc = miscBytes;
  uint32_t* list = listWords;
  auto* ctx = &ctx_;
  // Lets a wrapper without a result share the table: 1 means it returned normally, and a thrown
  // status reaches run() and is compared instead.
  auto voidCall = [](std::function<void()> f) {
    return [f]() -> unsigned int {
      f();
      return 1;
    };
  };
  // For each row, r0 is what the controller answers and expected is what the caller sees. The same
  // reply can mean different things by command: 131 makes CT_ReadMBR return 0 but CT_MbrExists
  // return 2, and 4 gives 604 for the alarm commands but 37 for a software sector read.
  struct Row {
    const char* name;
    uint32_t code;
    uint32_t r0;
    std::function<unsigned int()> call;
    unsigned int expected;
  } rows[] = {
      {"slice count", 1, 6, [=] { return CT_GetSliceCount(ctx); }, 6},
      {"partition table size", 2, 30, [=] { return CT_GetPartitionTableSize(ctx); }, 30},
      {"config age", 11, 77, [=] { return CT_GetConfigAge(ctx); }, 77},
      {"scsi method", 64, 2, [=] { return CT_GetScsiMethod(ctx); }, 2},
      {"read MBR answered", 15, 132, [=] { return static_cast<unsigned>(CT_ReadMBR(ctx, 3, buffer)); }, 1},
      {"read MBR unreadable", 15, 131, [=] { return static_cast<unsigned>(CT_ReadMBR(ctx, 3, buffer)); }, 0},
      {"MBR exists unreadable", 15, 131, [=] { return static_cast<unsigned>(CT_MbrExists(ctx, 3)); }, 2},
      {"read data", 90, 208, [=] { return static_cast<unsigned>(CT_ReadData(ctx, buffer, 512, 1, 2)); }, 1},
      {"read data refused", 90, 207, [=] { return static_cast<unsigned>(CT_ReadData(ctx, buffer, 512, 1, 2)); }, 0},
      {"read SW sector", 208, 218, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 1},
      {"read SW sector failed", 208, 219, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 12},
      {"read SW sector unsupported", 208, 226, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 31},
      {"read SW sector refused", 208, 350, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 6},
      {"read SW sector refused 351", 208, 351, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 6},
      {"read SW sector unexpected", 208, 4, voidCall([=] { CT_ReadSWSector(ctx, 5, buffer); }), 37},
      {"write SW sector", 209, 218, voidCall([=] { CT_WriteSWSector(ctx, 5, buffer); }), 1},
      {"write SW sector refused", 209, 350, voidCall([=] { CT_WriteSWSector(ctx, 5, buffer); }), 6},
      {"misc status", 87, 205, voidCall([=] { CT_GetMiscStatus(ctx, misc); }), 1},
      {"misc status failed", 87, 204, voidCall([=] { CT_GetMiscStatus(ctx, misc); }), 118},
      {"container params", 73, 192, voidCall([=] { CT_ContainerParams(ctx, buffer); }), 1},
      {"container params failed", 73, 191, voidCall([=] { CT_ContainerParams(ctx, buffer); }), 117},
      {"alarm get", 190, 1, voidCall([=] { CT_AlarmCmdOut(ctx, 190, buffer); }), 1},
      {"alarm get bad parameter", 190, 2, voidCall([=] { CT_AlarmCmdOut(ctx, 190, buffer); }), 7},
      {"alarm get none", 190, 4, voidCall([=] { CT_AlarmCmdOut(ctx, 190, buffer); }), 604},
      {"alarm get other", 190, 3, voidCall([=] { CT_AlarmCmdOut(ctx, 190, buffer); }), 6},
      {"alarm set", 191, 1, voidCall([=] { CT_AlarmCmdIn(ctx, 191, buffer); }), 1},
      {"alarm set bad parameter", 191, 2, voidCall([=] { CT_AlarmCmdIn(ctx, 191, buffer); }), 7},
      {"alarm set disabled", 192, 3, voidCall([=] { CT_AlarmCmdIn(ctx, 192, buffer); }), 605},
      {"alarm set none", 191, 4, voidCall([=] { CT_AlarmCmdIn(ctx, 191, buffer); }), 604},
      {"alarm set other", 191, 9, voidCall([=] { CT_AlarmCmdIn(ctx, 191, buffer); }), 6},
      {"NV log entry", 57, 150, voidCall([=] { CT_GetNvLogEntry(ctx, 1, 2, buffer); }), 1},
      {"NV log entry not found", 57, 151, voidCall([=] { CT_GetNvLogEntry(ctx, 1, 2, buffer); }), 168},
      {"NV log entry failed", 57, 3, voidCall([=] { CT_GetNvLogEntry(ctx, 1, 2, buffer); }), 169},
      {"legacy NV log entry", 57, 150, voidCall([=] { CT_GetLegacyNvLogEntry(ctx, 1, 2, buffer); }), 1},
      {"legacy NV log entry not found", 57, 151, voidCall([=] { CT_GetLegacyNvLogEntry(ctx, 1, 2, buffer); }), 168},
      {"phydev op listing more than the caller's room", 251, 218, [=] {
         // Set afresh inside the call because the wrapper takes the count by pointer. It offers
         // room for 4 entries.
         uint32_t count = 4;
         return CT_QelIoPhyDevOp(ctx, 1, list, &count, 0);
       }, 5},
      {"phydev op unsupported", 251, 226, [=] {
         uint32_t count = 4;
         return CT_QelIoPhyDevOp(ctx, 1, list, &count, 0);
       }, 6},
      {"phydev op unexpected", 251, 219, [=] {
         uint32_t count = 4;
         return CT_QelIoPhyDevOp(ctx, 1, list, &count, 0);
       }, 37},
      {"power management", 246, 218, [=] { return CT_SetPowerManagement(ctx, 3, buffer); }, 1},
      {"power management failed", 246, 219, [=] { return CT_SetPowerManagement(ctx, 3, buffer); }, 92},
      {"power management no container", 246, 12, [=] { return CT_SetPowerManagement(ctx, 3, buffer); }, 11},
      {"power management unexpected", 246, 1, [=] { return CT_SetPowerManagement(ctx, 3, buffer); }, 37},
  };
  // Without this bit CT_SetPowerManagement answers 31 and sends nothing, and its rows would fail
  // the check for one FIB.
  ctx_.generalInfo.setSupportedOptions3(kPowerManagement);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    answer(row.code, row.r0, pattern(400));
    sim_.clearFibLog();
    EXPECT_EQ(row.expected, run(row.call));
    // This has to stop the test on failure, because last() takes the back of the log and an empty
    // log has none.
    ASSERT_EQ(1u, sim_.fibLog().size());
    EXPECT_EQ(row.code, last().ctCode);
  }
  // A transport failure is thrown by the wrappers that throw and returned by
  // those that return.
  sim_.failContainerCommand(-1, 5, 3);
  EXPECT_EQ(37u, run([=] { return CT_GetSliceCount(ctx); }));
  EXPECT_EQ(37u, run(voidCall([=] { CT_GetMiscStatus(ctx, misc); })));
  // Called without run(), so the 37 must be a return value; a throw would fail the test.
  EXPECT_EQ(37u, CT_SetPowerManagement(ctx, 3, buffer));
}

TEST_F(WrapperTest, RequestWordsAndCopiedRecords) {
  // The reply's r0 of 3 becomes the return value, and r1 to r3 (64, 30 and 256) land in a, b and
  // c. The incoming 11 and 12 go out as the second and third parameters, so a and b serve both
  // ways.
  answer(4, 3, pattern(46), 64, 30, 256);
  uint32_t a = 11, b = 12, c = 0;
  unsigned char block[46] = {};
  EXPECT_EQ(3u, CT_GetContainerCount(&ctx_, &a, &b, &c, block, sizeof block));
  EXPECT_EQ(0u, last().p[0]);
  EXPECT_EQ(11u, last().p[1]);
  EXPECT_EQ(12u, last().p[2]);
  EXPECT_EQ((std::vector<uint32_t>{64, 30, 256}), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(pattern(46), std::vector<uint8_t>(block, block + 46));

  answer(6, 0);
  CT_WriteMBR(&ctx_, 7, 30);
  // The slice goes out first and the 30 third, with a 0 between them.
  EXPECT_EQ((std::vector<uint32_t>{7, 0, 30}), (std::vector<uint32_t>{last().p[0], last().p[1], last().p[2]}));
  answer(14, 0);
  CT_PartitionEntryZero(&ctx_, 9);
  EXPECT_EQ(9u, last().p[0]);

  answer(13, 0, pattern(8, 4));
  unsigned char serial[8];
  CT_GetSerialNumber(&ctx_, serial);
  EXPECT_EQ(pattern(8, 4), std::vector<uint8_t>(serial, serial + 8));

  // MBR: cleared, 40 bytes on a controller without 64-bit sizes, 48 with.
  std::vector<uint8_t> mbr = pattern(48, 2);
  // The cookie in the first word is what makes CT_MbrExists report 1 further down.
  setRecordU32(mbr.data(), 0, SLICE_MBR_COOKIE);
  for (uint32_t options3 : {0u, k64BitSizes}) {
    ctx_.generalInfo.setSupportedOptions3(options3);
    answer(15, 132, mbr);
    unsigned char read[48];
    // The 0xEE fill proves the clearing: after a 40-byte copy, bytes 40 to 47 can be 0 only if the
    // wrapper wrote them.
    memset(read, 0xEE, sizeof read);
    EXPECT_EQ(1, CT_ReadMBR(&ctx_, 3, read));
    size_t copied = options3 != 0 ? 48 : 40;
    EXPECT_EQ(std::vector<uint8_t>(mbr.begin(), mbr.begin() + static_cast<long>(copied)),
              std::vector<uint8_t>(read, read + copied));
    for (size_t i = copied; i < 48; ++i) EXPECT_EQ(0, read[i]);
  }
  answer(15, 132, mbr);
  EXPECT_EQ(1, CT_MbrExists(&ctx_, 3));
  // The controller again answers 132, but the record has no cookie at its start, so the result is
  // 0. Together with the unreadable case in the table, CT_MbrExists has three results: 1, 0 and 2.
  answer(15, 132, pattern(48));
  EXPECT_EQ(0, CT_MbrExists(&ctx_, 3));

  // Slice information in the 32-bit form.
  ctx_.generalInfo.setSupportedOptions3(0);
  std::vector<uint8_t> info(32);
  // Word w holds 100 + w, so each value that comes out names the word it was read from. The size
  // 106, for example, is word 6 and the handle 103 is word 3.
  for (uint32_t w = 0; w < 8; ++w) setRecordU32(info.data(), 4 * w, 100 + w);
  answer(63, 0, info);
  uint64_t size = 0, maxSize = 0, third = 0;
  uint32_t handle = 0, e = 0, type = 0;
  CT_GetSliceInfo(&ctx_, 4, &size, &maxSize, &third, &handle, &e, &type);
  EXPECT_EQ((std::vector<uint64_t>{106, 107, 101, 103, 102, 105}),
            (std::vector<uint64_t>{size, maxSize, third, handle, e, type}));
  // The same 32 bytes are now read in the 64-bit form. The handle still comes from word 3, but the
  // sizes and the third value turn 0. No word of the reply is 0, and the last call left 106, 107
  // and 101 there, so the wrapper must have stored the zeros.
  ctx_.generalInfo.setSupportedOptions3(k64BitSizes);
  answer(63, 0, info);
  CT_GetSliceInfo(&ctx_, 4, &size, &maxSize, &third, &handle, &e, &type);
  EXPECT_EQ((std::vector<uint64_t>{0, 0, 0, 103}), (std::vector<uint64_t>{size, maxSize, third, handle}));

  // Software sector without controller support: 31 and nothing sent.
  ctx_.generalInfo.setSupportedOptions2(0);
  // Emptied first so that an empty log afterwards proves the wrapper refused before sending.
  sim_.clearFibLog();
  unsigned char sector[384];
  EXPECT_THROW(CT_ReadSWSector(&ctx_, 1, sector), REZ_STATUS);
  EXPECT_TRUE(sim_.fibLog().empty());
  ctx_.generalInfo.setSupportedOptions2(kSoftwareSectors);
  answer(209, 218);
  std::vector<uint8_t> metadata = pattern(384, 6);
  // The sector number and the length 384 travel as parameters, and the data itself starts at byte
  // 64 of the FIB.
  CT_WriteSWSector(&ctx_, 8, metadata.data());
  EXPECT_EQ(8u, last().p[0]);
  EXPECT_EQ(384u, last().p[1]);
  EXPECT_EQ(metadata, std::vector<uint8_t>(last().bytes.begin() + 64, last().bytes.begin() + 64 + 384));
}

TEST_F(WrapperTest, MiscStatusForms) {
  std::vector<uint8_t> reply = pattern(48, 3);
  answer(87, 205, reply);
  unsigned char status[48];
  // The short reply is spread over the 48-byte record: 12 bytes stay in place, 8 zero bytes
  // follow, and reply bytes 12 to 39 move to 20 to 47, which makes 12 + 8 + 28 = 48.
  CT_GetMiscStatus(&ctx_, status);  // 40-byte controller
  EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 12), std::vector<uint8_t>(status, status + 12));
  EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(status + 12, status + 20));
  EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 12, reply.begin() + 40), std::vector<uint8_t>(status + 20, status + 48));
  // With this bit set the reply already has the full 48 bytes and is copied without a gap.
  ctx_.generalInfo.setSupportedOptions2(kLongMiscStatus);
  answer(87, 205, reply);
  CT_GetMiscStatus(&ctx_, status);
  EXPECT_EQ(reply, std::vector<uint8_t>(status, status + 48));
}

TEST_F(WrapperTest, PhysicalDeviceOperation) {
  // An 8-byte head and room for 256 entries of 4 bytes give 1032. The entry count is at byte 4 and
  // the list starts at byte 8.
  std::vector<uint8_t> reply(1032);
  setRecordU32(reply.data(), 4, 3);
  for (uint32_t i = 0; i < 3; ++i) setRecordU32(reply.data(), 8 + 4 * i, 0x100 + i);
  uint32_t list[3] = {7, 8, 9};
  uint32_t count = 3;
  answer(251, 218, reply);
  // The list is both input and output. The request carries the operation at byte 65, the count at
  // byte 68 and the entries from byte 72, and the reply's three entries then replace 7, 8 and 9.
  EXPECT_EQ(1u, CT_QelIoPhyDevOp(&ctx_, 2, list, &count, 0));
  const std::vector<uint8_t>& sent = last().bytes;
  EXPECT_EQ(1, sent[64]);
  EXPECT_EQ(2, sent[65]);
  EXPECT_EQ(3u, recordU32(sent.data(), 68));
  EXPECT_EQ(7u, recordU32(sent.data(), 72));
  EXPECT_EQ((std::vector<uint32_t>{0x100, 0x101, 0x102}), std::vector<uint32_t>(list, list + 3));

  uint32_t small[2] = {1, 2};
  uint32_t two = 2;
  answer(251, 218, reply);
  // The reply lists 3 entries but the caller has room for 2, so the result is 5 and both the list
  // and the count keep their old values. In this call the count field goes out as 0xFFFFFFFF
  // instead of 2.
  EXPECT_EQ(5u, CT_QelIoPhyDevOp(&ctx_, 0, small, &two, 1));
  EXPECT_EQ(0xFFFFFFFFu, recordU32(last().bytes.data(), 68));
  EXPECT_EQ(2u, two);
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), std::vector<uint32_t>(small, small + 2));

  sim_.clearFibLog();
  // One more than the 256 entries a request may hold, so the wrapper returns 7 and sends nothing.
  uint32_t tooMany = 257;
  std::vector<uint32_t> big(257);
  EXPECT_EQ(7u, CT_QelIoPhyDevOp(&ctx_, 0, big.data(), &tooMany, 0));
  EXPECT_TRUE(sim_.fibLog().empty());
}

TEST_F(WrapperTest, IdentityAnnouncementAndLogs) {
  uint32_t oem = 5;
  answer(193, 9);
  CT_GetOemId(&ctx_, &oem);
  EXPECT_EQ(5u, last().p[0]);
  EXPECT_EQ(9u, oem);
  // After a failed command the wrapper throws, but it also sets the caller's value to 0, so the
  // earlier 9 does not survive.
  sim_.failContainerCommand(193, 5);
  EXPECT_THROW(CT_GetOemId(&ctx_, &oem), REZ_STATUS);
  EXPECT_EQ(0u, oem);

  tag_REZ_GENERATION generation{};
  // The generation is the controller's config age from command 11. CT_IsGenerationCurrent asks for
  // it again and compares, so 40 against 40 gives 1 and 41 against 40 gives 0.
  answer(11, 40);
  CT_GetGenerationId(&ctx_, &generation);
  EXPECT_EQ(40u, generation.configAge);
  answer(11, 40);
  EXPECT_EQ(1, CT_IsGenerationCurrent(&ctx_, &generation));
  answer(11, 41);
  EXPECT_EQ(0, CT_IsGenerationCurrent(&ctx_, &generation));

  // The field sent is both the number of FIBs expected from two calls and the final value of the
  // announced flag. Only the two read-write modes announce themselves.
  struct Announce {
    uint32_t mode;
    size_t sent;
  } modes[] = {{REZ_ACC_READ_ONLY, 0}, {REZ_ACC_READ_WRITE, 1}, {REZ_ACC_LL_READ_WRITE, 1}, {REZ_ACC_UTILITY, 0}};
  for (const Announce& m : modes) {
    ctx_.accessMode = m.mode;
    // Without this reset the flag left by REZ_ACC_READ_WRITE would suppress the announcement
    // expected for REZ_ACC_LL_READ_WRITE.
    ctx_.bReadWriteAnnounced = 0;
    sim_.controller(0).engine().script(155, SimScript{});
    sim_.clearFibLog();
    CT_UpdateEvents(&ctx_);
    // The second call must add no FIB, since the first one has already set the flag.
    CT_UpdateEvents(&ctx_);
    EXPECT_EQ(m.sent, sim_.fibLog().size()) << m.mode;
    EXPECT_EQ(m.sent, ctx_.bReadWriteAnnounced) << m.mode;
  }

  // CT_GetLogSize takes only the context. It sends these two variables as its parameters and
  // overwrites them with r0 and r1 of the reply.
  logLines = 3;
  startLine = 4;
  answer(189, 30, {}, 40);
  CT_GetLogSize(&ctx_);
  EXPECT_EQ(3u, last().p[0]);
  EXPECT_EQ(4u, last().p[1]);
  EXPECT_EQ(30u, logLines);
  EXPECT_EQ(40u, startLine);

  uint32_t a = 1, b = 2, c = 3;
  answer(231, 10, {}, 20, 30);
  // The caller passes the command code as the last argument. The three values go out as parameters
  // and come back from r0, r1 and r2.
  CT_NewGetLogSize(&ctx_, &a, &b, &c, 231);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), (std::vector<uint32_t>{last().p[0], last().p[1], last().p[2]}));
  EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), (std::vector<uint32_t>{a, b, c}));
  answer(231, 11, {}, 21, 31);
  CT_GetHistLogSize(&ctx_, &a, &b, &c, 231);
  EXPECT_EQ((std::vector<uint32_t>{11, 21, 31}), (std::vector<uint32_t>{a, b, c}));

  uint32_t first = 5, entryBytes = 16;
  unsigned char entry[32];
  memset(entry, 0xEE, sizeof entry);
  // The reply's r1 moves first on from 5 to 6, and 16 bytes are copied although the reply holds
  // 32. The 0xEE at entry[16] shows that the copy stops there.
  answer(232, 150, pattern(32), 6, 16);
  CT_NewGetNvLogEntry(&ctx_, &first, &entryBytes, entry, 232);
  // The 151 here is the first request parameter; in the reply below, the same number as r0 makes
  // the wrapper throw.
  EXPECT_EQ((std::vector<uint32_t>{151, 5, 16}), (std::vector<uint32_t>{last().p[0], last().p[1], last().p[2]}));
  EXPECT_EQ(6u, first);
  EXPECT_EQ(pattern(16), std::vector<uint8_t>(entry, entry + 16));
  EXPECT_EQ(0xEE, entry[16]);
  answer(232, 151);
  EXPECT_THROW(CT_NewGetNvLogEntry(&ctx_, &first, &entryBytes, entry, 232), REZ_STATUS);

  uint32_t method = 2;
  // Uses command 232 like the entry read, told apart by 398 as its first parameter. The method
  // goes out as the second one and is replaced by r1 of the reply.
  answer(232, 0, {}, 7);
  CT_SetGetNvLogObfuscationMethod(&ctx_, &method);
  EXPECT_EQ(398u, last().p[0]);
  EXPECT_EQ(2u, last().p[1]);
  EXPECT_EQ(7u, method);

  // This command goes out under class 23, so it gets a handler registered for class and code
  // rather than a scripted reply. The empty body leaves the reply untouched, which the wrapper
  // takes as success.
  sim_.controller(0).engine().addHandler(23, 10, [](const SimCtRequest&, SimCtReply&) {});
  EXPECT_EQ(1u, CT_ClearControllerNvsRam(&ctx_));
  EXPECT_EQ(23u, last().vmClass);
  EXPECT_EQ(10u, last().ctCode);
  sim_.failContainerCommand(10, 5);
  EXPECT_EQ(37u, CT_ClearControllerNvsRam(&ctx_));

  // Clears the power management bit, so the wrapper returns 31 rather than throwing it and nothing
  // reaches the log.
  ctx_.generalInfo.setSupportedOptions3(0);
  sim_.clearFibLog();
  unsigned char config[448] = {};
  EXPECT_EQ(31u, CT_SetPowerManagement(&ctx_, 1, config));
  EXPECT_TRUE(sim_.fibLog().empty());
}

}  // namespace
}  // namespace transporttest
