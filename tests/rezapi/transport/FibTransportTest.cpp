// FIB senders, the pass-through export and large transfers.

#include <errno.h>
#include <string.h>

#include "tests/support/SimFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Opens the channel before the test body runs, since the tests send through ctx_ and then read in
// sim_'s FIB log what reached the simulated controller.
class FibTransportTest : public SimTest {
 protected:
  void SetUp() override { openChannel(); }
};

// The block is filled with 0xAB first, so the state flags, structure type, FIB size and host word
// found in the log can only come from the sender. Command and Size are the caller's part: the test
// sets them, and Size must still be 4 when the FIB arrives.
TEST_F(FibTransportTest, SenderSetsHeaderAndPicksTheIoctlBySize) {
  struct Case {
    unsigned int size;
    // A 512-byte block must go out through the plain request and a 2048-byte block through the
    // large one; the size argument alone makes the difference.
    unsigned long request;
  } cases[] = {{512, REZCTL_SENDFIB}, {2048, REZCTL_SEND_LARGE_FIB}};
  for (const Case& c : cases) {
    _FIB fib;
    memset(&fib, 0xAB, sizeof fib);
    setFibCommand(fib.bytes, 703);
    setFibSize(fib.bytes, 4);
    // Without clearing, the second case would find two records and read the first case's record at
    // index 0.
    sim_.clearFibLog();
    EXPECT_EQ(1u, RezInternalSendReceiveFib(&ctx_, &fib, 0, c.size));
    ASSERT_EQ(1u, sim_.fibLog().size());
    const SimFibRecord& r = sim_.fibLog()[0];
    EXPECT_EQ(c.request, r.request);
    EXPECT_EQ(0x100001u, r.stateFlags);
    EXPECT_EQ(1u, r.structType);
    EXPECT_EQ(c.size, r.fibSize);
    EXPECT_EQ(0u, r.hostWord);
    EXPECT_EQ(4u, r.size);
    // The reply is in the block.
    EXPECT_EQ(0x5E41A1u, fibDataU32(fib.bytes, 68));
  }
}

// The third argument picks how a failure is told: 0 returns the status, 1 throws it as a
// REZ_STATUS. The ioctl failure is set up again before the second call, so that call does not
// depend on the first one having left it in place.
TEST_F(FibTransportTest, FailedIoctlGives479ReturnedOrThrown) {
  _FIB fib{};
  setFibCommand(fib.bytes, 704);
  setFibSize(fib.bytes, 4);
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  EXPECT_EQ(REZ_STS_UX_IOCTL_FAILED, RezInternalSendReceiveFib(&ctx_, &fib, 0, 512));
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  EXPECT_THROW(RezInternalSendReceiveFib(&ctx_, &fib, 1, 512), REZ_STATUS);
}

// A refused mode must give 124 and leave the log empty, which shows that the check comes before
// the send. REZ_ACC_LL_READ_ONLY passes although REZ_ACC_READ_ONLY does not, so the two cannot be
// treated alike.
TEST_F(FibTransportTest, PassThroughExportChecksTheAccessClass) {
  ctx_.hApiMutex = faos_CreateMutex("api");
  void* handle = UtilCreateHandle(&ctx_);
  struct Case {
    uint32_t mode;
    unsigned int status;
    size_t sent;
  } cases[] = {{REZ_ACC_READ_ONLY, 124, 0}, {REZ_ACC_READ_WRITE, 1, 1}, {REZ_ACC_LL_READ_ONLY, 1, 1},
               {REZ_ACC_SNAPSHOT, 124, 0}, {REZ_ACC_UTILITY, 1, 1}};
  for (const Case& c : cases) {
    ctx_.accessMode = c.mode;
    sim_.clearFibLog();
    _FIB fib{};
    setFibCommand(fib.bytes, 704);
    setFibSize(fib.bytes, 4);
    EXPECT_EQ(c.status, RezSendReceiveFib(handle, &fib)) << c.mode;
    EXPECT_EQ(c.sent, sim_.fibLog().size()) << c.mode;
  }
  // The loop ends in another mode; with read-write restored, the status below can only come from
  // the failed ioctl. The export returns that failure and must not let an exception out.
  ctx_.accessMode = REZ_ACC_READ_WRITE;
  sim_.failIoctl(REZCTL_SENDFIB, EIO);
  _FIB fib{};
  EXPECT_EQ(REZ_STS_UX_IOCTL_FAILED, RezSendReceiveFib(handle, &fib));
  UtilDeleteHandle(handle);
}

TEST(Crc32Test, KnownValuesAndEmptyRange) {
  const unsigned char digits[] = "123456789";
  // The second argument points at the last byte, not past it: digits + 8 is the '9', which leaves
  // out the string's terminator.
  EXPECT_EQ(0x2DFD2D88u, RezInternalComputeCrc32(digits, digits + 8, 0));
  // An end one before the start is the empty range, and the seed comes back unchanged.
  EXPECT_EQ(0x1234u, RezInternalComputeCrc32(digits + 5, digits + 4, 0x1234));
  EXPECT_EQ(SimLargeTransfer::crc32(digits, 9), RezInternalComputeCrc32(digits, digits + 8, 0));
}

// A piece carries at most 1996 payload bytes, so 9000 bytes make four full pieces and one of 1016.
// 4000 bytes would need three (1996 + 1996 + 8), yet the failing rows expect two and one: the
// sender stops at the first bad answer and reports 7.
TEST_F(FibTransportTest, LargeTransfers) {
  // Bit 17 lets large transfers through; the end of this test clears it and gets 31 with nothing
  // sent.
  ctx_.generalInfo.setSupportedOptions2(1u << 17);
  SimLargeTransfer& lt = sim_.controller(0).largeTransfer();
  lt.replyData = pattern(100, 9);
  struct Case {
    const char* name;
    unsigned int length;
    // Counted from 0, so 1 spoils the second piece; -1 spoils none.
    int corruptPiece;
    bool completeEarly;
    unsigned int status;
    size_t pieces;
  } cases[] = {
      {"one piece", 1996, -1, false, 1, 1},
      {"two pieces", 1997, -1, false, 1, 2},
      {"many pieces", 9000, -1, false, 1, 5},
      {"last piece of 40 bytes", 1996 + 40, -1, false, 1, 2},
      {"bad CRC on the second piece", 4000, 1, false, 7, 2},
      {"complete before the last piece", 4000, -1, true, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> payload = pattern(c.length, 3);
    lt.corruptPiece = c.corruptPiece;
    lt.answerCompleteEarly = c.completeEarly;
    sim_.clearFibLog();
    unsigned char reply[100] = {};
    // Goes in as the room in reply and comes back as the number of bytes delivered.
    unsigned int replyLength = sizeof reply;
    EXPECT_EQ(c.status,
              RezInternalSendReceiveFibWithLargeTransfer(&ctx_, 0x55, payload.data(), c.length, reply, &replyLength));
    ASSERT_EQ(c.pieces, sim_.fibLog().size());
    // The word at offset 44 is 0 in the first piece and nonzero afterwards. Later pieces must all
    // repeat the same value, which takes at least three pieces to show; the 9000-byte row provides
    // them.
    uint32_t context = 0;
    for (size_t i = 0; i < sim_.fibLog().size(); ++i) {
      const std::vector<uint8_t>& f = sim_.fibLog()[i].bytes;
      EXPECT_EQ(907u, sim_.fibLog()[i].command);
      // Size stays 2016 even for a last piece of 40 bytes, and offset 40 holds the length of the
      // whole transfer, not of the piece.
      EXPECT_EQ(2016u, sim_.fibLog()[i].size);
      EXPECT_EQ(REZCTL_SEND_LARGE_FIB, sim_.fibLog()[i].request);
      EXPECT_EQ(0x55u, recordU32(f.data(), 32));
      EXPECT_EQ(i == 0 ? 1u : 2u, recordU16(f.data(), 36));
      EXPECT_EQ(i, recordU16(f.data(), 38));
      EXPECT_EQ(c.length, recordU32(f.data(), 40));
      if (i == 0) {
        EXPECT_EQ(0u, recordU32(f.data(), 44));
      } else {
        EXPECT_NE(0u, recordU32(f.data(), 44));
        if (context != 0) {
          EXPECT_EQ(context, recordU32(f.data(), 44));
        }
        context = recordU32(f.data(), 44);
      }
    }
    if (c.status == 1) {
      EXPECT_EQ(payload, lt.lastPayload);
      // The reply fills the caller's 100 bytes, even behind a last piece of
      // 40: the FIB's data area bounds it, not the bytes sent.
      const unsigned int expected = 100;
      EXPECT_EQ(expected, replyLength);
      EXPECT_EQ(0, memcmp(reply, lt.replyData.data(), expected));
    }
  }
  lt.answerCompleteEarly = false;
  // A caller that wants no reply may pass a null buffer, with a length of zero or with no length
  // at all. An empty payload, in contrast, is refused with 7.
  unsigned int zero = 0;
  std::vector<uint8_t> payload = pattern(10);
  EXPECT_EQ(1u, RezInternalSendReceiveFibWithLargeTransfer(&ctx_, 1, payload.data(), 10, nullptr, &zero));
  EXPECT_EQ(7u, RezInternalSendReceiveFibWithLargeTransfer(&ctx_, 1, payload.data(), 0, nullptr, nullptr));
  sim_.failIoctl(REZCTL_SEND_LARGE_FIB, EIO);
  EXPECT_EQ(479u, RezInternalSendReceiveFibWithLargeTransfer(&ctx_, 1, payload.data(), 10, nullptr, nullptr));

  ctx_.generalInfo.setSupportedOptions2(0);
  sim_.clearFibLog();
  EXPECT_EQ(31u, RezInternalSendReceiveFibWithLargeTransfer(&ctx_, 1, payload.data(), 10, nullptr, nullptr));
  EXPECT_TRUE(sim_.fibLog().empty());
  EXPECT_EQ(514u, RezInternalDeviceDriverCall(&ctx_, 1, nullptr, 0, nullptr, 0, nullptr));
}

}  // namespace
}  // namespace transporttest
