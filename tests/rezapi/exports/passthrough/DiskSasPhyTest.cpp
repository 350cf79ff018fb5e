// The SAS phys of a disk, read with MODE SENSE of the phy subpage on a
// controller without the cached device configuration, and copied from the
// cached device record on one with it: both give the same descriptors.

#include <string.h>

#include <algorithm>
#include <array>
#include <vector>

#include "tests/rezapi/exports/passthrough/PassThroughFixture.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

namespace passthroughtest {
namespace {

constexpr uint32_t kSecondOptionsWord = 144;  // supplement byte of the second supported-options word
constexpr uint32_t kDeviceCommands = 1u << 3;

std::array<uint8_t, 48> phyDescriptor(uint8_t phy, uint8_t addressLow) {
  std::array<uint8_t, 48> d{};
  d[1] = phy;
  d[4] = 0x10;  // attached end device
  d[5] = 0x0A;  // 6 Gbit/s
  const uint8_t address[8] = {0x50, 0x00, 0xC5, 0x00, 0x12, 0x34, 0x56, addressLow};
  memcpy(d.data() + 8, address, 8);
  d[24] = static_cast<uint8_t>(phy + 4);
  d[32] = 0x88;
  d[33] = 0xAA;
  return d;
}

// kes0 keeps its device configuration cached; kes1 is the same controller
// without it. Drive 0 has two phys, drive 1 one, the serial ATA drive none.
SimScenario diskPhyScenario() {
  SimScenario scenario = passThroughScenario();
  SimControllerSpec& cached = scenario.controllers[0];
  cached.drives[0].model.sasPhys = {phyDescriptor(0, 0x70), phyDescriptor(1, 0x71)};
  cached.drives[1].model.sasPhys = {phyDescriptor(0, 0x80)};
  cached.drives.pop_back();  // no generic-node twin
  scenario.controllers.push_back(cached);
  SimControllerSpec& probed = scenario.controllers[1];
  probed.firmware.supplementWords[kSecondOptionsWord] &= ~kDeviceCommands;
  probed.identity.serial[0] = 0x0BADCAFEu;
  return scenario;
}

class DiskSasPhyTest : public AdapterTest {
 protected:
  DiskSasPhyTest() : AdapterTest(diskPhyScenario()) {}
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handles_[0]));
    ASSERT_EQ(1u, open("kes1", REZ_ACC_READ_ONLY, &handles_[1]));
  }
  void TearDown() override {
    for (void* h : handles_) EXPECT_EQ(1u, RezCloseAdapter(h));
  }
  REZ_STORAGE_DEVICE device(int controller, size_t drive) {
    const SimDrive& d = sim_.controller(controller).spec().drives[drive];
    REZ_STORAGE_DEVICE out{};
    out.word[REZ_DEVICE_BUS] = d.bus;
    out.word[REZ_DEVICE_TARGET] = d.target;
    out.word[REZ_DEVICE_LUN] = d.lun;
    out.word[REZ_DEVICE_SERIAL] = context(handles_[controller])->generalInfo.serialNumber(0);
    return out;
  }
  struct Phys {
    unsigned int status = 0;
    _REZ_SAS_DISK_PHY_INFO first, second;
  };
  Phys read(int controller, const REZ_STORAGE_DEVICE& disk) {
    Phys p;
    memset(&p.first, 0xEE, sizeof p.first);
    memset(&p.second, 0xEE, sizeof p.second);
    p.status = RezGetDiskSasPhyInfo(handles_[controller], &disk, &p.first, &p.second);
    return p;
  }
  static bool isZero(const _REZ_SAS_DISK_PHY_INFO& d) {
    return std::all_of(d.bytes, d.bytes + sizeof d.bytes, [](unsigned char b) { return b == 0; });
  }

  void* handles_[2] = {};
};

TEST_F(DiskSasPhyTest, BothSourcesGiveTheDisksDescriptors) {
  for (int controller : {0, 1}) {
    SCOPED_TRACE(controller);
    const auto& drives = sim_.controller(controller).spec().drives;
    const Phys two = read(controller, device(controller, 0));
    ASSERT_EQ(1u, two.status);
    EXPECT_EQ(0, memcmp(two.first.bytes, drives[0].model.sasPhys[0].data(), 48));
    EXPECT_EQ(0, memcmp(two.second.bytes, drives[0].model.sasPhys[1].data(), 48));
    const Phys one = read(controller, device(controller, 1));
    ASSERT_EQ(1u, one.status);
    EXPECT_EQ(0, memcmp(one.first.bytes, drives[1].model.sasPhys[0].data(), 48));
    EXPECT_TRUE(isZero(one.second));
  }
  // Only the controller without the cached configuration asks the drive:
  // MODE SENSE(6) of page 0x19 subpage 1 with a 255-byte buffer.
  std::vector<std::vector<uint8_t>> asked;
  for (const SimScsiRecord& r : sim_.scsi().log) asked.push_back(r.cdb);
  const std::vector<uint8_t> modeSense = {0x1A, 0x00, 0x19, 0x01, 0xFF, 0x00};
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{modeSense, modeSense}), asked);
  EXPECT_EQ(255u, sim_.scsi().log.front().dataLength);
}

TEST_F(DiskSasPhyTest, DisksWithoutThePageOrUnknownToTheCacheAreRefused) {
  // The serial ATA drive refuses the page: the request fails.
  EXPECT_EQ(58u, read(1, device(1, 2)).status);
  // A drive without a model answers with a page that is not the phy page.
  SimControllerSpec& probed = sim_.controller(1).spec();
  sim_.locked([&] {
    probed.drives[1].model.enabled = false;
    probed.raw.data.assign(64, 0);
    probed.raw.data[3] = 8;
    probed.raw.data[12] = 0x1C;
    probed.raw.data[13] = 1;
    probed.raw.data[19] = 1;
  });
  Phys wrong = read(1, device(1, 1));
  EXPECT_EQ(6u, wrong.status);
  EXPECT_TRUE(isZero(wrong.first));
  EXPECT_TRUE(isZero(wrong.second));
  // A disk the cached configuration does not list.
  REZ_STORAGE_DEVICE unknown = device(0, 0);
  unknown.word[REZ_DEVICE_TARGET] = 9;
  EXPECT_EQ(6u, read(0, unknown).status);
  _REZ_SAS_DISK_PHY_INFO d;
  const REZ_STORAGE_DEVICE disk = device(1, 0);
  EXPECT_EQ(7u, RezGetDiskSasPhyInfo(handles_[1], &disk, &d, nullptr));
}

}  // namespace
}  // namespace passthroughtest
