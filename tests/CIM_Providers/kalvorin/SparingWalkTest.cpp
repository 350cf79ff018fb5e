// The disk-sparing classes walked through the strict test object manager
// over the real storage side of two simulated rich controllers: a service
// and capabilities per controller, every instance as reviewed, each
// redundancy set with its member
// chunks and spares, each association seen from both ends.
#include <fstream>
#include <map>
#include <set>

#include "sim/cmpi/SparingClassList.h"
#include "tests/CIM_Providers/kalvorin/PortWalkTexts.h"
#include "tests/CIM_Providers/kalvorin/SparingFixture.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

class SparingWalk : public SparingFixture {
 protected:
  // The grouped chunks of each pool, by pool id, in listing order.
  static std::map<std::string, std::vector<std::string>> chunksByPool() {
    std::map<std::string, std::vector<std::string>> out;
    for (const std::string& c : instances("QEL_ConcreteStorageExtent")) out[field(c, "PoolId")].push_back(field(c, "DeviceID"));
    return out;
  }
};

// Every instance of every sparing class as a client reads it, before the
// service changes a spare, against its reviewed text.
TEST_F(SparingWalk, EveryClassesInstancesMatchTheirReviewedTexts) {
  ASSERT_TRUE(storageSideIsUp());
  for (const SimClassRow& row : sparingClassRows()) {
    expectGolden(std::string(row.className) + ".txt", hostNormalised(instancesText(row.className)));
  }
}

TEST_F(SparingWalk, AServiceAndCapabilitiesPerControllerEachTiedToIt) {
  ASSERT_TRUE(storageSideIsUp());
  std::vector<std::string> services;
  for (const std::string& s : namedAndGotBack("QEL_SpareConfigurationService")) services.push_back(field(s, "Name"));
  EXPECT_EQ(services, (std::vector<std::string>{"SpareConfigService_0", "SpareConfigService_1"}));
  std::vector<std::string> capabilities;
  for (const std::string& c : namedAndGotBack("QEL_SpareConfigurationCapabilities")) {
    capabilities.push_back(field(c, "InstanceID"));
  }
  EXPECT_EQ(capabilities,
            (std::vector<std::string>{"SpareConfigurationCapabilities_0", "SpareConfigurationCapabilities_1"}));

  const size_t pools = instances("QEL_ConcreteStoragePool").size();
  const std::map<std::string, size_t> expected = {
      {"QEL_DedicatedHostedCollection", pools},     {"QEL_GlobalStorageRedundancyCollection", 2},
      {"QEL_HostedSpareConfigurationService", 2},   {"QEL_FailOverHostedCollection", 2},
      {"QEL_SpareConfCapElementCapabilities", 2},   {"QEL_FailOverMemberOfCollection", 0}};
  for (const SimClassRow& row : sparingClassRows()) {
    if (expected.count(row.className) == 0) continue;
    SCOPED_TRACE(row.className);
    const std::vector<std::string> pairs = pairNames(row);
    EXPECT_EQ(pairs.size(), expected.at(row.className));
    if (!pairs.empty()) expectSeenFromBothEnds(row, pairs.back());
  }
}

TEST_F(SparingWalk, EachSetLeadsToItsMemberChunksAndBack) {
  const std::map<std::string, std::vector<std::string>> members = chunksByPool();
  std::map<std::string, std::string> levels;
  for (const std::string& view : instances("QEL_ConcreteStoragePoolView")) {
    levels[field(view, "SPInstanceID")] = field(view, "SPRAIDLevel");
  }
  std::map<std::string, std::vector<std::string>> redundantChunks;
  size_t dedicatedPairs = 0;
  size_t globalPairs = 0;
  std::set<std::string> plainLevels;
  for (const auto& pool : levels) {
    const std::vector<std::string>& chunks = members.count(pool.first) ? members.at(pool.first) : std::vector<std::string>{};
    dedicatedPairs += chunks.size();
    SCOPED_TRACE(pool.first);
    EXPECT_EQ(deviceIds(associatorNames(byInstanceId("QEL_DedicatedStorageRedundancySet", "RedundancySet_" + pool.first),
                                        "QEL_DedicatedMemberOfCollection")),
              chunks);
    ASSERT_FALSE(chunks.empty());
    const std::vector<std::string> ownSet = associatorNames(chunkPath(chunks.front()), "QEL_DedicatedMemberOfCollection");
    ASSERT_EQ(ownSet.size(), 1u);
    EXPECT_NE(ownSet[0].find("InstanceID:string=\"RedundancySet_" + pool.first + "\""), std::string::npos);
    const std::string controller = pool.first.substr(0, pool.first.find('_'));
    const std::vector<std::string> globalSet = associatorNames(chunkPath(chunks.front()), "QEL_GlobalMemberOfCollection");
    if (pool.second == "0" || pool.second == "15") {
      plainLevels.insert(pool.first);
      EXPECT_TRUE(globalSet.empty());
      continue;
    }
    globalPairs += chunks.size();
    auto& ofController = redundantChunks[controller];
    ofController.insert(ofController.end(), chunks.begin(), chunks.end());
    ASSERT_EQ(globalSet.size(), 1u);
    EXPECT_NE(globalSet[0].find("InstanceID:string=\"GlobalRedundancySet_" + controller + "\""), std::string::npos);
  }
  EXPECT_EQ(plainLevels, (std::set<std::string>{"0_2", "1_2"}));  // the striped halves of the level migrations
  for (const char* controller : {"0", "1"}) {
    EXPECT_EQ(deviceIds(associatorNames(byInstanceId("QEL_GlobalStorageRedundancySet",
                                                     std::string("GlobalRedundancySet_") + controller),
                                        "QEL_GlobalMemberOfCollection")),
              redundantChunks[controller])
        << controller;
  }

  std::map<std::string, size_t> expected = {{"QEL_DedicatedMemberOfCollection", dedicatedPairs},
                                            {"QEL_GlobalMemberOfCollection", globalPairs},
                                            // The global spare of each controller has lost its drive.
                                            {"QEL_GlobalIsSpare", 0}};
  for (const SimClassRow& row : sparingClassRows()) {
    if (expected.count(row.className) == 0) continue;
    SCOPED_TRACE(row.className);
    const std::vector<std::string> pairs = pairNames(row);
    EXPECT_EQ(pairs.size(), expected.at(row.className));
    if (!pairs.empty()) expectSeenFromBothEnds(row, pairs.front());
  }

  // A pair is got back while its chunk belongs to its set, and not across
  // pools.
  const std::string chunk00 = members.at("0_0").front();
  for (const auto& asked : std::vector<std::pair<std::string, size_t>>{{"RedundancySet_0_0", 1}, {"RedundancySet_0_1", 0}}) {
    SimResult* result = broker->newResult();
    CMPIObjectPath* pair = broker->newPath(
        kNs, "QEL_DedicatedMemberOfCollection",
        {{"Collection", SimBroker::reference(byInstanceId("QEL_DedicatedStorageRedundancySet", asked.first))},
         {"Member", SimBroker::reference(chunkPath(chunk00))}});
    mis.instance->ft->getInstance(mis.instance, broker->newContext(), &result->face, pair, nullptr);
    EXPECT_EQ(result->ofKind("instance").size(), asked.second) << asked.first;
  }
}

// The service's methods as an administrator, in order (each row starts
// from what the rows before left): result, the service's reason, the
// requests the controller receives. The sleeping drive 0_1_2 (slice 5) is
// the RAID 5's dedicated spare at the start and again at the end.
TEST_F(SparingWalk, TheServiceChangesSparesAndChecksParityOnTheController) {
  const CMPIData global0 = reference("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_0");
  const CMPIData mirrorPool = reference("QEL_ConcreteStoragePool", "0_1");
  const std::string mirrorChunk = chunksByPool().at("0_1").front();
  const std::string foreignChunk = chunksByPool().at("1_1").front();
  // The global spares of controller 0 as the drive view holds them after
  // the call's refresh, and whether the RAID 5 (0_0) and the mirror
  // (0_1) have a dedicated spare, as their sets read it live.
  auto sparing = [] {
    constexpr const char* kGlobalSpare = "1";
    std::string text = "global:";
    for (const std::string& view : instances("QEL_DiskDriveView")) {
      const std::string id = field(view, "DDDeviceID");
      if (id.rfind("0_", 0) == 0 && field(view, "DDSpareType") == kGlobalSpare) text += " " + id;
    }
    for (const std::string& set : instances("QEL_DedicatedStorageRedundancySet")) {
      const std::string id = field(set, "InstanceID");
      if (id == "RedundancySet_0_0" || id == "RedundancySet_0_1") {
        text += ", " + id.substr(14) + (field(set, "RedundancyStatus") == "2" ? " spare" : " none");
      }
    }
    return text;
  };
  struct Row {
    const char* what;
    const char* method;
    CMPIArgs* in;
    uint32_t value;        // as the client receives it: 4 and 1 both come as 1
    const char* reason;    // "failed", "not supported" or none
    std::vector<std::string> sent;
    const char* after;  // the spares after the call
  };
  const CMPIData sleeping = extents({"0_1_2"});
  const char* kStart = "global:, 0_0 spare, 0_1 none";
  const char* kNone = "global:, 0_0 none, 0_1 none";
  const char* kMirror = "global:, 0_0 none, 0_1 spare";
  ASSERT_EQ(sparing(), kStart);
  const Row rows[] = {
      {"release the dedicated spare", "UnassignSpares",
       broker->newArgs({{"InExtents", sleeping}, {"InPool", reference("QEL_ConcreteStoragePool", "0_0")}}), 0, nullptr,
       {"remove container 0 slice 5"}, kNone},
      {"make it a global spare", "AssignSpares", broker->newArgs({{"InExtents", sleeping}, {"RedundancySet", global0}}),
       0, nullptr, {"add global slice 5"}, "global: 0_1_2, 0_0 none, 0_1 none"},
      {"and back", "UnassignSpares", broker->newArgs({{"InExtents", sleeping}}), 0, nullptr, {"remove global slice 5"},
       kNone},
      {"dedicate it to the mirror", "AssignSpares",
       broker->newArgs({{"InExtents", sleeping},
                        {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_1")}}),
       0, nullptr, {"add container 1 slice 5"}, kMirror},
      {"a set of controller 1", "AssignSpares",
       broker->newArgs({{"InExtents", sleeping},
                        {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_1_0")}}),
       1, "failed", {}, kMirror},
      {"a foreign third extent", "UnassignSpares",
       broker->newArgs({{"InExtents", extents({"0_1_2", "0_0_0", "1_0_0"})}, {"InPool", mirrorPool}}), 1, "failed", {},
       kMirror},
      {"check parity of a mirror chunk", "CheckParityConsistency",
       broker->newArgs({{"Target", SimBroker::reference(chunkPath(mirrorChunk))}}), 0, nullptr,
       {"check container 1"}, kMirror},
      {"repair parity of a mirror chunk", "RepairParity",
       broker->newArgs({{"Target", SimBroker::reference(chunkPath(mirrorChunk))}}), 0, nullptr,
       {"repair container 1"}, kMirror},
      {"a target on controller 1", "RepairParity",
       broker->newArgs({{"Target", SimBroker::reference(chunkPath(foreignChunk))}}), 1, "failed", {}, kMirror},
      {"no rebuild", "RebuildStorageExtent",
       broker->newArgs({{"Target", SimBroker::reference(chunkPath(mirrorChunk))}}), 1, "failed", {}, kMirror},
      {"release it from the mirror", "UnassignSpares", broker->newArgs({{"InExtents", sleeping}, {"InPool", mirrorPool}}),
       0, nullptr, {"remove container 1 slice 5"}, kNone},
      {"give it back to the RAID 5", "AssignSpares",
       broker->newArgs({{"InExtents", sleeping},
                        {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_0")}}),
       0, nullptr, {"add container 0 slice 5"}, kStart},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const size_t mark = commandsSent();
    emptyModuleLog();
    const Answer answer = invoke(spareService(0), row.method, row.in);
    EXPECT_EQ(returned(answer), row.value);
    EXPECT_TRUE(answer.out.empty());
    const std::string log = moduleLog();
    const std::string failed = std::string("Method ") + row.method + " failed on QEL_SpareConfigurationService.";
    const std::string unsupported = std::string("Method ") + row.method + " not supported on QEL_SpareConfigurationService.";
    EXPECT_EQ(log.find(failed) != std::string::npos, row.reason != nullptr && std::string(row.reason) == "failed") << log;
    EXPECT_EQ(log.find(unsupported) != std::string::npos,
              row.reason != nullptr && std::string(row.reason) == "not supported");
    EXPECT_EQ(spareAndParityCommands(*simulator, mark), row.sent);
    // A change shows once the cache refresh its call queued has run on the
    // processor thread; the chunk-based classes read it live.
    EXPECT_TRUE(eventually(std::string("the spares to read \"") + row.after + "\"", sparing,
                           [&](const std::string& seen) { return seen == row.after; }));
  }

  // A release the controller refuses (its transport fails) answers 4 and
  // leaves the spare where it was.
  SimFault refused;
  refused.kind = SimFault::Kind::Errno;
  refused.fibCommand = 500;
  refused.ctCode = 42;
  refused.value = EIO;
  simulator->addFault(refused);
  emptyModuleLog();
  EXPECT_EQ(returned(invoke(spareService(0), "UnassignSpares",
                            broker->newArgs({{"InExtents", sleeping}, {"InPool", reference("QEL_ConcreteStoragePool", "0_0")}}))),
            1u);
  EXPECT_NE(moduleLog().find("Method UnassignSpares failed on QEL_SpareConfigurationService."), std::string::npos);
  simulator->locked([] { simulator->faults().clear(); });
  EXPECT_EQ(sparing(), kStart);
}

// With the provider's clock held the monitor reads nothing: the drive view
// a client reads after each call comes from the refresh the call itself
// queued, and shows the spare role the call gave the drive. Each call also
// finds the drive as the previous one left it (a release of a global spare
// must know the drive is one).
TEST_F(SparingWalk, TheDriveViewShowsTheNewSpareRoleAfterTheCallsOwnRefresh) {
  holdClock();
  const CMPIData sleeping = SimBroker::array(
      CMPI_refA, broker->newArray(CMPI_ref, {SimBroker::reference(broker->newPath(
                                                kNs, "QEL_PrimordialStorageExtent", {{"DeviceID", broker->text("0_1_2")}}))}));
  // Spare type and whether the drive is in the spare state (4).
  auto role = [] {
    for (const std::string& view : instances("QEL_DiskDriveView")) {
      if (field(view, "DDDeviceID") != "0_1_2") continue;
      return field(view, "DDSpareType") + (field(view, "DDConfigurationStatus") == "4" ? " spare" : " not spare");
    }
    return std::string("absent");
  };
  struct Step {
    const char* what;
    const char* method;
    CMPIArgs* in;
    const char* role;
  };
  ASSERT_EQ(role(), "2 spare");
  const Step steps[] = {
      {"release the dedicated spare", "UnassignSpares",
       broker->newArgs({{"InExtents", sleeping}, {"InPool", reference("QEL_ConcreteStoragePool", "0_0")}}), "0 not spare"},
      {"make it a global spare", "AssignSpares",
       broker->newArgs({{"InExtents", sleeping}, {"RedundancySet", reference("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_0")}}),
       "1 spare"},
      {"release the global spare", "UnassignSpares", broker->newArgs({{"InExtents", sleeping}}), "0 not spare"},
      {"dedicate it to the RAID 5 again", "AssignSpares",
       broker->newArgs({{"InExtents", sleeping},
                        {"RedundancySet", reference("QEL_DedicatedStorageRedundancySet", "RedundancySet_0_0")}}),
       "2 spare"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const size_t mark = commandsSent();
    EXPECT_EQ(returned(invoke(spareService(0), step.method, step.in)), 0u);
    EXPECT_EQ(spareAndParityCommands(*simulator, mark).size(), 1u);
    // The refresh runs on the processor thread, in real time.
    EXPECT_TRUE(eventually(std::string("the drive's role to read \"") + step.role + "\"", role,
                           [&](const std::string& seen) { return seen == step.role; }));
  }
}

// A plain user's call is refused before it reaches the controller.
TEST_F(SparingWalk, APlainUserAssignsNoSpare) {
  const size_t mark = commandsSent();
  CMPIArgs* in = broker->newArgs(
      {{"InExtents", SimBroker::array(CMPI_refA, broker->newArray(CMPI_ref, {SimBroker::reference(chunkPath("0_1_2"))}))},
       {"RedundancySet", SimBroker::reference(byInstanceId("QEL_GlobalStorageRedundancySet", "GlobalRedundancySet_0"))}});
  SimResult* result = broker->newResult();
  const CMPIStatus status =
      mis.method->ft->invokeMethod(mis.method, broker->newContext("oper"), &result->face, spareService(0), "AssignSpares", in,
                                   broker->newArgs());
  EXPECT_EQ(status.rc, CMPI_RC_ERR_ACCESS_DENIED);
  ASSERT_NE(status.msg, nullptr);
  EXPECT_NE(std::string(status.msg->ft->getCharPtr(status.msg, nullptr)).find(" : is not a member of Administrator/root"),
            std::string::npos);
  EXPECT_TRUE(spareAndParityCommands(*simulator, mark).empty());
}

}  // namespace
}  // namespace kalvorintest
