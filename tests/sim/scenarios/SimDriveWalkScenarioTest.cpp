// The drive walk's controllers read with raw requests below the library:
// the firmware's probe names each device's kind (a serial ATA drive on the
// serial SCSI channel, a tape drive), the tape answers INQUIRY as a
// removable sequential-access device, and the two-port drive lists both of
// its SAS phys while the serial ATA drive has no phy page.

#include <string.h>

#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

using W = SimDriveWalkLayout;
using L = SimRichLayout;

class DriveWalkScenario : public SimTest {
 protected:
  DriveWalkScenario() : SimTest(simDriveWalkScenario()) {}
  void SetUp() override { openChannel(true); }

  const SimDrive& driveAt(uint32_t bus, uint32_t target) {
    for (const SimDrive& d : sim_.controller(0).spec().drives) {
      if (d.bus == bus && d.target == target) return d;
    }
    ADD_FAILURE() << "no device at " << bus << ":" << target;
    return sim_.controller(0).spec().drives.front();
  }
  // The enhanced device probe (204 bytes) of the device at the address.
  std::vector<uint8_t> probe(uint32_t bus, uint32_t target) {
    std::vector<uint8_t> reply(204, 0);
    const uint32_t handle = sim_.controller(0).handleOf(driveAt(bus, target));
    EXPECT_EQ(REZ_STS_SUCCESS, SCSI_sendfib(&ctx_, handle, SCSI_ENHANCED_GET_DEVICE_PROBE_INFO, reply.data(),
                                            static_cast<int>(reply.size()), 0));
    return reply;
  }
  // A SCSI command to the device through the driver's raw request; the
  // device's SCSI status and the data it gave.
  struct Answer {
    unsigned int scsiStatus = 0xFF;
    std::vector<uint8_t> data;
  };
  Answer scsi(uint32_t bus, uint32_t target, std::vector<uint8_t> cdb, unsigned int length) {
    REZ_STORAGE_DEVICE device{};
    device.word[REZ_DEVICE_BUS] = bus;
    device.word[REZ_DEVICE_TARGET] = target;
    Answer a;
    a.data.assign(length, 0);
    std::vector<uint8_t> sense(32, 0);
    unsigned int moved = 0, senseLength = 0, requestStatus = 0;
    faos_SendScsiCommand(&ctx_, &device, static_cast<unsigned>(cdb.size()), cdb.data(), &moved, a.data.data(),
                         length, REZ_SCSI_DATA_IN, 1, &senseLength, sense.data(), 32, &a.scsiStatus, &requestStatus);
    a.data.resize(moved);
    return a;
  }
};

TEST_F(DriveWalkScenario, TheProbeNamesEachDevicesKind) {
  constexpr size_t kPeripheral = 36, kRemovable = 44, kDeviceType = 120;
  const struct {
    const char* what;
    uint32_t bus, target;
    uint8_t peripheral, removable;
    uint32_t deviceType;
  } devices[] = {
      {"serial ATA drive on the serial SCSI channel", L::busOf(W::kSataDrive), L::targetOf(W::kSataDrive), 0, 0,
       kSataOnSasDevice},
      {"SAS drive", L::busOf(1), L::targetOf(1), 0, 0, kSasDevice},
      {"tape drive", W::kTapeBus, W::kTapeTarget, 1, 0x80, kSasDevice},
  };
  for (const auto& d : devices) {
    SCOPED_TRACE(d.what);
    const std::vector<uint8_t> reply = probe(d.bus, d.target);
    EXPECT_EQ(d.peripheral, reply[kPeripheral]);
    EXPECT_EQ(d.removable, reply[kRemovable]);
    EXPECT_EQ(d.deviceType, recordU32(reply.data(), kDeviceType));
  }
}

TEST_F(DriveWalkScenario, TheTapeAnswersInquiryAsARemovableSequentialAccessDevice) {
  const std::vector<uint8_t> inquiry = {0x12, 0, 0, 0, 36, 0};
  const Answer tape = scsi(W::kTapeBus, W::kTapeTarget, inquiry, 36);
  ASSERT_EQ(36u, tape.data.size());
  EXPECT_EQ(1, tape.data[0]);
  EXPECT_EQ(0x80, tape.data[1]);
  EXPECT_EQ("SIMTAPE ", std::string(tape.data.begin() + 8, tape.data.begin() + 16));
  // A disk still answers as a disk, and a page of vital product data is
  // answered as the model gives it.
  const Answer disk = scsi(L::busOf(1), L::targetOf(1), inquiry, 36);
  ASSERT_EQ(36u, disk.data.size());
  EXPECT_EQ(0, disk.data[0]);
  EXPECT_EQ(0, disk.data[1]);
  const Answer serialPage = scsi(W::kTapeBus, W::kTapeTarget, {0x12, 1, 0x80, 0, 64, 0}, 64);
  ASSERT_GE(serialPage.data.size(), 4u);
  EXPECT_EQ(0x80, serialPage.data[1]);
}

TEST_F(DriveWalkScenario, TheTwoPortDriveListsBothPhysAndTheSataDriveHasNoPhyPage) {
  const std::vector<uint8_t> phyPage = {0x1A, 0x00, 0x19, 0x01, 0xFF, 0x00};
  const Answer two = scsi(L::busOf(W::kTwoPortDrive), L::targetOf(W::kTwoPortDrive), phyPage, 255);
  ASSERT_EQ(0u, two.scsiStatus);
  // Header and block descriptor, then the page: its phy count, descriptors.
  constexpr size_t kPage = 4 + 8, kCount = kPage + 7, kFirst = kPage + 8, kDescriptor = 48, kAddress = 8;
  ASSERT_GE(two.data.size(), kFirst + 2 * kDescriptor);
  EXPECT_EQ(2, two.data[kCount]);
  const uint8_t* second = two.data.data() + kFirst + kDescriptor;
  EXPECT_EQ(1, second[1]);  // its phy identifier
  uint64_t address = 0;
  for (size_t i = 0; i < 8; ++i) address = address << 8 | second[kAddress + i];
  EXPECT_EQ(W::kSecondPortAddress, address);

  const Answer sata = scsi(L::busOf(W::kSataDrive), L::targetOf(W::kSataDrive), phyPage, 255);
  EXPECT_EQ(2u, sata.scsiStatus);  // CHECK CONDITION
}

}  // namespace
}  // namespace transporttest
