// The drive walk's controllers read with raw requests below the library:
// the firmware's probe names each device's kind (a serial ATA drive on the
// serial SCSI channel, a tape drive), the tape answers INQUIRY as a
// removable sequential-access device, and the two-port drive lists both of
// its SAS phys while the serial ATA drive has no phy page.

#include <string.h>

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "tests/sim/scenarios/SimRawDeviceRequests.h"

namespace transporttest {
namespace {

using W = SimDriveWalkLayout;
using L = SimRichLayout;

class DriveWalkScenario : public SimRawDeviceRequests {
 protected:
  DriveWalkScenario() : SimRawDeviceRequests(simDriveWalkScenario()) {}
};

TEST_F(DriveWalkScenario, TheProbeNamesEachDevicesKind) {
  constexpr size_t kRemovable = 44;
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
    EXPECT_EQ(d.peripheral, reply[kProbePeripheral]);
    EXPECT_EQ(d.removable, reply[kRemovable]);
    EXPECT_EQ(d.deviceType, recordU32(reply.data(), kProbeDeviceType));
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
  const std::vector<uint8_t> phyPage = phyPageRequest();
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
