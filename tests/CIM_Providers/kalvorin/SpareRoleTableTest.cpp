// The spare service's calls over every spare role the rich controller's
// sleeping drive 0_1_2 (slice 5) may hold, through the strict test object
// manager: each call changes only the role it names, the controller receives
// only that role's command, and the views (the drive's DDSpareType and
// state, the RAID 5's and the mirror's dedicated sets) show every
// role the controller holds afterwards. A controller holds one kind of spare
// role at a time, so "dedicated, then made global" stays dedicated: the
// provider refuses the other kind before sending anything.

#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/SparingFixture.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

constexpr const char* kDrive = "0_1_2";

class SpareRoleTable : public SparingFixture {
 protected:
  enum class Call { GlobalRelease, ReleaseFromRaid5, ReleaseFromMirror, GlobalAssign, AssignToRaid5, AssignToMirror };

  static CMPIArgs* argumentsOf(Call call) {
    const CMPIData drive = extents({kDrive});
    switch (call) {
      case Call::GlobalRelease:
        return broker->newArgs({{"InExtents", drive}});
      case Call::ReleaseFromRaid5:
        return broker->newArgs({{"InExtents", drive}, {"InPool", reference("QEL_ConcreteStoragePool", "0_0")}});
      case Call::ReleaseFromMirror:
        return broker->newArgs({{"InExtents", drive}, {"InPool", reference("QEL_ConcreteStoragePool", "0_1")}});
      case Call::GlobalAssign:
        return broker->newArgs(
            {{"InExtents", drive}, {"RedundancySet", reference("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_0")}});
      case Call::AssignToRaid5:
        return broker->newArgs({{"InExtents", drive},
                                {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_0")}});
      case Call::AssignToMirror:
        return broker->newArgs({{"InExtents", drive},
                                {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_1")}});
    }
    return nullptr;
  }
  static const char* methodOf(Call call) {
    return call == Call::GlobalAssign || call == Call::AssignToRaid5 || call == Call::AssignToMirror ? "AssignSpares"
                                                                                                      : "UnassignSpares";
  }
  // The value the client receives (every failure comes as 1) and the spare
  // commands the controller received.
  struct Outcome {
    uint32_t value;
    std::vector<std::string> sent;
  };
  static Outcome run(Call call) {
    const size_t mark = simulator->fibLog().size();
    const uint32_t value = returned(invoke(spareService(0), methodOf(call), argumentsOf(call)));
    return {value, spareAndParityCommands(*simulator, mark)};
  }

  // Every view of the drive's roles: its DDSpareType and whether it is in
  // the spare state (DDConfigurationStatus 4), and whether the RAID 5 (0_0)
  // and the mirror (0_1) have a dedicated spare. (A global spare carries no
  // spare chunk, so QEL_GlobalIsSpare ties none to its set.)
  static std::string views() {
    std::string text = "type ";
    for (const std::string& view : instances("QEL_DiskDriveView")) {
      if (field(view, "DDDeviceID") != kDrive) continue;
      text += field(view, "DDSpareType") + (field(view, "DDConfigurationStatus") == "4" ? " spare" : " not spare");
    }
    for (const std::string& set : instances("QEL_DedicatedStorageRedundancySet")) {
      const std::string id = field(set, "InstanceID");
      if (id == "RedundancySet_0_0" || id == "RedundancySet_0_1") {
        text += ", " + id.substr(14) + (field(set, "RedundancyStatus") == "2" ? " spare" : " none");
      }
    }
    return text;
  }
  static ::testing::AssertionResult viewsRead(const std::string& expected) {
    return eventually("the views to read \"" + expected + "\"", views,
                      [&](const std::string& seen) { return seen == expected; });
  }
  // Takes the drive back to no role from the views' state, as a client
  // would: each role it holds released by its own call.
  static void releaseEveryRole(const std::string& state) {
    if (state.find("type 1") != std::string::npos) run(Call::GlobalRelease);
    if (state.find("0_0 spare") != std::string::npos) run(Call::ReleaseFromRaid5);
    if (state.find("0_1 spare") != std::string::npos) run(Call::ReleaseFromMirror);
  }
};

constexpr const char* kNone = "type 0 not spare, 0_0 none, 0_1 none";
constexpr const char* kRaid5 = "type 2 spare, 0_0 spare, 0_1 none";
constexpr const char* kMirror = "type 2 spare, 0_0 none, 0_1 spare";
constexpr const char* kBoth = "type 2 spare, 0_0 spare, 0_1 spare";
constexpr const char* kGlobal = "type 1 spare, 0_0 none, 0_1 none";

TEST_F(SpareRoleTable, EachCallChangesOnlyTheRoleItNamesOnTheControllerAndInEveryView) {
  ASSERT_TRUE(storageSideIsUp());
  ASSERT_TRUE(viewsRead(kRaid5)) << "the rich scenario's spare is the RAID 5's";
  using C = Call;
  struct Role {
    const char* name;
    std::vector<Call> arrange;  // from no role
    const char* views;          // once arranged
  };
  const Role roles[] = {
      {"no role", {}, kNone},
      {"dedicated to the RAID 5", {C::AssignToRaid5}, kRaid5},
      {"dedicated to the RAID 5 and the mirror", {C::AssignToRaid5, C::AssignToMirror}, kBoth},
      {"global", {C::GlobalAssign}, kGlobal},
      {"dedicated, then made global", {C::AssignToRaid5, C::GlobalAssign}, kRaid5},
  };
  struct Row {
    Call call;
    const char* callName;
    Outcome outcome[5];  // per role, in the order above
    const char* after[5];
  };
  const std::string add = "add ", remove = "remove ";
  const std::string global = "global slice 5", raid5 = "container 0 slice 5", mirror = "container 1 slice 5";
  const Row rows[] = {
      {C::GlobalRelease, "global release",
       {{1, {}}, {1, {}}, {1, {}}, {0, {remove + global}}, {1, {}}},
       {kNone, kRaid5, kBoth, kNone, kRaid5}},
      {C::ReleaseFromRaid5, "release from the RAID 5",
       {{1, {}}, {0, {remove + raid5}}, {0, {remove + raid5}}, {1, {}}, {0, {remove + raid5}}},
       {kNone, kNone, kMirror, kGlobal, kNone}},
      {C::ReleaseFromMirror, "release from the mirror",
       {{1, {}}, {1, {}}, {0, {remove + mirror}}, {1, {}}, {1, {}}},
       {kNone, kRaid5, kRaid5, kGlobal, kRaid5}},
      {C::GlobalAssign, "global assign",
       {{0, {add + global}}, {1, {}}, {1, {}}, {0, {add + global}}, {1, {}}},
       {kGlobal, kRaid5, kBoth, kGlobal, kRaid5}},
      {C::AssignToMirror, "assign to the mirror",
       {{0, {add + mirror}}, {0, {add + mirror}}, {0, {add + mirror}}, {1, {}}, {0, {add + mirror}}},
       {kMirror, kBoth, kBoth, kGlobal, kBoth}},
  };
  ASSERT_EQ(run(C::ReleaseFromRaid5).value, 0u);
  ASSERT_TRUE(viewsRead(kNone));
  for (const Row& row : rows) {
    for (size_t r = 0; r < 5; ++r) {
      SCOPED_TRACE(std::string(row.callName) + " on a drive " + roles[r].name);
      for (Call step : roles[r].arrange) run(step);
      ASSERT_TRUE(viewsRead(roles[r].views));
      const Outcome got = run(row.call);
      EXPECT_EQ(got.value, row.outcome[r].value);
      EXPECT_EQ(got.sent, row.outcome[r].sent);
      EXPECT_TRUE(viewsRead(row.after[r]));
      releaseEveryRole(views());
      ASSERT_TRUE(viewsRead(kNone));
    }
  }
  // The argument names are CIM names: "inpool" in another case is InPool.
  run(C::AssignToRaid5);
  ASSERT_TRUE(viewsRead(kRaid5));
  const size_t mark = simulator->fibLog().size();
  EXPECT_EQ(returned(invoke(spareService(0), "UnassignSpares",
                            broker->newArgs({{"inextents", extents({kDrive})},
                                             {"inpool", reference("QEL_ConcreteStoragePool", "0_1")}}))),
            1u);
  EXPECT_EQ(spareAndParityCommands(*simulator, mark), std::vector<std::string>{}) << "the mirror has no such spare";
  EXPECT_TRUE(viewsRead(kRaid5));
}

// A wait for a view that never comes gives up once the watched value has
// stood still for the stall bound, although the monitor goes on reading the
// controllers all the while, and says what it waited for and how far it got.
TEST_F(SpareRoleTable, AnUnmetWaitGivesUpWhileTheMonitorReadsAndNamesItsCondition) {
  ASSERT_TRUE(storageSideIsUp());
  const size_t sent = commandsSent();
  const ::testing::AssertionResult waited =
      eventually("a spare type of 7", views, [](const std::string& seen) { return seen.rfind("type 7", 0) == 0; },
                 testsupport::ProgressBound{std::chrono::milliseconds(1500), std::chrono::milliseconds(100)});
  ASSERT_FALSE(waited);
  const std::string message = waited.message();
  EXPECT_NE(message.find("a spare type of 7: gave up"), std::string::npos) << message;
  EXPECT_NE(message.find("progress counted: a change of the watched value"), std::string::npos) << message;
  EXPECT_NE(message.find("last seen: \"" + views() + "\""), std::string::npos) << message;
  EXPECT_NE(message.find("stall bound 1500 ms"), std::string::npos) << message;
  EXPECT_GT(commandsSent(), sent) << "the monitor read the controllers during the wait";
}

}  // namespace
}  // namespace kalvorintest
