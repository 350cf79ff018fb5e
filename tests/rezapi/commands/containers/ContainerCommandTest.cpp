// Container commands: the request, its transport failures, FIB sizes and
// multi-packet replies.

#include <errno.h>
#include <string.h>

#include "tests/support/SimFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Checks CT_SendReceiveFIB against a simulated controller: a test scripts or handles the reply to
// a sub-command, makes the call through ctx_, then compares the returned words, the buffer and the
// simulator's log of sent FIBs. A reply too long for one FIB goes on with sub-command 83 for
// further packets and may end with 84. The channel must be open before a call, and the log
// accumulates, so tests that count FIBs over several calls clear it in between.
class ContainerCommandTest : public SimTest {
 protected:
  SimScript single(uint32_t r0, std::vector<uint8_t> data = {}) {
    SimScript s;
    s.r[0] = r0;
    s.r[1] = 0x11;
    s.r[2] = 0x22;
    s.data = std::move(data);
    return s;
  }
  std::vector<uint32_t> sentCodes() const {
    std::vector<uint32_t> codes;
    for (const SimFibRecord& r : sim_.fibLog()) codes.push_back(r.ctCode);
    return codes;
  }
};

TEST_F(ContainerCommandTest, RequestWordsAndReplyWords) {
  openChannel(true);
  ctx_.generalInfo.setSupportedOptions2(1u << 13);
  SimScript s = single(0x1234, pattern(64));
  // With word 3 all ones the reply counts as a single packet, so words 0 to 2 reach the caller as
  // they stand; another value there would be taken as the handle of a transfer.
  s.r[3] = 0xFFFFFFFFu;
  sim_.controller(0).engine().script(193, s);
  uint32_t w0 = 7, w1 = 8, w2 = 9, w3 = 0xABCD;
  unsigned char payload[5] = {1, 2, 3, 4, 5};
  unsigned char reply[64] = {};
  EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 193, &w0, &w1, &w2, payload, sizeof payload, reply, sizeof reply, 0,
                                  VM_ContainerConfig, nullptr, &w3));
  ASSERT_EQ(1u, sim_.fibLog().size());
  const SimFibRecord& r = sim_.fibLog()[0];
  EXPECT_EQ(500u, r.command);
  EXPECT_EQ(2u, r.vmClass);
  EXPECT_EQ(193u, r.ctCode);
  EXPECT_EQ(7u, r.p[0]);
  EXPECT_EQ(8u, r.p[1]);
  EXPECT_EQ(9u, r.p[2]);
  EXPECT_EQ(0xFFFFFFFFu, r.p[3]);  // the caller's word3 never goes out
  // The low bits carry the reply buffer's length, here 64, beside the flag in the top bit.
  EXPECT_EQ(0x80000000u | 64u, r.replySize);
  EXPECT_EQ(0, memcmp(r.bytes.data() + 64, payload, sizeof payload));
  EXPECT_EQ(0x1234u, w0);
  EXPECT_EQ(0x11u, w1);
  EXPECT_EQ(0x22u, w2);
  EXPECT_EQ(0xFFFFFFFFu, w3);
  EXPECT_EQ(pattern(64), std::vector<uint8_t>(reply, reply + 64));
}

// Every fault is tried with bThrow 0 and 1, and the same status has to come back by return or by
// exception. A payload of 1985 bytes is one over the largest that fits a 2048-byte FIB, so it is
// refused before anything is sent; the other rows fail after one FIB has gone out.
TEST_F(ContainerCommandTest, TransportFailures) {
  openChannel(true);
  sim_.controller(0).engine().script(64, single(0));
  struct Case {
    const char* name;
    std::function<void()> inject;
    unsigned int payloadLength;
    unsigned int status;
    size_t sent;
  } cases[] = {
      {"ioctl errno", [&] { sim_.failIoctl(REZCTL_SEND_LARGE_FIB, EIO); }, 0, 479, 1},
      {"transport status", [&] { sim_.failContainerCommand(64, 5); }, 0, 37, 1},
      {"transport status 10013", [&] { sim_.failContainerCommand(64, 10013); }, 0, 689, 1},
      {"echo mismatch", [&] { sim_.mismatchEcho(64); }, 0, 38, 1},
      {"payload too long", [] {}, 1985, 37, 0},
      {"unknown sub-command", [] {}, 0, 37, 1},
  };
  std::vector<uint8_t> payload(2048);
  for (int bThrow = 0; bThrow < 2; ++bThrow) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Injected again for each call: the rows share sub-command 64, and each expects the status
      // of its own fault alone.
      c.inject();
      sim_.clearFibLog();
      uint32_t code = std::string(c.name) == "unknown sub-command" ? 99 : 64;
      unsigned int status = 0;
      try {
        status = CT_SendReceiveFIB(&ctx_, code, nullptr, nullptr, nullptr, payload.data(), c.payloadLength, nullptr,
                                   0, bThrow);
        EXPECT_EQ(0, bThrow) << "returned instead of thrown";
      } catch (REZ_STATUS thrown) {
        EXPECT_EQ(1, bThrow);
        status = thrown;
      }
      EXPECT_EQ(c.status, status);
      EXPECT_EQ(c.sent, sim_.fibLog().size());
    }
  }
}

// Without large FIBs, a payload up to 432 bytes travels in a 512-byte FIB and one byte more
// switches to the 2048-byte FIB and its own ioctl request, with a size that follows the payload.
// With large FIBs the 2048-byte form and size 2016 are used even for an empty payload.
TEST_F(ContainerCommandTest, FibSizeFollowsThePayload) {
  struct Case {
    bool largeFibs;
    unsigned int payloadLength;
    uint16_t fibSize, size;
    unsigned long request;
  } cases[] = {
      {false, 0, 512, 480, REZCTL_SENDFIB},          {false, 432, 512, 480, REZCTL_SENDFIB},
      {false, 433, 2048, 488, REZCTL_SEND_LARGE_FIB}, {false, 1984, 2048, 2032, REZCTL_SEND_LARGE_FIB},
      {true, 0, 2048, 2016, REZCTL_SEND_LARGE_FIB},   {true, 1984, 2048, 2016, REZCTL_SEND_LARGE_FIB},
  };
  sim_.controller(0).engine().script(64, [] {
    SimScript s;
    s.r[0] = 1;
    return s;
  }());
  openChannel(true);
  std::vector<uint8_t> payload = pattern(1984);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.largeFibs) + "/" + std::to_string(c.payloadLength));
    ctx_.generalInfo.setFibSizes(c.largeFibs);
    sim_.clearFibLog();
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 64, nullptr, nullptr, nullptr, payload.data(), c.payloadLength, nullptr, 0, 0));
    ASSERT_EQ(1u, sim_.fibLog().size());
    EXPECT_EQ(c.fibSize, sim_.fibLog()[0].fibSize);
    EXPECT_EQ(c.size, sim_.fibLog()[0].size);
    EXPECT_EQ(c.request, sim_.fibLog()[0].request);
  }
}

// When the first reply has no data, packets count from 0 and a stop follows the last one: 1000
// bytes in 432-byte packets take indexes 0, 1 and 2 (432 + 432 + 136), then 84. When it has data,
// that is packet 0 and fetching starts at 1: 1200 bytes in 500-byte packets need only 1 and 2, and
// no stop if the buffer takes them all.
TEST_F(ContainerCommandTest, MultiPacketReplies) {
  struct Case {
    const char* name;
    bool largeFibs;
    SimScript::Packets packets;
    uint32_t total, packetSize, final, stopR0;
    unsigned int bufferSize;
    std::vector<uint32_t> codes;          // sub-commands sent after the first
    std::vector<uint32_t> indexes;        // packet indexes of the continuations
    uint32_t word0;
  } cases[] = {
      {"no data first, three packets", false, SimScript::Packets::NoData, 1000, 0, 55, 198, 1000, {83, 83, 83, 84}, {0, 1, 2}, 55},
      {"data first, 500-byte packets", true, SimScript::Packets::WithData, 1200, 500, 56, 198, 1200, {83, 83}, {1, 2}, 56},
      {"one packet", true, SimScript::Packets::WithData, 300, 500, 57, 198, 300, {}, {}, 57},
      {"two packets", false, SimScript::Packets::NoData, 800, 0, 58, 198, 800, {83, 83, 84}, {0, 1}, 58},
      {"packet size 0 is the largest payload", true, SimScript::Packets::WithData, 3000, 0, 59, 198, 3000, {83}, {1}, 59},
      // Packets past the caller's buffer are not fetched: a stop ends the transfer.
      {"reply longer than the buffer", true, SimScript::Packets::WithData, 1200, 500, 60, 198, 700, {83, 84}, {1}, 60},
      {"no buffer", false, SimScript::Packets::NoData, 500, 0, 61, 198, 0, {84}, {}, 61},
      {"no buffer, data first", true, SimScript::Packets::WithData, 1200, 500, 63, 198, 0, {84}, {}, 63},
      {"final 226 stops at once", false, SimScript::Packets::NoData, 5000, 0, 226, 198, 5000, {84}, {}, 226},
      {"stop not acknowledged", false, SimScript::Packets::NoData, 100, 0, 62, 77, 100, {83, 84}, {0}, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimScript s;
    s.packets = c.packets;
    s.data = pattern(c.total, 5);
    s.packetSize = c.packetSize;
    // The final status becomes the caller's word 0 once a stop, if one is sent, is answered with
    // 198. Any other answer replaces it, as 77 does in the last row.
    s.finalStatus = c.final;
    s.stopR0 = c.stopR0;
    s.once = true;
    sim_.controller(0).engine().script(229, s);
    // The channel is opened by the first row only; later rows change just the FIB sizes in the
    // context.
    if (ctx_.pCommContext == nullptr) openChannel(c.largeFibs);
    ctx_.generalInfo.setFibSizes(c.largeFibs);
    sim_.clearFibLog();

    // The 16 extra bytes hold a known pattern, so a packet copied without regard to the buffer's
    // end would show.
    std::vector<uint8_t> buffer(c.bufferSize + 16, 0xEE);
    uint32_t w0 = 0;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 229, &w0, nullptr, nullptr, nullptr, 0,
                                    c.bufferSize != 0 ? buffer.data() : nullptr, c.bufferSize, 1));
    EXPECT_EQ(c.word0, w0);
    std::vector<uint32_t> codes = sentCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(229u, codes.front());
    EXPECT_EQ(c.codes, std::vector<uint32_t>(codes.begin() + 1, codes.end()));
    std::vector<uint32_t> indexes;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.ctCode == 83) {
        indexes.push_back(r.packet);
        EXPECT_EQ(2u, r.vmClass);
        // A continuation has to name its transfer in word 3, so all ones, which stands for no
        // transfer, must not appear there.
        EXPECT_NE(0xFFFFFFFFu, r.p[3]);
        // In this table the rows with data first are also the ones with large FIBs, so the top bit
        // of the reply size agrees with both.
        EXPECT_EQ(c.packets == SimScript::Packets::WithData, (r.replySize & 0x80000000u) != 0);
      }
    }
    EXPECT_EQ(c.indexes, indexes);
    // Data is compared only where the transfer ran normally. With 1200 bytes and a buffer of 700,
    // the first 700 must match: 500 from the first reply and 200 from packet 1.
    if (c.final != 226 && c.stopR0 == 198) {
      size_t copied = std::min<size_t>(c.total, c.bufferSize);
      EXPECT_EQ(std::vector<uint8_t>(s.data.begin(), s.data.begin() + static_cast<long>(copied)),
                std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(copied)));
    }
    // Nothing is written past the caller's buffer.
    for (size_t i = c.bufferSize; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << i;
    // The controller must not be left with a transfer open, including when the fetch was cut short
    // by a stop.
    EXPECT_EQ(0u, sim_.controller(0).engine().openTransfers());
  }
}

TEST_F(ContainerCommandTest, ManyPacketsAndFailingContinuations) {
  openChannel(false);
  SimScript s;
  s.packets = SimScript::Packets::NoData;
  s.data = pattern(20000, 2);
  s.finalStatus = 1;
  sim_.controller(0).engine().script(229, s);
  std::vector<uint8_t> buffer(20000);
  uint32_t w0 = 0;
  EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 229, &w0, nullptr, nullptr, nullptr, 0, buffer.data(), 20000, 0));
  EXPECT_EQ(s.data, buffer);
  // The first command, 47 continuations and one stop: 46 packets of 432 bytes cover 19872 of the
  // 20000, and the last brings 128.
  EXPECT_EQ(1u + 47u + 1u, sim_.fibLog().size());

  struct Case {
    const char* name;
    std::function<void()> inject;
    unsigned int status;
  } cases[] = {
      {"continuation transport status", [&] { sim_.failContainerCommand(83, 5); }, 37},
      {"continuation echo", [&] { sim_.mismatchEcho(83); }, 38},
      {"stop transport status", [&] { sim_.failContainerCommand(84, 5); }, 37},
      {"stop echo", [&] { sim_.mismatchEcho(84); }, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.inject();
    EXPECT_EQ(c.status, CT_SendReceiveFIB(&ctx_, 229, &w0, nullptr, nullptr, nullptr, 0, buffer.data(), 20000, 0));
  }
  // A continuation whose ioctl fails is thrown even when the caller asked for returns.
  SimFault continuationFails;
  // The fault hits the first continuation and not the command that opens the transfer, whose own
  // ioctl failure is returned as 479 when bThrow is 0.
  continuationFails.kind = SimFault::Kind::Errno;
  continuationFails.ctCode = 83;
  continuationFails.value = EIO;
  sim_.faults().add(continuationFails);
  EXPECT_THROW(CT_SendReceiveFIB(&ctx_, 229, &w0, nullptr, nullptr, nullptr, 0, buffer.data(), 20000, 0), REZ_STATUS);
}

// A controller that announces 0xFFFFFFFF bytes draws only the requests that
// fill the caller's buffer, then one stop with the transfer's handle.
TEST_F(ContainerCommandTest, AnAnnouncedLengthBeyondTheBufferIsFetchedOnlyToTheBufferEnd) {
  constexpr uint32_t kHandle = 0x77;
  constexpr unsigned int kBuffer = 1000;
  struct Case {
    const char* name;
    uint32_t firstR0;    // 200: data in the first reply, 201: none
    uint32_t packet;     // the first reply's packet size word
    bool largeFibs;
    uint32_t perPacket;  // bytes each reply carries
    // The first reply of the 1-byte row already fills one of the 1000 bytes, which leaves 999 to
    // fetch. The other row starts empty and rounds up: (1000 + 431) / 432 = 3.
    size_t continuations;
  } cases[] = {
      {"1-byte packets after data", 200, 1, true, 1, kBuffer - 1},
      {"no data first, largest packets", 201, 0, false, 432, (kBuffer + 431) / 432},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimContainerEngine& engine = sim_.controller(0).engine();
    std::vector<uint32_t> indexes;
    size_t stops = 0;
    // Each byte is the low part of its position in the whole transfer, so a packet stored at the
    // wrong offset breaks the sequence. Packets are full length even at the end: the third of 432
    // bytes passes the buffer's end and only 136 of it may be copied.
    auto packetAt = [&](uint32_t index) {
      std::vector<uint8_t> bytes(c.perPacket);
      for (uint32_t i = 0; i < c.perPacket; ++i) bytes[i] = static_cast<uint8_t>(index * c.perPacket + i);
      return bytes;
    };
    // The handlers refer to variables of this loop pass, so each row has to register its own
    // before it makes the call.
    engine.addHandler(2, 229, [&](const SimCtRequest&, SimCtReply& reply) {
      reply.r[0] = c.firstR0;
      reply.r[1] = 0xFFFFFFFFu;
      // This word of the first reply is the final status that must arrive in w0, untouched by the
      // stop's 198.
      reply.r[2] = 91;
      reply.r[3] = kHandle;
      reply.packetSize = c.packet;
      if (c.firstR0 == 200) reply.data = packetAt(0);
    });
    engine.addHandler(2, CT_CONTINUE_DATA, [&](const SimCtRequest& request, SimCtReply& reply) {
      EXPECT_EQ(kHandle, request.p[3]);
      indexes.push_back(request.packet);
      reply.r[3] = kHandle;
      reply.data = packetAt(request.packet);
    });
    engine.addHandler(2, CT_STOP_DATA, [&](const SimCtRequest& request, SimCtReply& reply) {
      EXPECT_EQ(kHandle, request.p[3]);
      ++stops;
      reply.r[0] = 198;
    });
    if (ctx_.pCommContext == nullptr) openChannel(c.largeFibs);
    ctx_.generalInfo.setFibSizes(c.largeFibs);

    std::vector<uint8_t> buffer(kBuffer + 16, 0xEE);
    uint32_t w0 = 0;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 229, &w0, nullptr, nullptr, nullptr, 0, buffer.data(), kBuffer, 0));
    EXPECT_EQ(91u, w0);
    ASSERT_EQ(c.continuations, indexes.size());
    const uint32_t first = c.firstR0 == 200 ? 1 : 0;
    for (size_t i = 0; i < indexes.size(); ++i) ASSERT_EQ(first + i, indexes[i]);
    EXPECT_EQ(1u, stops);
    for (size_t i = 0; i < kBuffer; ++i) ASSERT_EQ(static_cast<uint8_t>(i), buffer[i]) << i;
    for (size_t i = kBuffer; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << i;
  }
}

TEST_F(ContainerCommandTest, MoreDoneRepliesAndGivenReplies) {
  openChannel(true);
  struct Case {
    uint32_t r0, r2, r3;
    uint32_t word0;
  } cases[] = {
      {198, 226, 0x4444, 226},
      {198, 5, 0x4444, 218},
      {198, 226, 0xFFFFFFFFu, 198},  // a single-packet reply keeps its words
  };
  // A first reply of 198 with a handle in word 3 says the transfer is already done, and word 2
  // then decides word 0: 226 is passed on, while 5 turns into 218.
  for (const Case& c : cases) {
    SimScript s;
    s.r[0] = c.r0;
    s.r[2] = c.r2;
    s.r[3] = c.r3;
    s.once = true;
    sim_.controller(0).engine().script(234, s);
    uint32_t w0 = 0;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 234, &w0, nullptr, nullptr, nullptr, 0, nullptr, 0, 1));
    EXPECT_EQ(c.word0, w0) << c.r0 << "/" << c.r2 << "/" << c.r3;
  }

  // A reply already in hand: nothing is sent for it, the continuation is.
  SimScript transfer;
  transfer.packets = SimScript::Packets::NoData;
  transfer.data = pattern(3000);
  transfer.finalStatus = 9;
  transfer.once = true;
  sim_.controller(0).engine().script(247, transfer);
  uint32_t w0 = 0;
  // The opening command is built by hand with the layout the library sends: the container request
  // starts at byte 32 with class 2, then the sub-command, and word 3 at byte 52 is all ones.
  _FIB fib{};
  setFibStateFlags(fib.bytes, FIB_STATE_FLAGS_SEND);
  setFibCommand(fib.bytes, 500);
  setFibSize(fib.bytes, 2016);
  setFibFibSize(fib.bytes, 2048);
  setRecordU32(fib.bytes, 32, 2);
  setRecordU32(fib.bytes, 36, 247);
  setRecordU32(fib.bytes, 52, 0xFFFFFFFFu);
  ASSERT_EQ(0, sim_.ioctl(ctx_.pCommContext->fd, REZCTL_SEND_LARGE_FIB, &fib));
  _CONTAINERREPONSE given;
  // The ioctl writes the reply over the request in the same FIB, so the container part is read
  // from byte 32 again.
  memcpy(given.bytes, fib.bytes + 32, sizeof given.bytes);
  // Drops the hand-made command from the log, so that what remains was sent by the call under
  // test.
  sim_.clearFibLog();
  std::vector<uint8_t> buffer(3000);
  EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 247, &w0, nullptr, nullptr, nullptr, 0, buffer.data(), 3000, 1,
                                  VM_ContainerConfig, &given));
  // With large FIBs a packet brings up to 1984 bytes, so 3000 bytes take two continuations (1984 +
  // 1016) and then the stop.
  EXPECT_EQ((std::vector<uint32_t>{83, 83, 84}), sentCodes());
  EXPECT_EQ(9u, w0);
  EXPECT_EQ(transfer.data, buffer);
}

}  // namespace
}  // namespace transporttest
