// A two-level container (RAID 10, 50, 60) as the simulated firmware's
// logical-device commands report it: the top device with the two-level RAID
// code, members that are its legs (logical segments), and legs that name
// their parent and lie on drives. Asked with raw container commands.

#include <string.h>

#include <map>
#include <vector>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/containers/SimContainerCreation.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

constexpr uint32_t kAnswered = 218;
// Marks an absent link in two places: the parent word of a top device, and the drive word of a
// segment that lies on a leg.
constexpr uint32_t kNoDevice = 0xFFFFFFFFu;
constexpr uint64_t kMemberBlocks = 0x1000;

// Containers are made directly in the simulated controller and read back through the library's
// container commands, so the tests check what the firmware reports. Eight drives cover the widest
// case, a RAID 60 of 2 x 4 members.
class SimTwoLevelDevicesTest : public SimTest {
 protected:
  SimTwoLevelDevicesTest() : SimTest(eightDrives()) {}
  void SetUp() override { openChannel(true); }

  // Static because it runs in the constructor's initializer, before the base class exists.
  static SimScenario eightDrives() {
    SimScenario scenario = SimScenario::arrayDrives();
    scenario.controllers.resize(1);
    SimControllerSpec& c = scenario.controllers.at(0);
    // Each new drive copies the last one with target and slice raised by one, and gets a slice
    // entry of the same number. The last drive must therefore hold the highest slice, or numbers
    // would repeat.
    while (c.drives.size() < 8) {
      SimDrive d = c.drives.back();
      d.target += 1;
      d.slice += 1;
      c.drives.push_back(d);
      SimSlice s = c.containers.slices.back();
      s.slice = d.slice;
      c.containers.slices.push_back(s);
    }
    return scenario;
  }

  // A container of legs x perLeg members, one per drive from slice 0.
  bool create(uint32_t outerType, uint32_t legType, uint32_t legs, uint32_t perLeg) {
    SimNewContainer plan;
    plan.number = 0;
    plan.firmwareType = outerType;
    plan.innerType = legType;
    plan.legs = legs;
    plan.blocks = kMemberBlocks * legs;
    plan.build = false;
    // Two legs of three take slices 0 to 5, each member starting at kDataStart on its own drive.
    for (uint32_t i = 0; i < legs * perLeg; ++i) plan.members.push_back(SimNewMember{i, kDataStart, kMemberBlocks});
    bool made = false;
    sim_.locked([&] { made = simCreateContainer(sim_.controller(0), plan); });
    return made;
  }

  // The online logical devices (CT 229, then CT 234 for each) by id.
  std::map<uint32_t, std::vector<uint8_t>> onlineDevices() {
    // Eight header bytes with the count at offset 4, then room for 64 ids. The buffer starts
    // zeroed, so a reply that leaves it unwritten yields an empty map.
    std::vector<uint8_t> list(8 + 4 * 64, 0);
    uint32_t w0 = 0, w1 = 0, w2 = kAnswered;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 229, &w0, &w1, &w2, nullptr, 0, list.data(),
                                    static_cast<unsigned int>(list.size()), 0));
    std::map<uint32_t, std::vector<uint8_t>> devices;
    for (uint32_t i = 0; i < recordU32(list.data(), 4); ++i) {
      std::vector<uint8_t> record(432, 0);
      // The words are passed by pointer and can come back changed, so each request gets fresh
      // ones.
      uint32_t id = recordU32(list.data(), 8 + 4 * i), one = 0, answered = kAnswered;
      EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 234, &id, &one, &answered, nullptr, 0, record.data(), 432, 0));
      // Keyed by the id inside the record, not the one asked for.
      devices[recordU32(record.data(), 16)] = record;
    }
    return devices;
  }

  // When phyDev is kNoDevice, logDev holds the id of the leg the segment lies on.
  struct Segment {
    uint32_t phyDev, logDev, index;
    uint64_t start, blocks;
  };
  std::vector<Segment> segmentsOf(uint32_t id) {
    // Eight header bytes, then up to 16 segments of 32 bytes each.
    std::vector<uint8_t> reply(8 + 32 * 16, 0);
    uint32_t w0 = id, w1 = 0, w2 = kAnswered;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 249, &w0, &w1, &w2, nullptr, 0, reply.data(),
                                    static_cast<unsigned int>(reply.size()), 0));
    std::vector<Segment> out;
    for (uint32_t i = 0; i < recordU32(reply.data(), 4); ++i) {
      const uint8_t* s = reply.data() + 8 + 32 * i;
      out.push_back({recordU32(s, 0), recordU32(s, 4), recordU16(s, 10), recordU64(s, 16), recordU64(s, 24)});
    }
    return out;
  }
};

TEST_F(SimTwoLevelDevicesTest, ATwoLevelDeviceLiesOnItsLegsAndEachLegOnItsDrives) {
  struct Case {
    const char* level;
    uint32_t legType, legs, perLeg, topCode, legCode;
  } cases[] = {
      {"RAID 10", 2, 2, 2, 4, 3},
      {"RAID 50", 4, 2, 3, 8, 7},
      {"RAID 60", 18, 2, 4, 12, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    sim_.locked([&] {
      SimContainerSetup& s = sim_.controller(0).spec().containers;
      // Entry 0 stays as a blank, since partitions are numbered from 1. Clearing the rest frees
      // container 0 and the drives for the next case.
      s.table.assign(1, SimPartition{});
      s.containers.clear();
    });
    // The outer type is 3 in every case; the leg type alone makes it a RAID 10, 50 or 60.
    ASSERT_TRUE(create(3, c.legType, c.legs, c.perLeg)) << "the controller takes the layout";
    const auto devices = onlineDevices();
    std::vector<uint32_t> tops, legs;
    // A device without a parent is a top, any other a leg. A RAID 50 of two legs gives one top and
    // two legs.
    for (const auto& d : devices) (recordU32(d.second.data(), 52) == kNoDevice ? tops : legs).push_back(d.first);
    ASSERT_EQ(1u, tops.size());
    ASSERT_EQ(c.legs, legs.size());
    const std::vector<uint8_t>& top = devices.at(tops[0]);
    EXPECT_EQ(c.topCode, recordU32(top.data(), 48));
    EXPECT_EQ(c.legs, recordU32(top.data(), 56)) << "children: the legs";

    const std::vector<Segment> members = segmentsOf(tops[0]);
    // Must stop the test on a mismatch, because the loop below indexes members by leg.
    ASSERT_EQ(c.legs, members.size());
    std::vector<uint32_t> drives;
    for (uint32_t leg = 0; leg < c.legs; ++leg) {
      const Segment& m = members[leg];
      EXPECT_EQ(kNoDevice, m.phyDev) << "a leg is no drive";
      EXPECT_EQ(leg, m.index);
      ASSERT_EQ(1u, devices.count(m.logDev)) << "the segment names a listed leg";
      const std::vector<uint8_t>& legRecord = devices.at(m.logDev);
      EXPECT_EQ(tops[0], recordU32(legRecord.data(), 52)) << "the leg names its parent";
      EXPECT_EQ(c.legCode, recordU32(legRecord.data(), 48));
      for (const Segment& s : segmentsOf(m.logDev)) {
        EXPECT_NE(kNoDevice, s.phyDev);
        EXPECT_EQ(kDataStart, s.start);
        drives.push_back(s.phyDev);
      }
    }
    EXPECT_EQ(c.legs * c.perLeg, drives.size()) << "every member drive carries a segment";
    // The low 16 bits of the handle are compared with the number of drives.
    for (uint32_t handle : drives) EXPECT_LT(handle & 0xFFFFu, 8u) << "a real drive, no undriven slice";
  }
}

// Asked entry by entry (CT 213), as on controllers of the classic form:
// every half of a new mirror, alone or a RAID 10 leg, carries the mirror
// state of a mirror in use; a mirror whose halves carry none is not one the
// firmware describes.
TEST_F(SimTwoLevelDevicesTest, TheHalvesOfANewMirrorAreInUse) {
  constexpr uint32_t kMirrorType = 2, kPartitionEntryAnswered = 68, kEntrySize = 420;
  ASSERT_TRUE(create(3, kMirrorType, 2, 2)) << "a RAID 10 of two mirror legs";
  SimNewContainer mirror;
  mirror.number = 1;
  mirror.firmwareType = kMirrorType;
  mirror.blocks = kMemberBlocks;
  mirror.build = false;
  // Slices 4 and 5, because the RAID 10 already occupies 0 to 3.
  for (uint32_t slice : {4u, 5u}) mirror.members.push_back(SimNewMember{slice, kDataStart, kMemberBlocks});
  bool made = false;
  sim_.locked([&] { made = simCreateContainer(sim_.controller(0), mirror); });
  ASSERT_TRUE(made);

  size_t halves = 0;
  for (uint32_t index = 1;; ++index) {
    std::vector<uint8_t> entry(kEntrySize, 0);
    // The first word also carries the answer back, so it is reset on each pass; any answer other
    // than 68 ends the walk.
    uint32_t w0 = 0, w1 = index;
    CT_SendReceiveFIB(&ctx_, 213, &w0, &w1, nullptr, nullptr, 0, entry.data(), kEntrySize, 0);
    if (w0 != kPartitionEntryAnswered) break;
    if (recordU32(entry.data(), 48) != kMirrorType) continue;
    ++halves;
    EXPECT_EQ(2u, recordU32(entry.data(), 100)) << "entry " << index;
  }
  // 2 x 2 + 2 = 6. The count also keeps the test from passing when the walk finds no mirror
  // entries.
  EXPECT_EQ(6u, halves) << "two legs and a mirror, two halves each";
}

}  // namespace
}  // namespace transporttest
