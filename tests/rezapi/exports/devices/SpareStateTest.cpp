// What the probe path asks of controllers that have it: the drive's
// write-cache policy, the candidate-spare mark in its software sector and
// the failover entries on its slice.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

constexpr uint32_t kDriveCachePolicies = 1u << 2;
constexpr uint32_t kSoftwareSectors = 1u << 3;

std::vector<uint8_t> softwareSector(bool signed_, uint32_t flag) {
  std::vector<uint8_t> sector(384, 0);
  if (signed_) memcpy(sector.data(), "ReZaPiFuN:)", 12);
  setRecordU32(sector.data(), 12, 1);
  setRecordU32(sector.data(), 16, 4);
  setRecordU32(sector.data(), 20, flag);
  return sector;
}

class SpareStateTest : public ProbeDeviceTest {
 protected:
  void SetUp() override {
    spec().identity.supplementFeatures |= kDriveCachePolicies | kSoftwareSectors;
    ProbeDeviceTest::SetUp();
  }
  void answer(uint32_t code, uint32_t p0, uint32_t r0, uint32_t r1, std::vector<uint8_t> data = {}) {
    SimScript s;
    s.p0 = p0;
    s.r[0] = r0;
    s.r[1] = r1;
    s.data = std::move(data);
    sim_.controller(1).engine().script(code, s);
  }
};

TEST_F(SpareStateTest, PolicyMarkAndFailoverEntriesOfEachDrive) {
  // Drive (0, 0): policy on, marked, two failover entries of the two marks.
  std::vector<uint8_t> block(512, 0);
  setRecordU32(block.data(), 0, 0x92755);
  setRecordU32(block.data(), 8 * 5, 0x1FA11FA1);
  setRecordU32(block.data(), 8 * 6, 0x12345);
  answer(204, 0, 218, 1);
  answer(208, 0, 218, 0, softwareSector(true, 1));
  answer(90, 0, 208, 0, block);
  // Drive (0, 1): policy off, a sector without the signature.
  answer(204, 1, 218, 0);
  answer(208, 1, 218, 0, softwareSector(false, 1));
  // Drive (0, 3): the sector cannot be read; the failover block neither.
  answer(204, 3, 218, 2);
  answer(208, 3, 219, 0);
  answer(90, 3, 0, 0);
  struct Case {
    uint32_t target, writeCache, candidate, failover;
  } cases[] = {{0, 3, 1, 2}, {1, 4, 0, 0}, {3, 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("target " + std::to_string(c.target));
    const REZ_STORAGE_DEVICE d = device(0, c.target);
    REZ_STORAGE_DEVICE_INFO info{};
    ASSERT_EQ(1u, RezGetStorageDeviceInfo(handle_, 0, &d, &info));
    EXPECT_EQ(c.writeCache, word(info, SDI_WRITE_CACHE));
    EXPECT_EQ(c.candidate, word(info, SDI_CANDIDATE_SPARE));
    EXPECT_EQ(c.failover, word(info, SDI_FAILOVER_ENTRIES));
  }
}

TEST_F(SpareStateTest, PolicyRefusalsAreTheQueryResult) {
  const REZ_STORAGE_DEVICE d = device(0, 0);
  REZ_STORAGE_DEVICE_INFO info{};
  struct Case {
    uint32_t r0, r1;
    unsigned int status;
  } cases[] = {{218, 3, 37}, {219, 0, 12}, {226, 0, 31}, {300, 0, 37}};
  for (const Case& c : cases) {
    sim_.controller(1).engine().clearScripts();
    answer(204, 0, c.r0, c.r1);
    EXPECT_EQ(c.status, RezGetStorageDeviceInfo(handle_, 0, &d, &info)) << "r0 " << c.r0 << " r1 " << c.r1;
  }
}

}  // namespace
}  // namespace devicetest
