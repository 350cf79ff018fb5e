// SMP exchanges in request and response pieces, their limits without generic
// SMP support, firmware that stops early, SMP statuses; the expander count,
// SAS addresses and controller PHYs with their error counters.

#include <string.h>

#include "tests/rezapi/exports/enclosures_sas/EnclosureSasFixture.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

namespace enclosuretest {
namespace {

// Exercises the SAS calls on the read-only handle: SMP exchanges with expanders, expander count,
// SAS addresses and controller PHYs. smp sends one request built by frame, and flagsSent then
// tells from the FIB log how many pieces went out and of which kind. A piece carries at most 452
// bytes; anything longer needs the generic SMP option, which setGenericSmp switches by reopening
// both handles. Simulated firmware settings stay in force until a test resets them, so the order
// of steps within a test matters.
class SasServicesTest : public EnclosureSasTest {
 protected:
  std::vector<uint8_t> frame(size_t length, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    // Byte i is seed + 13 * i modulo 256, for example 1, 14, 27 for seed 1, so frames with
    // different seeds differ from the first byte on.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
  }
  unsigned int smp(std::vector<uint8_t> request, std::vector<uint8_t>& response, unsigned int expander = 0) {
    // Passes the vector's size as the room available. The length that comes back is dropped, so
    // tests compare the buffer's content instead.
    unsigned int length = static_cast<unsigned int>(response.size());
    return RezSendSMPCommand(ro_, expander, static_cast<unsigned int>(request.size()), request.data(),
                             response.data(), &length);
  }
  std::vector<uint32_t> flagsSent() const {
    std::vector<uint32_t> flags;
    // The flags word is at byte 48 of the FIB, and the result keeps the order of sending. A list
    // with a single 0 means that the whole exchange fitted one piece.
    for (const SimFibRecord* r : sent(910)) flags.push_back(recordU32(r->bytes.data(), 32 + 16));
    return flags;
  }
};

TEST_F(SasServicesTest, RequestPiecesAndTheGenericLimit) {
  const std::vector<uint8_t> request452 = frame(452, 1);
  std::vector<uint8_t> response(64);
  ASSERT_EQ(1u, smp(request452, response));
  EXPECT_EQ(std::vector<uint32_t>{0}, flagsSent());
  EXPECT_EQ(request452, spec().firmware.sas.expanders[0].requests.back());
  const SimFibRecord* first = sent(910)[0];
  // The 452 data bytes follow 28 bytes of request words: 28 + 452 = 480, and with the 32 bytes in
  // front the FIB is exactly full at 512.
  EXPECT_EQ(480u, first->size);
  EXPECT_EQ(512u, first->fibSize);

  sim_.clearFibLog();
  std::vector<uint8_t> response453(453);
  // One byte over the limit, first in the request and then in the response. Each has its own
  // status, and neither sends a FIB.
  EXPECT_EQ(REZ_STS_SMP_REQUEST_TOO_LONG, smp(frame(453, 2), response));
  EXPECT_EQ(REZ_STS_SMP_RESPONSE_TOO_LONG, smp(request452, response453));
  EXPECT_TRUE(sent(910).empty());

  setGenericSmp(true);
  const std::vector<uint8_t> request453 = frame(453, 3);
  ASSERT_EQ(1u, smp(request453, response));
  // 453 bytes go out as 452 + 1, the second piece marked with 0x20000. Its only data byte, at byte
  // 60 of the FIB, is byte 452 of the request.
  EXPECT_EQ((std::vector<uint32_t>{0, 0x20000}), flagsSent());
  EXPECT_EQ(request453, spec().firmware.sas.expanders[0].requests.back());
  EXPECT_EQ(request453[452], sent(910)[1]->bytes[32 + 28]);
}

TEST_F(SasServicesTest, LongResponseArrivesInPieces) {
  setGenericSmp(true);
  const std::vector<uint8_t> answer = frame(1000, 9);
  spec().firmware.sas.expanders[1].response = answer;
  std::vector<uint8_t> response(1000);
  ASSERT_EQ(1u, smp(frame(8, 0), response, 1));
  EXPECT_EQ(answer, response);
  // 1000 bytes arrive as 452 + 452 + 96. The two FIBs that fetch the rest carry the flag 0x100000.
  EXPECT_EQ((std::vector<uint32_t>{0, 0x100000, 0x100000}), flagsSent());

  // The response length is checked against the caller's buffer first.
  std::vector<uint8_t> shorter(999, 0xEE);
  EXPECT_EQ(REZ_STS_BUFFER_TOO_SMALL, smp(frame(8, 0), shorter, 1));
  EXPECT_EQ(std::vector<uint8_t>(999, 0xEE), shorter);
}

TEST_F(SasServicesTest, FirmwareThatStopsEarlyAndSmpStatuses) {
  setGenericSmp(true);
  SimSas& sas = spec().firmware.sas;
  std::vector<uint8_t> response(1000);
  // The firmware takes only the first 452 of the 900 request bytes. The setting is reset
  // afterwards, or the response case below would fail on it too.
  sas.acceptRequest = 452;
  EXPECT_EQ(REZ_STS_SMP_REQUEST_CUT, smp(frame(900, 1), response));
  sas.acceptRequest.reset();
  sas.expanders[0].response = frame(1000, 4);
  sas.giveResponse = 452;
  EXPECT_EQ(REZ_STS_SMP_RESPONSE_CUT, smp(frame(8, 1), response));
  sas.giveResponse.reset();

  // Statuses 2, 3 and 4 have results of their own; the other values tried here share 660.
  const struct {
    uint32_t smpStatus;
    unsigned int status;
  } cases[] = {{2, 661}, {3, 662}, {4, 663}, {7, 660}, {0x20000, 660}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smpStatus);
    sas.smpStatus = c.smpStatus;
    EXPECT_EQ(c.status, smp(frame(8, 1), response));
  }
  unsigned int length = 8;
  // The last SMP status set above is still active and would give 660, so a bad-parameter result
  // shows that the arguments are checked before the exchange.
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezSendSMPCommand(ro_, 0, 4, nullptr, response.data(), &length));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezSendSMPCommand(ro_, 0, 4, response.data(), response.data(), nullptr));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezSendSMPCommand(ro_, 0, 0, response.data(), response.data(), &length));
}

TEST_F(SasServicesTest, ManufacturerInformationFromAnExpander) {
  std::vector<uint8_t> response(64);
  ASSERT_EQ(1u, smp({0x40, 0x01, 0x00, 0x00}, response));
  EXPECT_EQ(0x41, response[0]);
  EXPECT_EQ(0x01, response[1]);
  EXPECT_EQ(0, response[2]);
  EXPECT_EQ("SIMEXP  ", std::string(response.begin() + 12, response.begin() + 20));
}

TEST_F(SasServicesTest, ExpanderCountAndSasAddress) {
  unsigned int count = 0;
  ASSERT_EQ(1u, RezGetExpanderCount(ro_, &count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(4u, recordU32(sent(910)[0]->bytes.data(), 32 + 24));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetExpanderCount(ro_, nullptr));

  unsigned char address[452];
  // The fill shows how much was written: bytes 0 to 7 hold the address and byte 8 keeps 0xEE.
  memset(address, 0xEE, sizeof address);
  unsigned int length = 8;
  ASSERT_EQ(1u, RezGetSASAddress(ro_, 3, &length, address));
  EXPECT_EQ(0x50, address[0]);
  EXPECT_EQ(0x66, address[7]);
  EXPECT_EQ(0xEE, address[8]);
  length = 453;
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetSASAddress(ro_, 3, &length, address));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetSASAddress(ro_, 3, nullptr, address));

  sim_.failIoctl(REZCTL_SENDFIB, EIO, 1);
  EXPECT_EQ(REZ_STS_UX_IOCTL_FAILED, RezGetExpanderCount(ro_, &count));
}

TEST_F(SasServicesTest, ControllerPhysAndTheirErrorCounters) {
  _REZ_SAS_PHY_ENTITY entity;
  // With this fill, a counter that reads 0 was written as 0 and not merely left alone.
  memset(entity.bytes, 0xEE, sizeof entity.bytes);
  ASSERT_EQ(1u, RezGetAdapterSasPhyInfo(ro_, 2, &entity, 0));
  // The fixture stores 0x10 and 0x20 here. The call moves the upper four bits down, giving 1 and
  // 2.
  EXPECT_EQ(1, entity.bytes[0]);
  EXPECT_EQ(2, entity.bytes[20]);
  EXPECT_EQ(2, entity.bytes[36]);
  EXPECT_EQ(0u, recordU32(entity.bytes, 64));
  const SimFibRecord* request = sent(612)[0];
  EXPECT_EQ(20u, request->size);
  EXPECT_EQ(2u, recordU32(request->bytes.data(), 32));
  EXPECT_EQ(0u, recordU32(request->bytes.data(), 32 + 16));

  ASSERT_EQ(1u, RezGetAdapterSasPhyInfo(ro_, 2, &entity, 1));
  // The word at byte 48 of the request selects the action: 0 for the description alone, 1 to
  // include the counters, 2 to clear them.
  EXPECT_EQ(1u, recordU32(sent(612)[1]->bytes.data(), 32 + 16));
  // The fixture gives PHY 2 the counters 3, 2, 3, 4. They fill bytes 64 to 79, so the last one is
  // at 76.
  EXPECT_EQ(3u, recordU32(entity.bytes, 64));
  EXPECT_EQ(4u, recordU32(entity.bytes, 76));

  ASSERT_EQ(1u, RezClearAdapterSasPhyInfo(ro_, 2));
  EXPECT_EQ(2u, recordU32(sent(612)[2]->bytes.data(), 32 + 16));
  EXPECT_EQ(1u, spec().firmware.sas.phys[2].clears);
  ASSERT_EQ(1u, RezGetAdapterSasPhyInfo(ro_, 2, &entity, 1));
  EXPECT_EQ(0u, recordU32(entity.bytes, 64));

  spec().firmware.sas.phyStatus = 5;
  EXPECT_EQ(REZ_STS_PHY_CLEAR_REFUSED, RezClearAdapterSasPhyInfo(ro_, 2));
  EXPECT_EQ(REZ_STS_PHY_CLEAR_REFUSED, RezClearAdapterSasPhyInfo(ro_, 9));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetAdapterSasPhyInfo(ro_, 2, nullptr, 0));
}

}  // namespace
}  // namespace enclosuretest
