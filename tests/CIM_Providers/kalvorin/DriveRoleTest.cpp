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

// A drive pushed back into its bay takes or gives up a role at once: the
// library's tree is the one the monitor's last read left until it reads
// again, and a request that names the drive before that is not refused on
// a tree without it (or with only the placeholder of the gone drive).
TEST_F(DriveRoles, ADrivePushedBackTakesOrGivesUpARoleAtOnce) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kBack = 1;
  struct Case {
    const char* what;
    std::function<void()> before;  // with the drive still in its bay
    std::function<uint32_t()> request;
    std::function<bool(const DriveFacts&)> done;
  };
  int mirror = -1;
  auto mirrorOn = [&](std::vector<uint32_t> drives) {
    mirror = createLogicalDrive(drives, kRaid1, "grown");
    ASSERT_GE(mirror, 0);
    ASSERT_TRUE(waitForDrive("0_" + std::to_string(mirror), "grown"));
  };
  const auto memberOfMirror = [&](const DriveFacts& d) {
    return d.memberOf == std::set<uint32_t>{static_cast<uint32_t>(mirror)};
  };
  const Case cases[] = {
      {"a member of a new mirror", [] {},
       [&] {
         mirror = createLogicalDrive({0, kBack}, kRaid1, "back");
         return mirror >= 0 ? 0u : 1u;
       },
       memberOfMirror},
      {"a member a migration adds", [&] { mirrorOn({2, 3}); },
       [&] { return modifyLogicalDrive(mirror, {2, 3, kBack}, kRaid5, "grown"); }, memberOfMirror},
      {"a global spare", [] {}, [] { return assignSpares({kBack}, "GlobalRedundancySet_0"); },
       [](const DriveFacts& d) { return d.global; }},
      {"a global spare released", [] { ASSERT_EQ(assignSpares({kBack}, "GlobalRedundancySet_0"), 0u); },
       [] { return unassignSpares({kBack}, ""); }, [](const DriveFacts& d) { return !d.global; }},
      {"a dedicated spare", [&] { mirrorOn({2, 3}); },
       [&] { return assignSpares({kBack}, "RedundancySet_0_" + std::to_string(mirror)); },
       [&](const DriveFacts& d) { return d.dedicatedTo == std::set<uint32_t>{static_cast<uint32_t>(mirror)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cleanController());
    c.before();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pulledAndSeenGone(0, kBack));
    ASSERT_TRUE(simulator->returnDrive(0, 0, kBack));
    const uint32_t answer = c.request();
    releaseClock();
    finishJobs();
    const std::string log = moduleLog();
    EXPECT_EQ(answer, 0u) << log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
    const ControllerFacts facts = controllerFacts();
    EXPECT_TRUE(c.done(facts.drives[kBack])) << facts.text();
  }
}

// A drive pulled and not pushed back is still refused when the tree is read
// again for it: no command reaches the controller and it holds what it held.
TEST_F(DriveRoles, ADrivePulledAndNotBackIsStillRefused) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(cleanController());
  constexpr uint32_t kGone = 1;
  const int mirror = createLogicalDrive({2, 3}, kRaid1, "kept");
  ASSERT_GE(mirror, 0);
  const std::string pool = "0_" + std::to_string(mirror);
  ASSERT_TRUE(waitForDrive(pool, "kept"));
  ASSERT_TRUE(pulledAndSeenGone(0, kGone));
  const ControllerFacts before = controllerFacts();
  struct Case {
    const char* what;
    std::function<bool()> refused;
  };
  const Case cases[] = {
      {"a member of a new mirror", [] { return createLogicalDrive({0, kGone}, kRaid1, "none") < 0; }},
      {"a member a migration adds", [&] { return modifyLogicalDrive(mirror, {2, 3, kGone}, kRaid5, "kept") != 0; }},
      {"a global spare", [] { return assignSpares({kGone}, "GlobalRedundancySet_0") != 0; }},
      {"a dedicated spare", [&] { return assignSpares({kGone}, "RedundancySet_" + pool) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t mark = commandsSent();
    EXPECT_TRUE(c.refused());
    EXPECT_EQ(changingCommands(mark), 0u);
    EXPECT_EQ(controllerFacts().text(), before.text());
  }
  releaseClock();
  ASSERT_TRUE(simulator->returnDrive(0, 0, kGone));
}

// The older controller beside the first keeps its own tree under the same
// library: a drive pushed back there becomes its global spare at once and
// gives the role up again.
TEST_F(DriveRoles, ADrivePushedBackOnTheOlderControllerTakesAGlobalRole) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kBack = 1;
  auto extentOnTheOlder = [](uint32_t drive) {
    return SimBroker::array(
        CMPI_refA, broker->newArray(CMPI_ref, {SimBroker::reference(broker->newPath(
                                                  kNs, "QEL_PrimordialStorageExtent",
                                                  {{"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                                   {"SystemName", broker->text("qelController_1")},
                                                   {"CreationClassName", broker->text("QEL_StorageExtent")},
                                                   {"DeviceID", broker->text("1_0_" + std::to_string(drive))}}))}));
  };
  CMPIObjectPath* spares = service("QEL_SpareConfigurationService", "SpareConfigService_1", 1);
  auto global = [&] {
    bool held = false;
    simulator->locked([&] {
      const SimControllerSpec& spec = simulator->controller(1).spec();
      for (const SimDrive& d : spec.drives) {
        if (d.bus != 0 || d.target != kBack) continue;
        for (uint32_t slice : spec.failover.global) held = held || slice == d.slice;
      }
    });
    return held;
  };
  ASSERT_TRUE(pulledAndSeenGone(1, kBack));
  ASSERT_TRUE(simulator->returnDrive(1, 0, kBack));
  const uint32_t assigned =
      call(spares, "AssignSpares",
           broker->newArgs({{"InExtents", extentOnTheOlder(kBack)},
                            {"RedundancySet", setReference("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_1")}}))
          .value;
  releaseClock();
  EXPECT_EQ(assigned, 0u) << moduleLog().substr(moduleLog().size() > 8000 ? moduleLog().size() - 8000 : 0);
  EXPECT_TRUE(global());

  ASSERT_TRUE(pulledAndSeenGone(1, kBack));
  ASSERT_TRUE(simulator->returnDrive(1, 0, kBack));
  const uint32_t released = call(spares, "UnassignSpares", broker->newArgs({{"InExtents", extentOnTheOlder(kBack)}})).value;
  releaseClock();
  EXPECT_EQ(released, 0u) << moduleLog().substr(moduleLog().size() > 8000 ? moduleLog().size() - 8000 : 0);
  EXPECT_FALSE(global());
}

}  // namespace
}  // namespace kalvorintest
