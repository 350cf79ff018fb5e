// SCSI commands to a drive through the controller API: sense handling on the
// raw and generic paths, the refused arguments, read-only and paused handles.

#include <string.h>

#include <string>
#include <vector>

#include "tests/rezapi/exports/passthrough/PassThroughFixture.h"

namespace passthroughtest {
namespace {

// Sends SCSI commands through RezSendScsiCommand and checks which of its several outputs reports
// what. The call's own status tells whether the command was delivered, while the request status,
// SCSI status and sense describe the drive's answer, so a command the drive rejects still returns
// 1. Most tests go through send, which prepares the buffers and collects the outputs; the argument
// and related-handle tests call the function directly to control single parameters. Tests that
// change a context put its paused state back before the handles are closed.
class ScsiPassThroughTest : public PassThroughTest {
 protected:
  // The 0xFFFF start values make an output that was not written distinguishable from one set to 0.
  struct Result {
    unsigned int status = 0;
    unsigned int transferred = 0, senseLength = 0xFFFF, scsiStatus = 0xFFFF, requestStatus = 0xFFFF;
    std::vector<uint8_t> data, sense;
  };
  // The transfer count goes in as the buffer size and comes back as the bytes moved. A data size
  // of 0 passes a null buffer together with the no-data direction.
  Result send(void* handle, size_t driveIndex, std::vector<uint8_t> cdb, unsigned int dataSize, int wantSense = 1) {
    Result r;
    r.data.assign(dataSize, 0);
    r.sense.assign(32, 0);
    r.transferred = dataSize;
    REZ_STORAGE_DEVICE dev = device(driveIndex);
    r.status = RezSendScsiCommand(handle, &dev, static_cast<unsigned>(cdb.size()), cdb.data(), &r.transferred,
                                  dataSize != 0 ? r.data.data() : nullptr, dataSize,
                                  dataSize != 0 ? REZ_SCSI_DATA_IN : REZ_SCSI_DATA_NONE, wantSense, &r.senseLength,
                                  r.sense.data(), 32, &r.scsiStatus, &r.requestStatus);
    return r;
  }
  // The CDB allows 96 bytes whatever buffer a test passes, so the buffer size alone decides
  // between request status 1 and 0x12: the drive has 36 bytes to give, which fill a 36-byte buffer
  // but not a 96-byte one.
  const std::vector<uint8_t> inquiry_{0x12, 0, 0, 0, 96, 0};
  const std::vector<uint8_t> unknownOpcode_{0xC7, 0, 0, 0, 0, 0};
};

TEST_F(ScsiPassThroughTest, InquiryOnReadOnlyHandle) {
  Result r = send(ro_, 0, inquiry_, 96);
  ASSERT_EQ(1u, r.status);
  EXPECT_EQ(36u, r.transferred);
  EXPECT_EQ(0x12u, r.requestStatus);  // fewer bytes than the buffer
  EXPECT_EQ(0u, r.senseLength);
  // Bytes 8 to 15 of standard inquiry data are the vendor field, padded with blanks to eight
  // characters.
  EXPECT_EQ("SIMDISK ", std::string(r.data.begin() + 8, r.data.begin() + 16));
}

TEST_F(ScsiPassThroughTest, SenseHandling) {
  // Raw path: the firmware marks returned sense with bit 7, which the caller
  // never sees; the sense bytes stay.
  Result raw = send(ro_, 0, unknownOpcode_, 0);
  ASSERT_EQ(1u, raw.status);
  EXPECT_EQ(4u, raw.requestStatus);
  EXPECT_EQ(18u, raw.senseLength);
  // Key 5 with code 0x20 is an illegal request for an invalid operation code, and SCSI status 2 is
  // a check condition.
  EXPECT_EQ(5, raw.sense[2]);
  EXPECT_EQ(0x20, raw.sense[12]);
  EXPECT_EQ(2u, raw.scsiStatus);

  // Sense not wanted: the length is left alone.
  Result unwanted = send(ro_, 0, unknownOpcode_, 0, 0);
  EXPECT_EQ(0xFFFFu, unwanted.senseLength);
  EXPECT_EQ(4u, unwanted.requestStatus);

  // Generic path: SG_IO reports no sense bit, so the sense length becomes 0.
  Result generic = send(ro_, 3, unknownOpcode_, 0);
  ASSERT_EQ(1u, generic.status);
  EXPECT_EQ(4u, generic.requestStatus);
  EXPECT_EQ(0u, generic.senseLength);

  // A good command with sense wanted: length 0, status without bit 7.
  Result good = send(ro_, 3, inquiry_, 36);
  EXPECT_EQ(1u, good.requestStatus);
  EXPECT_EQ(0u, good.senseLength);
}

TEST_F(ScsiPassThroughTest, RefusedArguments) {
  // One byte longer than the limit, so the row with length 17 still points at real storage.
  uint8_t cdb[17] = {0x12, 0, 0, 0, 36, 0};
  uint8_t data[36] = {}, sense[32] = {};
  unsigned int length = 36, senseLength = 0, scsi = 0, request = 0;
  REZ_STORAGE_DEVICE good = device(0);
  REZ_STORAGE_DEVICE badBus = good;
  badBus.word[REZ_DEVICE_BUS] = 2;  // the controller has buses 0 and 1
  struct Case {
    const char* what;
    const REZ_STORAGE_DEVICE* dev;
    unsigned int cdbLength;
    uint8_t* cdb;
    unsigned int* length;
    unsigned int* scsi;
    unsigned int* request;
  };
  // Each row spoils a single argument and keeps the others good, so a 7 can be traced to that
  // argument.
  const Case cases[] = {
      {"no device", nullptr, 6, cdb, &length, &scsi, &request},
      {"bus not below the bus count", &badBus, 6, cdb, &length, &scsi, &request},
      {"CDB length 0", &good, 0, cdb, &length, &scsi, &request},
      {"CDB longer than 16", &good, 17, cdb, &length, &scsi, &request},
      {"no CDB", &good, 6, nullptr, &length, &scsi, &request},
      {"no data length", &good, 6, cdb, nullptr, &scsi, &request},
      {"no SCSI status", &good, 6, cdb, &length, nullptr, &request},
      {"no request status", &good, 6, cdb, &length, &scsi, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(7u, RezSendScsiCommand(ro_, c.dev, c.cdbLength, c.cdb, c.length, data, 36, REZ_SCSI_DATA_IN, 1,
                                     &senseLength, sense, 32, c.scsi, c.request))
        << c.what;
  }
  // The sense length may be null only when sense is not wanted; here it is wanted, so the call is
  // refused. The related-handle test passes null with the flag at 0 and gets through.
  EXPECT_EQ(7u, RezSendScsiCommand(ro_, &good, 6, cdb, &length, data, 36, REZ_SCSI_DATA_IN, 1, nullptr, sense, 32,
                                   &scsi, &request));
  // Length 16 is the largest accepted, and this call also shows that the arguments shared by the
  // rows above are good.
  EXPECT_EQ(1u, RezSendScsiCommand(ro_, &good, 16, cdb, &length, data, 36, REZ_SCSI_DATA_IN, 1, &senseLength, sense,
                                   32, &scsi, &request));
}

TEST_F(ScsiPassThroughTest, PausedControllerUnlessPassThroughWhilePaused) {
  context(ro_)->bPaused = 1;
  EXPECT_EQ(129u, send(ro_, 0, inquiry_, 36).status);
  auto& gi = context(ro_)->generalInfo;
  // Bit 3 of the second options word lets pass-through run while paused. It is read from the
  // context at each call, so no reopening is needed.
  gi.setSupportedOptions2(gi.supportedOptions2() | (1u << 3));
  EXPECT_EQ(1u, send(ro_, 0, inquiry_, 36).status);
  context(ro_)->bPaused = 0;
}

TEST_F(ScsiPassThroughTest, DeviceOfRelatedControllerGoesThroughItsHandle) {
  void* other = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &other));
  REZAPI_CONTEXT* ctx = context(ro_);
  const uint32_t relatedSerial = 0xABCD0001u;
  // The serial in the device address is looked up among these entries. Only the related handle is
  // paused, so a 129 proves that the command was routed to it and not sent on the handle passed
  // in.
  ctx->relatedHandles[ctx->nRelatedHandles++] = REZ_RELATED_HANDLE{other, relatedSerial, 0};
  context(other)->bPaused = 1;  // a call that reaches the related handle meets its state

  REZ_STORAGE_DEVICE dev = device(0);
  dev.word[REZ_DEVICE_SERIAL] = relatedSerial;
  uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0}, data[36] = {};
  unsigned int length = 36, scsi = 0, request = 0;
  EXPECT_EQ(129u, RezSendScsiCommand(ro_, &dev, 6, cdb, &length, data, 36, REZ_SCSI_DATA_IN, 0, nullptr, nullptr, 0,
                                     &scsi, &request));
  // The second serial word is 0 here and does not take part in the match, so the command stays on
  // the unpaused handle and succeeds.
  dev.word[REZ_DEVICE_SERIAL] = ctx->relatedHandles[0].serialWord1;
  EXPECT_EQ(1u, RezSendScsiCommand(ro_, &dev, 6, cdb, &length, data, 36, REZ_SCSI_DATA_IN, 0, nullptr, nullptr, 0,
                                   &scsi, &request));
  // The entry is removed before its handle is closed, so the context keeps no pointer to a closed
  // handle.
  --ctx->nRelatedHandles;
  context(other)->bPaused = 0;
  EXPECT_EQ(1u, RezCloseAdapter(other));
}

}  // namespace
}  // namespace passthroughtest
