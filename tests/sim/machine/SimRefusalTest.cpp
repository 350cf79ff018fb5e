// The simulated controller refuses what a controller refuses: FIBs with
// wrong header words or sizes, a revision check with wrong revision words,
// commands and sub-commands it does not know. Nothing is ever echoed back.

#include <errno.h>
#include <string.h>

#include "tests/support/SimFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"

namespace transporttest {
namespace {

class SimRefusalTest : public SimTest {
 protected:
  void SetUp() override { openChannel(true); }

  // A FIB as the sender leaves it: StateFlags, StructType and FibSize set.
  static _FIB senderBlock(uint16_t command, uint16_t size, uint32_t fibSize) {
    _FIB fib;
    memset(fib.bytes, 0, sizeof fib.bytes);
    setFibStateFlags(fib.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(fib.bytes, command);
    setFibStructType(fib.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(fib.bytes, size);
    setFibFibSize(fib.bytes, static_cast<uint16_t>(fibSize));
    return fib;
  }
  int send(_FIB& fib, uint32_t fibSize) {
    return sim_.ioctl(ctx_.pCommContext->fd, fibSize == 512 ? REZCTL_SENDFIB : REZCTL_SEND_LARGE_FIB, &fib);
  }
  size_t refusals() { return sim_.controller(0).refusals().size(); }
};

TEST_F(SimRefusalTest, HeaderWordsAndSizesThatBreakTheRulesAreRefusedAndLogged) {
  struct Case {
    const char* what;
    uint16_t command;
    uint16_t size;
    uint32_t fibSize;
    uint32_t stateFlags;
    uint16_t fibSizeWord;  // 0: the block's size
    bool refused;
  } cases[] = {
      {"paused question as sent", 704, 4, 512, 0x100001, 0, false},
      {"discovery form of the flags", 703, 4, 512, 0x1, 0, false},
      {"device form of the flags", 906, 4, 512, 0x21, 0, false},
      {"flags never set", 704, 4, 512, 0, 0, true},
      {"block size word disagrees", 704, 4, 512, 0x100001, 2048, true},
      {"paused question with Size 8", 704, 8, 512, 0x100001, 0, true},
      {"revision check with Size 4", 701, 4, 512, 0x100001, 0, true},
      {"FIB 916 with Size 4", 916, 4, 512, 0x100001, 0, true},
      {"Size beyond the block", 550, 481, 512, 0x100001, 0, true},
      {"container command, whole data area", 500, 2016, 2048, 0x100001, 0, false},
      {"container command, payload form", 500, 2032, 2048, 0x100001, 0, false},
      {"container command, odd Size", 500, 100, 512, 0x100001, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _FIB fib = senderBlock(c.command, c.size, c.fibSize);
    if (c.command == 500) {
      setRecordU32(fib.bytes, 32, 2);
      setRecordU32(fib.bytes, 36, 11);
    }
    setFibStateFlags(fib.bytes, c.stateFlags);
    if (c.fibSizeWord != 0) setFibFibSize(fib.bytes, c.fibSizeWord);
    const size_t before = refusals();
    errno = 0;
    int rc = send(fib, c.fibSize);
    EXPECT_EQ(c.refused ? -1 : 0, rc);
    EXPECT_EQ(c.refused ? EINVAL : 0, errno);
    EXPECT_EQ(before + (c.refused ? 1 : 0), refusals());
  }
}

TEST_F(SimRefusalTest, ARevisionCheckWithWrongRevisionWordsIsNotAccepted) {
  struct Case {
    uint32_t component, version;
    uint32_t accepted;
  } cases[] = {{4, 0x7040400, 1}, {0, 0x7040400, 0}, {12, 0x7040400, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    _FIB fib = senderBlock(701, 12, 512);
    setFibDataU32(fib.bytes, 0, c.component);
    setFibDataU32(fib.bytes, 4, c.version);
    setFibDataU32(fib.bytes, 8, 20534);
    const size_t before = refusals();
    ASSERT_EQ(0, send(fib, 512));
    EXPECT_EQ(c.accepted, fibDataU32(fib.bytes, 0));
    EXPECT_EQ(before + (c.accepted ? 0 : 1), refusals());
  }
}

TEST_F(SimRefusalTest, UnknownCommandsAndSubCommandsGetTheControllersErrorNotAnEcho) {
  _FIB fib = senderBlock(990, 0, 512);
  setFibDataU32(fib.bytes, 0, 0x55);
  setFibDataU32(fib.bytes, 4, 0x66);
  ASSERT_EQ(1u, RezInternalSendReceiveFib(&ctx_, &fib, 0, 512));
  EXPECT_EQ(10004u, fibDataU32(fib.bytes, 0));  // ST_NOTSUPP
  EXPECT_EQ(0u, fibDataU32(fib.bytes, 4));

  // A container sub-command nobody answers: a bad transport status (37).
  EXPECT_EQ(37u, CT_SendReceiveFIB(&ctx_, 255, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0));
}

}  // namespace
}  // namespace transporttest
