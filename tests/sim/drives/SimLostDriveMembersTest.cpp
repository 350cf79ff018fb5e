// A drive the controller loses, seen with raw requests below the library.
// Failing on its own (the rich controller): the controller marks its members
// dead at once, a redundant container with a spare rebuilds onto it as for a
// member marked dead by the host, one without stays degraded, and a mirror
// whose members have all failed keeps no live member. Taken down by the host
// (target control), on either controller kind: the same as a failure, for a
// stripe, a mirror, a RAID 5 and a RAID 10.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/containers/SimContainerCreation.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/containers/SimMemberStates.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace lostmembers {

using L = SimRichLayout;

constexpr uint32_t kSpare = L::kSleepingDrive;  // the RAID 5's dedicated spare
constexpr uint32_t kShared = 2;                 // a member of the RAID 5 and of the mirror

class SimLostDriveMembersTest : public SimTest {
 protected:
  SimLostDriveMembersTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}

  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  // The drive's place in the controller's drive list.
  int indexOf(uint32_t drive) {
    const std::vector<SimDrive>& drives = spec().drives;
    for (size_t i = 0; i < drives.size(); ++i) {
      if (drives[i].bus == L::busOf(drive) && drives[i].target == L::targetOf(drive)) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no drive " << drive;
    return 0;
  }
  std::vector<std::string> membersOf(uint32_t container) { return simMemberStates(spec(), container); }
};

TEST_F(SimLostDriveMembersTest, AFailedDrivesMembersAreDeadAndRebuiltOntoASpareWhereThereIsOne) {
  struct Row {
    const char* what;
    std::vector<uint32_t> failing;
    std::vector<std::string> raid5, mirror;
  };
  const Row rows[] = {
      {"a member of both", {kShared}, {"0", "1", "5"}, {"1", "2 dead"}},
      {"both members of the mirror", {1, kShared}, {"0", "5", "2 dead"}, {"1 dead", "2 dead"}},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    spec() = original;
    ASSERT_EQ(membersOf(L::kRaid5), (std::vector<std::string>{"0", "1", "2"}));
    for (uint32_t drive : row.failing) sim_.failDrive(0, indexOf(drive));
    EXPECT_EQ(membersOf(L::kRaid5), row.raid5) << "rebuilt onto the spare, once";
    EXPECT_EQ(membersOf(L::kRaid1), row.mirror) << "no spare: the members stay dead";
    EXPECT_FALSE(spec().failover.isSpare(kSpare)) << "the spare became a member";
  }
}

// ---- A member drive taken down by the host, on both controller kinds.

enum class Kind { Full, Older };

constexpr uint32_t kDrives = 6;
constexpr uint32_t kLost = 1;         // a member of every container below (a RAID 10's first leg)
constexpr uint32_t kStandby = 5;      // the container's dedicated spare
constexpr uint32_t kNumber = 0;       // the container's number
constexpr uint64_t kDataStart = 128;  // first block of a slice's data
constexpr uint64_t kMemberBlocks = 0x8000;
// Firmware container types (the unity build also sees the creation
// request's RAID codes under the same short names).
constexpr uint32_t kStripeType = rezsim::kStripe, kMirrorType = rezsim::kMirror, kRaid5Type = rezsim::kRaid5;

// The controller of the kind alone, with six empty drives on its first bus,
// each its own whole-drive slice.
SimScenario withDrives(Kind kind) {
  SimScenario s = SimScenario::arrayDrives();
  if (kind == Kind::Older) s.controllers.at(0) = SimScenario::olderController();
  s.controllers.resize(1);
  SimControllerSpec& c = s.controllers.at(0);
  const SimDrive model = c.drives.at(0);
  c.drives.clear();
  c.containers.slices.clear();
  for (uint32_t t = 0; t < kDrives; ++t) {
    SimDrive d = model;
    d.bus = 0;
    d.target = t;
    d.slice = t;
    c.drives.push_back(d);
    c.containers.slices.push_back(simWholeDriveSlice(d));
  }
  return s;
}

class SimDriveTakenDownTest : public SimTest, public ::testing::WithParamInterface<Kind> {
 protected:
  SimDriveTakenDownTest() : SimTest(withDrives(GetParam())) {}
  void SetUp() override { openChannel(GetParam() == Kind::Full); }

  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  // A container over whole-drive members on the slices: legs above 1 make a
  // two-level one, a stripe over mirrors.
  void create(uint32_t type, const std::vector<uint32_t>& slices, uint32_t legs = 1) {
    SimNewContainer plan;
    plan.number = kNumber;
    plan.firmwareType = legs > 1 ? kStripeType : type;
    plan.innerType = legs > 1 ? type : 0;
    plan.legs = legs;
    for (uint32_t slice : slices) plan.members.push_back({slice, kDataStart, kMemberBlocks});
    plan.blocks = kMemberBlocks;
    plan.build = false;
    bool made = false;
    sim_.locked([&] { made = simCreateContainer(sim_.controller(0), plan); });
    ASSERT_TRUE(made);
  }
  uint32_t uidOfTheContainer() {
    for (const SimContainer& c : spec().containers.containers) {
      if (c.present && c.number == kNumber) return c.uid;
    }
    ADD_FAILURE() << "no container " << kNumber;
    return 0;
  }
  // Target control (device sub-command 80) on the drive, as the host sends it.
  uint32_t takeDown(uint32_t drive) {
    constexpr uint32_t kTargetControl = 80, kTakeDown = 6;
    unsigned char payload[8] = {};
    setRecordU32(payload, 0, kTakeDown);
    return SCSI_sendfib(&ctx_, sim_.controller(0).handleOf(spec().drives.at(drive)), kTargetControl, payload,
                        sizeof payload, 0);
  }
  // The member partitions of the container and of its legs: "slice", "slice
  // dead" or "slice rebuilding", in table order.
  std::vector<std::string> members() {
    std::vector<uint32_t> own = {kNumber};
    for (const SimPartition& p : spec().containers.table) {
      if (p.ownerId() != 0 && p.word(68) != 0 && p.secondaryContainer() == kNumber) own.push_back(p.primaryContainer());
    }
    std::vector<std::string> states;
    for (const SimPartition& p : spec().containers.table) {
      if (p.ownerId() == 0 || p.quad(256) == 0 || p.quad(264) == 0) continue;
      if (std::find(own.begin(), own.end(), p.primaryContainer()) == own.end()) continue;
      states.push_back(std::to_string(p.slice()) + ((p.word(112) & 1u) != 0 ? "" : " dead"));
    }
    return states;
  }
};

// Taken down or failed, the drive's member goes dead: a redundant container
// fails over onto its spare, which leaves the set; a stripe is dead and its
// spare stands by; a redundant container without a spare stays degraded.
TEST_P(SimDriveTakenDownTest, AMemberDriveTakenDownIsLostAsAFailedOne) {
  struct Row {
    const char* what;
    uint32_t type;
    std::vector<uint32_t> slices;
    uint32_t legs;
    bool spare;
    std::vector<std::string> after;
  };
  const Row rows[] = {
      {"RAID 0", kStripeType, {0, 1}, 1, true, {"0", "1 dead"}},
      {"RAID 1", kMirrorType, {0, 1}, 1, true, {"0", "5"}},
      {"RAID 5", kRaid5Type, {0, 1, 2}, 1, true, {"0", "5", "2"}},
      {"RAID 10", kMirrorType, {0, 1, 2, 3}, 2, true, {"0", "5", "2", "3"}},
      {"RAID 5 without a spare", kRaid5Type, {0, 1, 2}, 1, false, {"0", "1 dead", "2"}},
  };
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"taken down", [&] { ASSERT_EQ(REZ_STS_SUCCESS, takeDown(kLost)); }},
      {"failed", [&] { sim_.failDrive(0, static_cast<int>(kLost)); }},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(row.what) + ", " + way.first);
      spec() = original;
      create(row.type, row.slices, row.legs);
      if (row.spare) spec().failover.dedicated[uidOfTheContainer()] = {kStandby};
      way.second();
      EXPECT_EQ(members(), row.after);
      const bool rebuilt = std::count(row.after.begin(), row.after.end(), std::to_string(kStandby)) != 0;
      EXPECT_EQ(spec().failover.isSpare(kStandby), row.spare && !rebuilt);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SimDriveTakenDownTest, ::testing::Values(Kind::Full, Kind::Older),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::Full ? "Full" : "Older");
                         });

}  // namespace lostmembers
}  // namespace transporttest
