// SCSI commands through the generic node or the driver's raw request, the
// host adapter's flags and the controller reset.

#include <errno.h>
#include <scsi/sg.h>
#include <string.h>

#include "tests/support/SimFixture.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace transporttest {
namespace {

// Sends commands, flag queries and resets over an open channel to one simulated controller, host
// 6, whose drives differ in address, generic node and sysfs link. send() issues a command and
// gathers its outputs in a Result, and lastRequest() then shows which path carried it and how it
// was addressed. A drive with a generic node is reached through SG_IO, where the channel is the
// bus number plus one. Without such a node, for a security erase, or after SG_IO fails, the raw
// request is used with the bus number unchanged. Result outputs other than the status start at
// 0xFFFF, so one that was not written stands out.
SimDrive drive(uint32_t bus, uint32_t target, int sg, bool link = true) {
  SimDrive d;
  d.bus = bus;
  d.target = target;
  d.sgIndex = sg;
  d.sysfsLink = link;
  return d;
}

SimScenario scsiScenario() {
  SimScenario scenario;
  scenario.controllers.emplace_back();
  SimControllerSpec& c = scenario.controllers.back();
  c.hostNumber = 6;
  c.hostFlags = "SUPPORTED_64BIT SUPPORTED_JBOD";
  // Bus 0 target 3 at index 2 is the usual subject. Bus 2 target 3 shares its target number, so a
  // wrong channel would hit another drive. Bus 1 target 5 has a generic node but no sysfs link,
  // and bus 0 target 9 has no generic node at all.
  c.drives = {drive(2, 0, 0), drive(2, 1, 1), drive(0, 3, 2), drive(2, 3, 3), drive(1, 5, 4, false), drive(0, 9, -1)};
  c.drives[2].data = pattern(96, 4);
  // 96 bytes asked for minus 60 not transferred gives the 36 the tests expect.
  c.drives[2].resid = 60;
  return scenario;
}

// An address on the controller's side: the location flag stays 0, so bus and target are used
// rather than the host channel and target.
REZ_STORAGE_DEVICE address(uint32_t bus, uint32_t target, uint32_t lun = 0) {
  REZ_STORAGE_DEVICE d{};
  d.word[REZ_DEVICE_BUS] = bus;
  d.word[REZ_DEVICE_TARGET] = target;
  d.word[REZ_DEVICE_LUN] = lun;
  return d;
}

class ScsiTest : public SimTest {
 protected:
  ScsiTest() : SimTest(scsiScenario()) {}
  void SetUp() override { openChannel(); }

  struct Result {
    unsigned int status = 0;
    unsigned int transferred = 0xFFFF, senseLength = 0xFFFF, scsiStatus = 0xFFFF, requestStatus = 0xFFFF;
  };
  // A size of 0 passes a null pointer, since data() of an empty vector need not be null. wantSense
  // is separate from senseSize so that sense can be requested without a buffer. data_ and sense_
  // hold the results until the next send().
  Result send(const REZ_STORAGE_DEVICE& device, std::vector<unsigned char> cdb, REZ_SCSI_DATA_DIR direction,
              unsigned int dataLength, bool wantSense = true, unsigned int senseSize = 32) {
    Result r;
    data_.assign(dataLength, 0);
    sense_.assign(senseSize, 0);
    r.status = faos_SendScsiCommand(&ctx_, &device, static_cast<unsigned>(cdb.size()), cdb.data(), &r.transferred,
                                    dataLength != 0 ? data_.data() : nullptr, dataLength, direction, wantSense ? 1 : 0,
                                    &r.senseLength, senseSize != 0 ? sense_.data() : nullptr, senseSize,
                                    &r.scsiStatus, &r.requestStatus);
    return r;
  }
  // An empty record when nothing was logged, because back() on an empty log is undefined.
  SimScsiRecord lastRequest() { return sim_.scsi().log.empty() ? SimScsiRecord{} : sim_.scsi().log.back(); }

  std::vector<unsigned char> data_, sense_;
  // An INQUIRY command; its allocation length of 96 matches the data length used with it.
  const std::vector<unsigned char> inquiry_{0x12, 0, 0, 0, 96, 0};
};

TEST_F(ScsiTest, GenericNodeFoundThroughSysfsOrByScanning) {
  Result r = send(address(0, 3), inquiry_, REZ_SCSI_DATA_IN, 96);
  EXPECT_EQ(1u, r.status);
  EXPECT_EQ(36u, r.transferred);
  EXPECT_EQ(1u, r.requestStatus);
  EXPECT_EQ(0xFFFFu, r.scsiStatus);  // not written on this path
  SimScsiRecord req = lastRequest();
  EXPECT_TRUE(req.viaGeneric);
  EXPECT_EQ(1u, req.channel);  // bus 0 is channel 1 on the host
  EXPECT_EQ(3u, req.target);
  // A read goes out as SG_DXFER_TO_FROM_DEV, not as SG_DXFER_FROM_DEV.
  EXPECT_EQ(SG_DXFER_TO_FROM_DEV, req.direction);
  // All 96 bytes are compared although 36 were reported: the residual changes the count, not the
  // buffer.
  EXPECT_EQ(std::vector<uint8_t>(sim_.controller(0).spec().drives[2].data.begin(),
                                 sim_.controller(0).spec().drives[2].data.begin() + 96),
            data_);

  r = send(address(1, 5), inquiry_, REZ_SCSI_DATA_IN, 96);  // no sysfs link: found by SG_GET_SCSI_ID
  EXPECT_EQ(1u, r.status);
  EXPECT_TRUE(lastRequest().viaGeneric);
  EXPECT_EQ(2u, lastRequest().channel);

  // With the flag set, the host's channel and target are used as given. Channel 3 is bus 2, so
  // this reaches the drive at bus 2 target 3.
  REZ_STORAGE_DEVICE hostSide{};
  hostSide.word[REZ_DEVICE_LOCATION_FLAG] = 1;
  hostSide.word[REZ_DEVICE_HOST_CHANNEL] = 3;
  hostSide.word[REZ_DEVICE_HOST_TARGET] = 3;
  r = send(hostSide, inquiry_, REZ_SCSI_DATA_NONE, 0);
  EXPECT_TRUE(lastRequest().viaGeneric);
  EXPECT_EQ(3u, lastRequest().channel);
  EXPECT_EQ(SG_DXFER_NONE, lastRequest().direction);
}

TEST_F(ScsiTest, CheckConditionAndRequestStatuses) {
  SimDrive& d = sim_.controller(0).spec().drives[2];
  // Masked status 1 is CHECK CONDITION. The call still returns 1, since the command was delivered;
  // the drive's outcome shows in the request status and the sense data.
  d.maskedStatus = 1;
  d.sense = pattern(18, 0x70);
  Result r = send(address(0, 3), inquiry_, REZ_SCSI_DATA_IN, 96);
  EXPECT_EQ(1u, r.status);
  EXPECT_EQ(4u, r.requestStatus);
  EXPECT_EQ(18u, r.senseLength);
  EXPECT_EQ(pattern(18, 0x70), std::vector<uint8_t>(sense_.begin(), sense_.begin() + 18));

  // The good codes 0, 2, 8 and 10 give 1, busy (4) and queue full (20) give 5, and command
  // terminated (17) gives 2. Check condition, reservation conflict (12) and the unknown 0x7F give
  // 4.
  struct Case {
    unsigned int masked, request;
  } cases[] = {{0, 1}, {2, 1}, {8, 1}, {10, 1}, {4, 5}, {20, 5}, {17, 2}, {1, 4}, {12, 4}, {0x7F, 4}};
  for (const Case& c : cases) EXPECT_EQ(c.request, fauxScsiRequestStatus(c.masked)) << c.masked;
}

TEST_F(ScsiTest, RawPathWhenNoGenericNodeOrItFails) {
  SimRawAnswer& raw = sim_.controller(0).spec().raw;
  raw.scsiStatus = 2;
  raw.requestStatus = 4;
  raw.transferLength = 12;
  // More than the 30 bytes that exist. The reported length is the smallest of announced, available
  // and buffer size: 30 with a 32-byte buffer, 10 with a 10-byte one.
  raw.announcedSense = 40;
  raw.sense = pattern(30, 0x70);
  // 0xA1 is the 12-byte ATA PASS-THROUGH, and byte 9 holds the ATA command, here 0xF4, SECURITY
  // ERASE UNIT. The drive used with it has a generic node, so only the command itself can force
  // the raw path.
  std::vector<unsigned char> erase{0xA1, 4, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0, 0};

  struct Case {
    const char* name;
    REZ_STORAGE_DEVICE device;
    std::vector<unsigned char> cdb;
    REZ_SCSI_DATA_DIR direction;
    unsigned int dataLength, senseSize;
    bool failSgIo;
    // The raw request takes 56 bytes without data and 68 with it. Its flags are 0x40 for reading,
    // 0x80 for writing and 0 for no data.
    uint32_t requestSize, flags, channel;
    unsigned int senseLength;
  } cases[] = {
      {"no generic node", address(0, 9), inquiry_, REZ_SCSI_DATA_IN, 96, 32, false, 68, 0x40, 0, 30},
      {"security erase never goes through SG_IO", address(0, 3), erase, REZ_SCSI_DATA_NONE, 0, 32, false, 56, 0, 0, 30},
      {"SG_IO fails", address(0, 3), inquiry_, REZ_SCSI_DATA_OUT, 16, 10, true, 68, 0x80, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failSgIo) sim_.failIoctl(SG_IO, EIO);
    Result r = send(c.device, c.cdb, c.direction, c.dataLength, true, c.senseSize);
    EXPECT_EQ(1u, r.status);
    SimScsiRecord req = lastRequest();
    EXPECT_FALSE(req.viaGeneric);
    EXPECT_EQ(c.requestSize, req.requestSize);
    EXPECT_EQ(c.flags, static_cast<uint32_t>(req.direction));
    EXPECT_EQ(c.channel, req.channel);  // the controller's own bus, not the host channel
    EXPECT_EQ(c.device.word[REZ_DEVICE_TARGET], req.target);
    EXPECT_EQ(c.cdb, req.cdb);
    EXPECT_EQ(12u, r.transferred);
    // Unlike the SG_IO path, this one fills in the SCSI status.
    EXPECT_EQ(2u, r.scsiStatus);
    EXPECT_EQ(4u, r.requestStatus);
    EXPECT_EQ(c.senseLength, r.senseLength);  // at most 30, at most the caller's buffer
  }
}

TEST_F(ScsiTest, RawPathFailures) {
  std::vector<unsigned char> longCdb(20, 0x28);
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<unsigned char> cdb;
    REZ_SCSI_DATA_DIR direction;
    unsigned int dataLength, senseSize;
    unsigned int status;
    // Whether the request reached the simulated controller. A firmware failure counts as sent; the
    // refused arguments and a failed ioctl do not.
    bool sent;
  } cases[] = {
      {"CDB over 16 bytes", [] {}, longCdb, REZ_SCSI_DATA_NONE, 0, 32, 7, false},
      {"data direction without data", [] {}, inquiry_, REZ_SCSI_DATA_IN, 0, 32, 7, false},
      {"sense without a buffer", [] {}, inquiry_, REZ_SCSI_DATA_NONE, 0, 0, 7, false},
      {"driver lacks the raw request", [&] { sim_.controller(0).spec().raw.supported = false; }, inquiry_,
       REZ_SCSI_DATA_NONE, 0, 32, 66, false},
      {"raw request ioctl fails", [&] { sim_.failIoctl(REZCTL_SEND_RAW_SRB, EIO); }, inquiry_, REZ_SCSI_DATA_NONE, 0, 32,
       479, false},
      {"firmware did not execute it", [&] { sim_.controller(0).spec().raw.firmwareStatus = 3; }, inquiry_,
       REZ_SCSI_DATA_NONE, 0, 32, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before prepare(), which changes single fields of this answer; the reset also
    // undoes the previous case.
    sim_.controller(0).spec().raw = SimRawAnswer{};
    c.prepare();
    sim_.scsi().log.clear();
    // Bus 0 target 9 has no generic node, so every case is bound for the raw path.
    Result r = send(address(0, 9), c.cdb, c.direction, c.dataLength, true, c.senseSize);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.sent, !sim_.scsi().log.empty());
  }
}

TEST_F(ScsiTest, HostFlags) {
  EXPECT_EQ(1u, faos_OsAndDriverSupport64BitLBA(&ctx_));
  // One word in the host's flags, SUPPORTED_JBOD, drives both the 0x80 bit and bJbodSupported.
  EXPECT_EQ(0x80u, ctx_.generalInfo.enabledFeatures2() & 0x80u);
  EXPECT_EQ(1u, ctx_.bJbodSupported);

  struct Case {
    const char* name;
    bool sysfs, proc;
    std::string text;
    bool jbod;
  } cases[] = {
      {"sysfs without JBOD", true, false, "SUPPORTED_64BIT\n", false},
      {"proc fallback with JBOD", false, true, "x SUPPORTED_JBOD y\n", true},
      {"neither file", false, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go first, so each case sees only the one it adds.
    sim_.fileSystem().remove("/sys/class/scsi_host/host6/flags");
    sim_.fileSystem().remove("/proc/scsi/kestrix/6");
    if (c.sysfs) sim_.fileSystem().addFile("/sys/class/scsi_host/host6/flags", c.text);
    if (c.proc) sim_.fileSystem().addFile("/proc/scsi/kestrix/6", c.text);
    // Both outputs are cleared so that a result from an earlier call cannot pass for this one.
    ctx_.generalInfo.setEnabledFeatures2(0);
    ctx_.bJbodSupported = 0;
    // The return value is 1 in every case, even with neither file; only the JBOD outputs depend on
    // the text.
    EXPECT_EQ(1u, faos_OsAndDriverSupport64BitLBA(&ctx_));
    EXPECT_EQ(c.jbod, ctx_.bJbodSupported == 1);
    EXPECT_EQ(c.jbod ? 0x80u : 0u, ctx_.generalInfo.enabledFeatures2());
  }
}

TEST_F(ScsiTest, ControllerReset) {
  const std::string sysfs = "/sys/class/scsi_host/host6/reset_host";
  const std::string proc = "/proc/scsi/kestrix/6";
  EXPECT_EQ(1u, faos_ResetController(&ctx_));
  ASSERT_EQ(1u, sim_.fileSystem().find(sysfs)->writes.size());
  // The terminating zero is part of what is written, hence the explicit length of 2.
  EXPECT_EQ(std::string("!\0", 2), sim_.fileSystem().find(sysfs)->writes[0]);

  // A reset file that exists but may not be opened gives 162.
  sim_.failOpen(sysfs, EACCES);
  EXPECT_EQ(162u, faos_ResetController(&ctx_));

  // With the sysfs file gone the reset goes to the /proc file, as the 11 characters of
  // "reset_host!" and a zero byte.
  sim_.fileSystem().remove(sysfs);
  sim_.fileSystem().addFile(proc, "");
  EXPECT_EQ(1u, faos_ResetController(&ctx_));
  ASSERT_EQ(1u, sim_.fileSystem().find(proc)->writes.size());
  EXPECT_EQ(std::string("reset_host!\0", 12), sim_.fileSystem().find(proc)->writes[0]);

  sim_.fileSystem().remove(proc);
  // With neither file present the call still returns 1.
  EXPECT_EQ(1u, faos_ResetController(&ctx_));
}

}  // namespace
}  // namespace transporttest
