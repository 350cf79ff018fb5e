// Device information by both paths: the same drives give the same record
// whether the controller is asked device by device or keeps a cached device
// configuration; the walk, the channel modes and the refresh of one device.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

// Words both paths take from the same facts of the firmware. The others
// (failover entries, enclosure service, candidate spare, the state and
// option words, the location words of host access and what only the cached
// record carries) are filled by one path alone.
constexpr size_t kSharedWords[] = {SDI_DEVICE,          SDI_DEVICE + 8,    SDI_DEVICE + 12,    SDI_DEVICE + 16,
                                   SDI_DEVICE + 48,     SDI_INIT_STATE,    SDI_PARTITION_STATE, SDI_TASKS_RUNNING,
                                   SDI_MEDIUM_READY,    SDI_PERIPHERAL_TYPE, SDI_REMOVABLE,    SDI_CAPACITY_LOW,
                                   SDI_BLOCK_SIZE,      SDI_BLINKING,      SDI_CHANNEL_KIND,   SDI_SPEED,
                                   SDI_MAX_SLICE_LOW,   SDI_SLICE_LOW,     SDI_WRITE_CACHE,    SDI_CAPACITY_HIGH,
                                   SDI_DEVICE_ID,       SDI_DEVICE_ID + 4, SDI_ATTRIBUTES,     SDI_QUALIFIER_FLAG,
                                   SDI_MAX_SLICE_HIGH,  SDI_SLICE_HIGH,    SDI_EXTENDED_ATTRIBUTES};

class BothPathsTest : public ProbeDeviceTest {
 protected:
  void SetUp() override {
    ProbeDeviceTest::SetUp();
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &cached_));
  }
  void TearDown() override {
    EXPECT_EQ(1u, RezCloseAdapter(cached_));
    ProbeDeviceTest::TearDown();
  }
  void* cached_ = nullptr;
};

void expectSameRecord(const REZ_STORAGE_DEVICE_INFO& probe, const REZ_STORAGE_DEVICE_INFO& cached) {
  for (size_t at : kSharedWords) {
    EXPECT_EQ(recordU32(probe.bytes, at), recordU32(cached.bytes, at)) << "word at " << at;
  }
  EXPECT_EQ(0, memcmp(probe.bytes + SDI_INQUIRY_IDENTITY, cached.bytes + SDI_INQUIRY_IDENTITY, 48)) << "inquiry";
  // Enclosure id, slot and probe version.
  EXPECT_EQ(0, memcmp(probe.bytes + SDI_ENCLOSURE_ID, cached.bytes + SDI_ENCLOSURE_ID, 4)) << "slot";
}

TEST_F(BothPathsTest, SameDrivesGiveTheSameRecordByEitherPath) {
  struct Walk {
    Query query;
    std::vector<uint32_t> targets;
  } walks[] = {{RezGetStorageDeviceInfo, {0, 1, 3}}, {RezGetScsiStorageDeviceInfo, {2}}};
  for (const Walk& w : walks) {
    unsigned int probeEnd = 0;
    unsigned int cachedEnd = 0;
    const auto probe = walk(w.query, &probeEnd);
    const auto cached = walk(w.query, &cachedEnd, cached_);
    EXPECT_EQ(REZ_STS_NO_MORE_DEVICES, probeEnd);
    EXPECT_EQ(REZ_STS_NO_MORE_DEVICES, cachedEnd);
    ASSERT_EQ(w.targets.size(), probe.size());
    ASSERT_EQ(w.targets.size(), cached.size());
    for (size_t i = 0; i < probe.size(); ++i) {
      SCOPED_TRACE("target " + std::to_string(w.targets[i]));
      EXPECT_EQ(w.targets[i], word(probe[i], SDI_DEVICE + 12));
      expectSameRecord(probe[i], cached[i]);
      // A single query describes the device as the walk did.
      REZ_STORAGE_DEVICE_INFO one{};
      REZ_STORAGE_DEVICE address;
      memcpy(&address, probe[i].bytes, sizeof address);
      ASSERT_EQ(1u, w.query(handle_, 0, &address, &one));
      expectSameRecord(one, cached[i]);
    }
  }
}

TEST_F(ProbeDeviceTest, RecordCarriesTheDrivesIdentity) {
  const auto records = walk(RezGetStorageDeviceInfo);
  ASSERT_EQ(3u, records.size());
  const REZ_STORAGE_DEVICE_INFO& first = records[0];
  const REZ_STORAGE_DEVICE_INFO& sas = records[1];
  const REZ_STORAGE_DEVICE_INFO& fast = records[2];
  EXPECT_EQ("SIMDISK SIM-DRIVE-0     0100", std::string(reinterpret_cast<const char*>(first.bytes + 84), 28));
  EXPECT_EQ("SER-A0              ", std::string(reinterpret_cast<const char*>(first.bytes + 112), 20));
  EXPECT_EQ(context(handle_)->generalInfo.serialNumber(0), word(first, SDI_DEVICE + 48));
  EXPECT_EQ(0x300000u, word(first, SDI_CAPACITY_LOW));
  EXPECT_EQ(512u, word(first, SDI_BLOCK_SIZE));
  EXPECT_EQ(0x300000u - 0x800, word(first, SDI_SLICE_LOW));
  EXPECT_EQ(1u, word(first, SDI_PARTITION_STATE));  // the controller's boot record is there
  EXPECT_EQ(0u, word(first, SDI_INIT_STATE));
  EXPECT_EQ(2u, word(first, SDI_WRITE_CACHE));       // no per-drive policies on this controller
  EXPECT_EQ(0x5D000000u, word(first, SDI_DEVICE_ID)); // the fingerprint
  EXPECT_EQ(12u, word(first, SDI_CHANNEL_KIND));
  EXPECT_EQ(300u, word(first, SDI_SPEED));
  EXPECT_EQ(0xA0u, word(first, SDI_ATTRIBUTES));
  EXPECT_EQ(0xE0u, word(first, SDI_EXTENDED_ATTRIBUTES));
  EXPECT_EQ(255u, first.bytes[SDI_ENCLOSURE_ID]);
  EXPECT_EQ(10u, first.bytes[SDI_SLOT]);
  EXPECT_EQ(5u, recordU16(first.bytes, SDI_PROBE_VERSION));

  EXPECT_EQ(3u, word(sas, SDI_DEVICE));  // location kind of a SAS device
  EXPECT_EQ(0x5000C5001122AB01ULL, recordU64(sas.bytes, SDI_DEVICE_ID));
  EXPECT_EQ(0u, sas.bytes[SDI_ENCLOSURE_ID]);  // the enclosure service's answer
  EXPECT_EQ(2u, sas.bytes[SDI_SLOT]);

  EXPECT_EQ(11u, word(fast, SDI_CHANNEL_KIND));
  EXPECT_EQ(600u, word(fast, SDI_SPEED));
}

TEST_F(ProbeDeviceTest, SingleQueriesCheckTheChannelMode) {
  const REZ_STORAGE_DEVICE raid = device(0, 0);
  const REZ_STORAGE_DEVICE scsi = device(1, 2);
  const REZ_STORAGE_DEVICE noChannel = device(5, 0);
  REZ_STORAGE_DEVICE_INFO info{};
  struct Case {
    Query query;
    const REZ_STORAGE_DEVICE* device;
    unsigned int status;
  } cases[] = {{RezGetStorageDeviceInfo, &raid, 1},       {RezGetStorageDeviceInfo, &scsi, 28},
               {RezGetScsiStorageDeviceInfo, &scsi, 1},   {RezGetScsiStorageDeviceInfo, &raid, 28},
               {RezGetStorageDeviceInfo, &noChannel, 36}, {RezGetStorageDeviceInfo, nullptr, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.status, c.query(handle_, 0, c.device, &info));
  }
  EXPECT_EQ(7u, RezGetStorageDeviceInfo(handle_, 1, nullptr, nullptr));
}

TEST_F(CachedDeviceTest, PhysicalDeviceInfoRereadsTheOneDevice) {
  const REZ_STORAGE_DEVICE sas = device(0, 1);
  spec().drives[1].identity.attributes = 0x5151;
  REZ_STORAGE_DEVICE_INFO info{};
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &sas, &info));
  EXPECT_EQ(0xA1u, word(info, SDI_ATTRIBUTES));  // as the configuration was read at the open
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezGetPhysicalDeviceInfo(handle_, &sas, &info));
  EXPECT_EQ(0x5151u, word(info, SDI_ATTRIBUTES));
  size_t rereads = 0;
  for (const SimFibRecord& r : sim_.fibLog()) {
    if (r.command == 500 && r.vmClass == 2 && r.ctCode == 248) {
      ++rereads;
      EXPECT_EQ(0x01u, r.p[0]);  // bus 0, lun 0, target 1 in the large layout
    }
  }
  EXPECT_EQ(1u, rereads);
  ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &sas, &info));
  EXPECT_EQ(0x5151u, word(info, SDI_ATTRIBUTES));
}

}  // namespace
}  // namespace devicetest
