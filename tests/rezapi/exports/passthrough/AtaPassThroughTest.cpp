// ATA commands through the firmware's pass-through: the request bytes of both
// CDB forms, the registers read back, short data and the refusals.

#include <string.h>

#include <vector>

#include "tests/rezapi/exports/passthrough/PassThroughFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/transport/RezFibTransport.h"

namespace passthroughtest {
namespace {

// Sends ATA commands to a simulated drive and compares the request that reached the controller,
// byte for byte, with a hand-written one. The request is a 52-byte header with the CDB from byte
// 36, followed by the data area; the reply brings back registers and data. The tests cover the
// 12-byte and 16-byte CDB, arguments the library turns down itself, a CDB the firmware rejects,
// and the rule that bounds the delivered length.
class AtaPassThroughTest : public PassThroughTest {
 protected:
  const std::vector<uint8_t>& sentRequest() { return sim_.controller(0).largeTransfer().lastPayload; }
  // Builds a request header from offset and value pairs; bytes not listed are expected to be zero.
  static std::vector<uint8_t> header(std::initializer_list<std::pair<size_t, uint8_t>> bytes) {
    std::vector<uint8_t> h(ATA_REQ_SIZE, 0);
    for (const auto& b : bytes) h[b.first] = b.second;
    return h;
  }
};

TEST_F(AtaPassThroughTest, SmartReadInTwelveByteForm) {
  // With extended 0 the eight registers run from features to command and control, and go into the
  // 12-byte CDB in the same order.
  REZ_ATA_REGISTERS regs{{0xD0, 0x01, 0x00, 0x4F, 0xC2, 0xA0, 0xB0, 0x5A}, 0};
  std::vector<uint8_t> data(512, 0xCC);
  unsigned int length = 512;
  REZ_STORAGE_DEVICE dev = device(2);
  ASSERT_EQ(1u, RezSendATACommand(ro_, &dev, &regs, 4, REZ_SCSI_DATA_IN, 2, data.data(), &length));

  // Protocol 4 shifted left by 3 gives 0x20 in byte 37. Transfer field 2 sits in the top two bits
  // of byte 38 as 0x80; 0x20 and, for data in, 0x10 make it 0xB0. The length 512 is little-endian
  // at 24, so byte 25 is 2.
  const std::vector<uint8_t> golden = header({{4, 1}, {8, 2}, {20, 0x40}, {25, 0x02}, {32, 12}, {36, 0xA1},
                                              {37, 0x20}, {38, 0xB0}, {39, 0xD0}, {40, 0x01}, {42, 0x4F},
                                              {43, 0xC2}, {44, 0xA0}, {45, 0xB0}, {47, 0x5A}});
  ASSERT_EQ(52u + 512u, sentRequest().size());
  EXPECT_EQ(golden, std::vector<uint8_t>(sentRequest().begin(), sentRequest().begin() + 52));
  // For data in, the data area goes out as zeros; the caller's 0xCC bytes are not sent.
  EXPECT_EQ(std::vector<uint8_t>(512, 0), std::vector<uint8_t>(sentRequest().begin() + 52, sentRequest().end()));

  const uint8_t back[8] = {0x00, 0x01, 0x00, 0x4F, 0xC2, 0xA0, 0x50, 0x5A};  // error ... status, control kept
  EXPECT_EQ(0, memcmp(back, regs.reg, 8));
  EXPECT_EQ(0u, regs.extended);
  // The whole table arrives, although the reply (68 + 512) is longer than
  // the request (52 + 512).
  EXPECT_EQ(512u, length);
  EXPECT_EQ(drive(2).model.smartTable, data);
}

TEST_F(AtaPassThroughTest, DataOutInSixteenByteFormWithErrorStatus) {
  // A non-zero extended selects the 16-byte CDB. Registers hold the low byte before the high one
  // and the CDB the reverse: 0xD6, 0x11 become 0x11 at 39 and 0xD6 at 40.
  REZ_ATA_REGISTERS regs{{0xD6, 0x11, 0x01, 0x22, 0x09, 0x33, 0x4F, 0x44, 0xC2, 0x55, 0xA0, 0xB0, 0x3C}, 2};
  std::vector<uint8_t> data(8, 0xEE);
  unsigned int length = 8;
  REZ_STORAGE_DEVICE dev = device(2);
  ASSERT_EQ(1u, RezSendATACommand(ro_, &dev, &regs, 5, REZ_SCSI_DATA_OUT, 3, data.data(), &length));

  // Byte 37 is protocol 5 shifted left by 3, 0x28, plus 0x80, which the 12-byte form lacks. Byte
  // 38 is transfer field 3 as 0xC0 plus 0x20, without the data-in bit 0x10.
  std::vector<uint8_t> golden = header({{4, 1}, {8, 2}, {20, 0x80}, {24, 8}, {32, 16}, {36, 0x85}, {37, 0xA8},
                                        {38, 0xE0}, {39, 0x11}, {40, 0xD6}, {41, 0x22}, {42, 0x01}, {43, 0x33},
                                        {44, 0x09}, {45, 0x44}, {46, 0x4F}, {47, 0x55}, {48, 0xC2}, {49, 0xA0},
                                        {50, 0xB0}, {51, 0x3C}});
  golden.insert(golden.end(), 8, 0xEE);
  EXPECT_EQ(golden, sentRequest());

  // The drive aborts SMART WRITE LOG: error 0x04 first, status in the
  // command's place; features (15:8) and control keep their values.
  const uint8_t back[13] = {0x04, 0x11, 0x01, 0x00, 0x09, 0x00, 0x4F, 0x00, 0xC2, 0x00, 0xA0, 0x51, 0x3C};
  EXPECT_EQ(0, memcmp(back, regs.reg, 13));
  // The 2 passed in comes back as 1. The call itself returned 1 although the drive reported an
  // error, so a caller has to look at the status register.
  EXPECT_EQ(1u, regs.extended);
  EXPECT_EQ(8u, length);
}

TEST_F(AtaPassThroughTest, RefusedRequests) {
  struct Case {
    const char* what;
    uint32_t bus;
    unsigned int direction, transferField;
    bool registers;
    unsigned int expected;
  };
  // The last case is accepted and shows that the arguments the others share are valid, so each
  // refusal comes from the one value changed.
  const Case cases[] = {
      {"bus equal to the bus count", 2, 0, 0, true, 7},
      {"direction outside 0-2", 1, 3, 0, true, 7},
      {"no data with a transfer-length field", 1, 0, 1, true, 7},
      {"no registers", 1, 0, 0, false, 7},
      {"no data", 1, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    REZ_STORAGE_DEVICE dev = device(2);
    dev.word[REZ_DEVICE_BUS] = c.bus;
    REZ_ATA_REGISTERS regs{{0, 0, 0, 0, 0, 0xA0, 0xE5, 0}, 0};
    unsigned int length = 0;
    EXPECT_EQ(c.expected, RezSendATACommand(ro_, &dev, c.registers ? &regs : nullptr, 3, c.direction,
                                            c.transferField, nullptr, &length))
        << c.what;
  }
  REZ_ATA_REGISTERS regs{};
  EXPECT_EQ(7u, RezSendATACommand(ro_, nullptr, &regs, 3, 0, 0, nullptr, nullptr));
  context(ro_)->bPaused = 1;
  REZ_STORAGE_DEVICE dev = device(2);
  // The arguments are valid here, so 129 comes from the paused state alone.
  EXPECT_EQ(129u, RezSendATACommand(ro_, &dev, &regs, 3, 0, 0, nullptr, nullptr));
  context(ro_)->bPaused = 0;
  // The controller recorded no refusal: the bad arguments were stopped in the library.
  EXPECT_TRUE(sim_.controller(0).refusals().empty());
}

TEST_F(AtaPassThroughTest, FirmwareRefusesTheStandardBitOrder) {
  // SMART READ DATA laid out as the translation standard orders bytes 1 and
  // 2 (protocol at bits 1-4, T_DIR at bit 3): the firmware does not take it.
  std::vector<uint8_t> request = header({{4, 1}, {8, 2}, {20, 0x40}, {25, 0x02}, {32, 12}, {36, 0xA1}, {37, 0x08},
                                         {38, 0x0E}, {39, 0xD0}, {40, 0x01}, {42, 0x4F}, {43, 0xC2}, {44, 0xA0},
                                         {45, 0xB0}});
  request.resize(52 + 512, 0);
  uint8_t reply[68] = {};
  unsigned int replyLength = sizeof reply;
  // Calls the transport directly, because RezSendATACommand would build the CDB in the firmware's
  // own bit order.
  EXPECT_EQ(7u, RezInternalSendReceiveFibWithLargeTransfer(context(ro_), 908, request.data(),
                                                           static_cast<unsigned>(request.size()), reply, &replyLength));
  ASSERT_EQ(1u, sim_.controller(0).refusals().size());
  EXPECT_EQ("ATA 908: byte 2", sim_.controller(0).refusals()[0]);
}

TEST(AtaReplyTest, DeliveredLengthIsBoundedByWhatArrived) {
  struct Case {
    uint32_t delivered, replyLength, asked, expected;
  };
  // The result is the smallest of the delivered count, the bytes asked for and the reply length
  // less its 68-byte header: 564 - 68 = 496. A reply of 52 bytes, shorter than the header, gives 0
  // instead of wrapping round.
  const Case cases[] = {{512, 580, 512, 512}, {100, 580, 512, 100}, {9999, 580, 512, 512},
                        {512, 564, 512, 496}, {512, 52, 512, 0},    {512, 68, 512, 0}};
  for (const Case& c : cases) {
    uint8_t reply[68] = {};
    STORLIB_NS::setRecordU32(reply, ATA_REPLY_DELIVERED, c.delivered);
    EXPECT_EQ(c.expected, STORLIB_NS::rezAtaDeliveredLength(reply, c.replyLength, c.asked))
        << c.delivered << " " << c.replyLength;
  }
}

}  // namespace
}  // namespace passthroughtest
