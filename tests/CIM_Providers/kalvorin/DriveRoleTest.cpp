// Requests that name several drives, through the strict test object manager:
// the provider checks every named drive, and the named set, before the
// first command, so the client's answer is 0 exactly when every named drive
// changed as asked, and a refusal leaves the controller as it was.
#include <functional>
#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/DriveRoleFixture.h"

namespace kalvorintest {
namespace {


// The RAID 5 on drives 0-2 has drive 3 as its spare; drive 4 is a global
// spare. Each list below names one drive that may not change as asked.
TEST_F(DriveRoles, ASpareListWithOneDriveThatMayNotChangeChangesNone) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cleanController());
  const int raid5 = createLogicalDrive({0, 1, 2}, kRaid5, "data");
  ASSERT_GE(raid5, 0);
  const std::string pool = "0_" + std::to_string(raid5);
  ASSERT_TRUE(waitForDrive(pool, "data"));
  ASSERT_EQ(assignSpares({3}, "RedundancySet_" + pool), 0u);
  ASSERT_EQ(assignSpares({4}, "GlobalRedundancySet_0"), 0u);
  const ControllerFacts before = controllerFacts();
  ASSERT_TRUE(before.drives[3].dedicatedTo.count(static_cast<uint32_t>(raid5)) == 1 && before.drives[4].global)
      << before.text();

  struct Case {
    const char* what;
    std::function<uint32_t()> request;
  };
  const Case cases[] = {
      {"global release of the global and the dedicated spare", [] { return unassignSpares({4, 3}, ""); }},
      {"global release of the dedicated and the global spare", [] { return unassignSpares({3, 4}, ""); }},
      {"release from the RAID 5 of its spare and the global one", [&] { return unassignSpares({3, 4}, pool); }},
      {"release from the RAID 5 of the global spare and its own", [&] { return unassignSpares({4, 3}, pool); }},
      {"assignment to the RAID 5 of its spare and the global one",
       [&] { return assignSpares({3, 4}, "RedundancySet_" + pool); }},
      {"assignment to the RAID 5 of a free drive and the global spare",
       [&] { return assignSpares({5, 4}, "RedundancySet_" + pool); }},
      {"global assignment of a free drive and a member", [] { return assignSpares({5, 0}, "GlobalRedundancySet_0"); }},
      {"global assignment of a drive named twice", [] { return assignSpares({5, 5}, "GlobalRedundancySet_0"); }},
      {"the other controller's global set", [] { return assignSpares({5}, "GlobalRedundancySet_1"); }},
      {"the global set of no controller", [] { return assignSpares({5}, "GlobalRedundancySet_99"); }},
      {"the set of no logical drive", [] { return assignSpares({5}, "RedundancySet_0_5"); }},
      {"release from a pool named without its InstanceID",
       [&] {
         return call(spareService(), "UnassignSpares",
                     broker->newArgs({{"InExtents", extentList({4})},
                                      {"InPool", SimBroker::reference(broker->newPath(
                                                     kNs, "QEL_ConcreteStoragePool", {{"PoolID", broker->text(pool)}}))}}))
             .value;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t mark = commandsSent();
    EXPECT_EQ(c.request(), 1u);
    EXPECT_EQ(changingCommands(mark), 0u);
    EXPECT_EQ(controllerFacts().text(), before.text());
  }

  // Lists whose every drive may change, change every drive.
  ASSERT_EQ(assignSpares({5, 6}, "GlobalRedundancySet_0"), 0u);
  ControllerFacts after = controllerFacts();
  EXPECT_TRUE(after.drives[5].global && after.drives[6].global) << after.text();
  ASSERT_EQ(unassignSpares({6, 5, 4}, ""), 0u);
  after = controllerFacts();
  EXPECT_FALSE(after.drives[4].global || after.drives[5].global || after.drives[6].global) << after.text();
  ASSERT_EQ(unassignSpares({3}, pool), 0u);
  EXPECT_EQ(deleteLogicalDrive(raid5), 0u);
}

// A spare, or a JBOD named for less than its whole space, becomes no
// member: the creation or migration is refused before any command.
TEST_F(DriveRoles, ASpareOrAJbodIsNoNewMember) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cleanController());
  const int mirror = createLogicalDrive({0, 1}, kRaid1, "mirror");
  ASSERT_GE(mirror, 0);
  const std::string pool = "0_" + std::to_string(mirror);
  ASSERT_TRUE(waitForDrive(pool, "mirror"));
  ASSERT_EQ(assignSpares({2}, "RedundancySet_" + pool), 0u);
  ASSERT_EQ(assignSpares({3}, "GlobalRedundancySet_0"), 0u);
  const ControllerFacts before = controllerFacts();

  emptyModuleLog();
  size_t mark = commandsSent();
  EXPECT_EQ(modifyLogicalDrive(mirror, {0, 1, 2}, kRaid5, "mirror"), 1u) << "its own spare";
  EXPECT_EQ(modifyLogicalDrive(mirror, {0, 1, 3}, kRaid5, "mirror"), 1u) << "a global spare";
  EXPECT_EQ(createLogicalDrive({4, 2}, kRaid1, "other"), -1);
  EXPECT_EQ(createLogicalDrive({3, 4}, kRaid1, "other"), -1);
  EXPECT_EQ(changingCommands(mark), 0u);
  EXPECT_EQ(controllerFacts().text(), before.text());
  EXPECT_NE(moduleLog().find("Drive 0_0_2 cannot take a new member: the drive is a spare"), std::string::npos)
      << moduleLog().substr(0, 4000);

  // A JBOD converts to a simple volume only whole, and is no member of
  // anything else.
  ASSERT_EQ(call(drivePath("0_0_5"), "CreateJBOD", broker->newArgs()).value, 0u);
  ASSERT_TRUE(cacheShows(drivePath("0_0_5"), "DDIsJBOD:boolean=true"));
  mark = commandsSent();
  const Reply part = call(controllerPath(), "CreateVD", createVDArgs({chunk(5, 32768, 128)}, "part", kSimpleVolume));
  EXPECT_EQ(part.value, 1u);
  EXPECT_EQ(createLogicalDrive({5, 6}, kRaid1, "withjbod"), -1);
  EXPECT_EQ(changingCommands(mark), 0u);
}

}  // namespace
}  // namespace kalvorintest
