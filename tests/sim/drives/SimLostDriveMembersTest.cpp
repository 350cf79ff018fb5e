// A drive failing on its own, on the rich controller, seen with raw requests
// below the library: the controller marks its members dead at once, a
// redundant container with a spare rebuilds onto it as for a member marked
// dead by the host, one without stays degraded, and a mirror whose members
// have all failed keeps no live member.

#include <string>
#include <vector>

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

}  // namespace lostmembers
}  // namespace transporttest
