// The probe path's walk and the devices it describes without asking for a
// capacity: processors and enclosures (with the skip past a multi-lun
// processor's other luns), unusable disks, older probe replies, disks
// without a slice, and a firmware whose walk never ends.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

class ProbeWalkTest : public ProbeDeviceTest {
 protected:
  SimDrive& add(uint32_t target, uint32_t lun, uint32_t slice, bool withSlice = true) {
    spec().drives.push_back(makeDrive(0, target, lun, slice, "SER-X"));
    if (withSlice) {
      SimSlice s;
      s.slice = slice;
      s.size = 0x1000;
      spec().containers.slices.push_back(s);
    }
    return spec().drives.back();
  }
  SimDrive& addProcessor(uint32_t target, uint32_t lun, uint8_t type, const char* vendorArea) {
    SimDrive& d = add(target, lun, 0xFFFFFFFFu, false);
    d.identity.peripheral = type;
    d.identity.vendorArea = vendorArea;
    return d;
  }
  // Device sub-command 1 requests in the FIB log.
  size_t deviceHandleRequests() const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.vmClass == 3 && recordU32(r.bytes.data(), 48) == SCSI_GET_DEVICE_HANDLE) ++n;
    }
    return n;
  }
};

TEST_F(ProbeWalkTest, WalkDescribesProcessorsAndSkipsTheOtherLunsOfAManager) {
  addProcessor(4, 0, 14, "");                      // an enclosure device
  addProcessor(5, 1, 3, "SER-X   PPCMGR");          // a multi-lun manager seen at lun 1
  addProcessor(5, 3, 3, "SER-X   PPCMGR");          // passed over with it
  add(6, 0, 6);
  addProcessor(7, 0, 3, "SER-X   SAF-TE");
  addProcessor(8, 0, 3, "SER-X   OTHER ");
  const auto records = walk(RezGetStorageDeviceInfo);
  struct Expected {
    uint32_t target, lun, peripheral, service, init, writeCache;
  } expected[] = {{0, 0, 0, 0, 0, 2}, {1, 0, 0, 0, 0, 2}, {3, 0, 0, 0, 0, 2}, {4, 0, 3, 3, 2, 1},
                  {6, 0, 0, 0, 0, 2}, {7, 0, 3, 2, 2, 1}, {8, 0, 3, 1, 2, 1}};
  ASSERT_EQ(sizeof expected / sizeof expected[0], records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE("target " + std::to_string(e.target));
    EXPECT_EQ(e.target, word(records[i], SDI_DEVICE + 12));
    EXPECT_EQ(e.lun, word(records[i], SDI_DEVICE + 16));
    EXPECT_EQ(e.peripheral, word(records[i], SDI_PERIPHERAL_TYPE));
    EXPECT_EQ(e.service, word(records[i], SDI_ENCLOSURE_SERVICE));
    EXPECT_EQ(e.init, word(records[i], SDI_INIT_STATE));
    EXPECT_EQ(e.writeCache, word(records[i], SDI_WRITE_CACHE));
  }
  // Asked by itself, the manager at lun 1 is described, not passed over.
  REZ_STORAGE_DEVICE manager = device(0, 5, 1);
  REZ_STORAGE_DEVICE_INFO info{};
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &manager, &info));
  EXPECT_EQ(3u, word(info, SDI_ENCLOSURE_SERVICE));
  EXPECT_EQ(0u, word(info, SDI_CAPACITY_LOW));
}

TEST_F(ProbeWalkTest, DisksThatCannotBeUsedOrLackASlice) {
  add(4, 0, 4).capacity = 0;
  add(5, 0, 5);
  spec().containers.slices.back().mbr = SimMbr::Unreadable;
  add(6, 0, 6);
  spec().containers.slices.back().type = 7;
  add(7, 0, 7);
  spec().containers.slices.back().type = 3;
  spec().containers.slices.back().mbr = SimMbr::NoCookie;
  add(8, 0, 0xFFFFFFFFu, false);  // no slice
  add(9, 0, 9).identity.mediumReady = false;
  struct Case {
    uint32_t target;
    unsigned int status;
    uint32_t init, partition, writeCache, capacity;
  } cases[] = {{4, 1, 2, 3, 0, 0},        {5, 1, 2, 3, 0, 0},      {6, 1, 3, 5, 2, 0x300000 + 0x6000},
               {7, 1, 0, 2, 2, 0x307000}, {8, 12, 0, 0, 0, 0},     {9, 1, 2, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    const REZ_STORAGE_DEVICE d = device(0, c.target);
    REZ_STORAGE_DEVICE_INFO info{};
    ASSERT_EQ(c.status, RezGetStorageDeviceInfo(handle_, 0, &d, &info));
    if (c.status != 1) continue;
    EXPECT_EQ(c.init, word(info, SDI_INIT_STATE));
    EXPECT_EQ(c.partition, word(info, SDI_PARTITION_STATE));
    EXPECT_EQ(c.writeCache, word(info, SDI_WRITE_CACHE));
    EXPECT_EQ(c.capacity, word(info, SDI_CAPACITY_LOW));
  }
  // The walk passes over the disk without a slice.
  std::vector<uint32_t> targets;
  for (const auto& r : walk(RezGetStorageDeviceInfo)) targets.push_back(word(r, SDI_DEVICE + 12));
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 3, 4, 5, 6, 7, 9}), targets);
}

TEST_F(ProbeWalkTest, OlderProbeReplyGivesSpeedAndKindFromTheTransferBytes) {
  SimDrive& d = add(4, 0, 4);
  d.identity.enhancedProbe = false;
  d.identity.narrowRate = 40;
  const REZ_STORAGE_DEVICE address = device(0, 4);
  REZ_STORAGE_DEVICE_INFO info{};
  memset(info.bytes, 0xEE, sizeof info.bytes);
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &address, &info));
  EXPECT_EQ(0u, recordU16(info.bytes, SDI_PROBE_VERSION));
  EXPECT_EQ(0u, word(info, SDI_DEVICE));          // no device type in the old reply
  EXPECT_EQ(80u, word(info, SDI_SPEED));          // wide: twice the narrow rate
  EXPECT_EQ(7u, word(info, SDI_CHANNEL_KIND));    // 61 to 150 MB/s
  EXPECT_EQ(0xEEu, info.bytes[SDI_SLOT]);         // no slot before version 4
  EXPECT_EQ(0u, word(info, SDI_EXTENDED_ATTRIBUTES));
  d.identity.syncOffset = 0;  // asynchronous
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &address, &info));
  EXPECT_EQ(1u, word(info, SDI_SPEED));
  EXPECT_EQ(2u, word(info, SDI_CHANNEL_KIND));  // wide, no speed class
}

TEST_F(ProbeWalkTest, FirmwareThatNeverEndsTheWalkIsLeftAfterTheLimit) {
  add(8, 0, 0xFFFFFFFFu, false);  // a disk without a slice, passed over each time
  spec().firmware.deviceReplies[SCSI_GET_DEVICE_HANDLE] = {0, 8};  // always "next is target 8"
  sim_.clearFibLog();
  REZ_STORAGE_DEVICE_INFO info{};
  EXPECT_EQ(REZ_STS_NO_MORE_DEVICES, RezGetStorageDeviceInfo(handle_, 1, nullptr, &info));
  EXPECT_EQ(REZ_DEVICE_WALK_LIMIT + 1u, deviceHandleRequests());
}

}  // namespace
}  // namespace devicetest
