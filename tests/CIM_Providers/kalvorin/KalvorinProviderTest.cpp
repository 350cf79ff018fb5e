// The RAID provider library loaded by the strict test object manager over
// two simulated controllers, with its real storage side started as the
// framework starts it: both controllers are seen through the controller
// classes, the profiles and the host answer, methods reach the gateway's
// dispatch through the views' plug-ins under both key hand-overs, refusals
// carry their codes, another principal is refused before anything runs, a
// started task shows in the job view, changes on the controller reach a
// subscriber as alert indications on the provider's own clock, and the
// cleanup stops the monitor, listener and processor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/machine/SimEventRecord.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

constexpr int kWithoutBuild = 4;
constexpr uint32_t kJobDone = 1;  // the controller's state of a finished job
constexpr uint32_t kRebuildJob = 106;  // the controller's job type of a rebuild
constexpr unsigned long long kFreeArea = 128 + 4 * 0x10000;
// The monitor's period, in seconds of the provider's clock.
constexpr int kPollSeconds = 5;

// The drive view offers its own methods only: the routine table's list and
// the controller's methods are refused under either key handover.
TEST_F(KalvorinProvider, TheDriveViewRefusesNamesOutsideItsMethods) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    for (const char* refused : {"getRoutineList", "getroutinelist", "listDirectory"}) {
      const Answer answer = invoke(drivePath(), refused, broker->newArgs());
      EXPECT_EQ(answer.rc, CMPI_RC_ERR_FAILED) << refused;
      EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=1", "done"})) << refused;
      EXPECT_TRUE(answer.out.empty()) << refused;
    }
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// The object manager sees a refusal of the routine as return value 1, one
// of an argument of another type as "type mismatch"; the routine's own code
// shows in the module log as the reason it gave. A
// path that names no pool (no key, or an id no pool has) is not found before
// the routine runs (its own key refusals are the routine tests').
TEST_F(KalvorinProvider, BadCallsAreRefusedWithTheirReasons) {
  struct Case {
    const char* id;
    CMPIData priority;
    CMPIrc rc;
    std::vector<std::string> events;
    const char* logged;  // null: the routine is never entered
  };
  const Case cases[] = {
      {nullptr, SimBroker::number(CMPI_uint16, 1), CMPI_RC_ERR_NOT_FOUND, {}, nullptr},
      {"0_x", SimBroker::number(CMPI_uint16, 1), CMPI_RC_ERR_NOT_FOUND, {}, nullptr},
      // Another type than the argument's: "type mismatch" naming it, with no
      // return value.
      {"0_1", broker->text("1"), CMPI_RC_ERR_TYPE_MISMATCH, {}, "No valid data for Task Priority"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id != nullptr ? c.id : "(no key)");
    const std::string log = root->file("var/log/SMIS.txt");
    std::ofstream(log, std::ios::trunc).flush();
    CMPIArgs* in = broker->newArgs({{"InitFlag", SimBroker::number(CMPI_uint16, 1)}, {"TaskPriority", c.priority}});
    const size_t before = clearingCommands();
    const Answer answer = invoke(poolPath(c.id), "InitVD", in);
    EXPECT_EQ(answer.rc, c.rc);
    EXPECT_EQ(answer.events, c.events);
    EXPECT_TRUE(answer.out.empty());
    EXPECT_EQ(clearingCommands(), before);
    std::ifstream read(log);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("RezifExInitVD Enter") != std::string::npos, c.logged != nullptr) << text;
    if (c.logged != nullptr) {
      EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }
  }
}

// A clear of a logical drive the host has mounted is refused before anything
// is sent (the routine's 23, a partition in use, reaches the object manager
// as the pool view's 6); once the host has unmounted it, the same clear
// starts on the controller.
TEST_F(KalvorinProvider, AClearStartsOnTheControllerUnlessTheHostHasTheDriveMounted) {
  struct Case {
    const char* pool;
    const char* mountTable;
    uint32_t answer;
    size_t clears;
  };
  const Case cases[] = {
      {"0_2", "/dev/sda / ext4 rw 0 0\n/dev/sdc /srv/raid xfs rw 0 0\n", 6, 0},
      {"0_2", "/dev/sda / ext4 rw 0 0\n", 0, 1},
  };
  for (const Case& c : cases) {
    simulator->fileSystem().addFile("/etc/mtab", c.mountTable);
    CMPIArgs* in = broker->newArgs(
        {{"InitFlag", SimBroker::number(CMPI_uint16, 1)}, {"TaskPriority", SimBroker::number(CMPI_uint16, 1)}});
    const size_t before = clearingCommands();
    const Answer answer = invoke(poolPath(c.pool), "InitVD", in);
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=" + std::to_string(c.answer), "done"})) << c.pool;
    EXPECT_EQ(clearingCommands() - before, c.clears) << c.pool;
  }
}

// Both controllers are read from the cache whole and as computer systems;
// the profiles and the one host answer beside them.
TEST_F(KalvorinProvider, BothControllersProfilesAndTheHost) {
  for (SimBroker::KeyHandover mode : {SimBroker::KeyHandover::GoodValues, SimBroker::KeyHandover::EveryClassKey}) {
    broker->handKeysOver(mode);
    const std::vector<std::string> views = enumerated(kNs, "QEL_ControllerView");
    ASSERT_EQ(views.size(), 2u);
    const std::vector<std::string> systems = enumerated(kNs, "QEL_ControllerComputerSystem");
    ASSERT_EQ(systems.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const std::string name = "qelController_" + std::to_string(i);
      EXPECT_NE(views[i].find("CSName:string=\"" + name + "\""), std::string::npos);
      EXPECT_NE(views[i].find("CSElementName:string=\"Controller_" + std::to_string(i) + "\""), std::string::npos);
      EXPECT_NE(systems[i].find("{CreationClassName:string=\"QEL_ControllerComputerSystem\",Name:string=\"" + name),
                std::string::npos);
      EXPECT_EQ(systems[i].find("CSName"), std::string::npos);
    }
    EXPECT_EQ(enumerated("root/interop", "QEL_RegisteredProfile").size(), 4u);
    EXPECT_EQ(enumerated(kNs, "QEL_HostComputerSystem").size(), 1u);
    EXPECT_EQ(enumerated(kNs, "QEL_ControllerComputerSystemConformsToProfile").size(), 2u);
  }
  broker->handKeysOver(SimBroker::KeyHandover::GoodValues);
}

// "Rescan" on either controller class, in either letter case, rescans the
// controller its path names: the computer system's "Name" reaches the
// routine as the view's "CSName". A controller that is not there is not
// found on both, before any routine runs.
TEST_F(KalvorinProvider, RescanOnBothControllerClasses) {
  const auto system = [](const char* name) {
    return broker->newPath(kNs, "QEL_ControllerComputerSystem",
                           {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"Name", broker->text(name)}});
  };
  const auto view = [](const char* name) {
    return broker->newPath(kNs, "QEL_ControllerView",
                           {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"CSName", broker->text(name)}});
  };
  const std::string log = root->file("var/log/SMIS.txt");
  struct Case {
    CMPIObjectPath* target;
    const char* method;
    const char* answer;
    bool reachesRoutine;
  };
  const Case cases[] = {{view("qelController_1"), "Rescan", "0 data uint32=0", true},
                        {system("qelController_1"), "Rescan", "0 data uint32=0", true},
                        {view("qelController_1"), "rescan", "0 data uint32=0", true},
                        {system("qelController_1"), "RESCAN", "0 data uint32=0", true},
                        {view("qelController_9"), "Rescan", "6 ", false},
                        {system("qelController_9"), "Rescan", "6 ", false}};
  for (const Case& c : cases) {
    std::ofstream(log, std::ios::trunc).flush();
    const Answer answer = invoke(c.target, c.method, broker->newArgs());
    std::ifstream read(log);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("not supported on"), std::string::npos) << text;
    EXPECT_EQ(text.find("RezifExRescan for CtrlrID - ") != std::string::npos, c.reachesRoutine) << text;
    EXPECT_EQ(std::to_string(answer.rc) + " " + (answer.events.empty() ? "" : answer.events[0]), c.answer);
  }
}

TEST_F(KalvorinProvider, AnotherPrincipalIsRefusedBeforeTheRoutine) {
  const Answer answer = invoke(controllerPath(), "getRoutineList", broker->newArgs(), "oper");
  EXPECT_EQ(answer.rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_TRUE(answer.out.empty());
}

TEST_F(KalvorinProvider, ALogicalDriveIsVerifiedAndLocated) {
  CMPIArgs* verify = broker->newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}});
  const Answer verified = invoke(poolPath("0_1"), "VerifyVD", verify);
  EXPECT_EQ(verified.rc, CMPI_RC_OK);
  EXPECT_EQ(verified.events, (std::vector<std::string>{"data uint32=0", "done"}));
  CMPIArgs* locate = broker->newArgs({{"locateIN", SimBroker::number(CMPI_boolean, 1)}});
  const Answer located = invoke(poolPath("0_1"), "LocateVirtualDisk", locate);
  EXPECT_EQ(located.rc, CMPI_RC_OK);
  const Answer extents = invoke(poolPath("0_1"), "GetVDPartition", broker->newArgs());
  EXPECT_EQ(extents.rc, CMPI_RC_OK);
  ASSERT_EQ(extents.out.size(), 1u);
  EXPECT_EQ(extents.out[0].name, "Partition");
}

// On the provider's own clock, with a subscription open: a drive failing, a
// logical drive made and deleted by another client, its rebuild started and
// completed, and a verify started each reach the subscriber as one alert
// indication (its ten properties, in the provider's namespace) naming the
// device within six seconds (the rebuild's end also brings the drive's
// return to OK), and the next ten monitor cycles bring nothing more, also
// when a client first reads the job view (which ends the listener's
// buffering) while the verify advances.
TEST_F(KalvorinProvider, EachChangeGivesOneIndicationWithinSixSecondsAndTheNextTenCyclesStayQuiet) {
  SimIndicationRequests objectManager(*broker, mis.indication, ObjectManagerKind::Sfcb, kNs);
  ASSERT_EQ(objectManager.subscribe("A", {"QEL_EventIndication"}), CMPI_RC_OK);
  holdClock();
  runSeconds(2 * kPollSeconds);
  // Another management client on the same controllers.
  qel::QelLib client;
  const auto readConfiguration = [&client] {
    char* text = nullptr;
    ASSERT_EQ(client.getSystemConfig(&text).getReturn(), 0);
    client.freeBuffer(text);
  };
  readConfiguration();
  qel::LogicalDriveSpec mirror(qel::EnumRaidLevel(1), qel::EnumStripeSize(0), "made");
  mirror.blockSize = 512;
  mirror.initMethod = kWithoutBuild;  // no build task starts beside it
  // A mirror of the two SSDs, beyond every area the controller's logical
  // drives use.
  for (uint32_t drive : {3u, 4u})
    mirror.addChunk(SimRichLayout::busOf(drive), SimRichLayout::targetOf(drive), kFreeArea, 0x8000, 0,
                    qel::EnumChunkType(0));
  // Logical drive 4 is the controller's first free number.
  qel::Addr made(0);
  made.logicalDriveID = 4;
  uint32_t verifyJob = 0;
  // The simulated controller rebuilds onto a spare without a job of its
  // own, so the rebuild of the new mirror is the controller's job record
  // and its reports, as the firmware sends them when a rebuild begins and
  // ends.
  SimJob rebuild;
  rebuild.type = kRebuildJob;
  rebuild.target = made.logicalDriveID;
  rebuild.total = 1000;
  const auto reportJob = [](const SimJob& job) {
    uint32_t id = job.id;
    simulator->locked([&] {
      SimJobs& jobs = simulator->controller(0).jobs();
      SimJob* known = jobs.find(job.id);
      if (known == nullptr) id = jobs.add(job);
      if (known != nullptr) *known = job;
      jobs.reportProgress(simulator->controller(0).aif(), {id});
    });
    return id;
  };
  const std::string failedDrive = "0_2147483647_2147483647_" + std::to_string(SimRichLayout::busOf(5)) + "_" +
                                  std::to_string(SimRichLayout::targetOf(5));
  struct Change {
    const char* what;
    std::function<void()> make;
    std::vector<int> codes;  // of its indications, in rising order
    std::string device;
  } changes[] = {
      {"drive failed", [] { simulator->failDrive(0, 5); }, {401}, failedDrive},
      {"logical drive created",
       [&] { ASSERT_EQ(client.createLogicalDrive(qel::Addr(0), mirror, false).getReturn(), 0); }, {346},
       "0_2147483647_4_2147483647_2147483647"},
      {"rebuild started", [&] { rebuild.id = reportJob(rebuild); }, {304}, "0_2147483647_4_2147483647_2147483647"},
      // The rebuild's end, and the drive back in the OK state it had
      // before the rebuild (345).
      {"rebuild completed",
       [&] {
         rebuild.status = kJobDone;
         rebuild.done = rebuild.total;
         reportJob(rebuild);
       },
       {305, 345}, "0_2147483647_4_2147483647_2147483647"},
      {"logical drive deleted",
       [&] {
         readConfiguration();
         ASSERT_EQ(client.deleteLogicalDrive(made).getReturn(), 0);
       },
       {347}, "0_2147483647_4_2147483647_2147483647"},
      {"verify started",
       [&] {
         CMPIArgs* verify = broker->newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}});
         // The controller's verify goes on with the library's clock, which
         // this test does not step: it is held at its start from the moment
         // the controller takes it.
         simulator->locked([&] { simulator->controller(0).jobs().setHeld(true); });
         ASSERT_EQ(invoke(poolPath("0_1"), "VerifyVD", verify).events,
                   (std::vector<std::string>{"data uint32=0", "done"}));
         simulator->locked([&] {
           verifyJob = simulator->controller(0).jobs().all().back().id;
           for (SimJob& job : simulator->controller(0).jobs().all()) job.stepMs = 0;
           simulator->controller(0).jobs().setHeld(false);
         });
       },
       {307}, "0_2147483647_1_2147483647_2147483647"},
  };
  for (Change& change : changes) {
    SCOPED_TRACE(change.what);
    size_t seen = broker->indications().size();
    change.make();
    runSeconds(kPollSeconds + 1);
    const std::vector<SimBroker::Indication> within = indicationsSince(seen);
    std::vector<int> codes;
    for (const SimBroker::Indication& indication : within) codes.push_back(codeOf(indication.instance));
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(codes, change.codes) << describe(within);
    for (const SimBroker::Indication& indication : within) {
      EXPECT_EQ(devIdentifierOf(indication.instance), change.device);
      EXPECT_EQ(indication.nameSpace, kNs);
      for (const char* property : {"eventTime:string=", "eventType:uint32=", "eventDesc:string=", "Source:string=",
                                   "Component:string=", "RecommendedAction:string=", "xmlConfig:string=\"<",
                                   "xmlSmartStats:string="}) {
        EXPECT_NE(indication.instance.find(property), std::string::npos) << property;
      }
    }
    seen = broker->indications().size();
    runSeconds(10 * kPollSeconds);
    EXPECT_TRUE(indicationsSince(seen).empty()) << describe(indicationsSince(seen));
  }

  // A client reading the job view for the first time ends the listener's
  // buffering: what came before any subscription may follow now, but
  // nothing the subscriber already has comes again. Meanwhile the verify
  // advances (to half way, or a tenth further when it got there before the
  // test held it): its running record is no indication, but the job view
  // shows the progress after the jobs refresh it asks for.
  const std::vector<SimBroker::Indication> received = broker->indications();
  jobs();
  uint64_t percent = 0;
  simulator->locked([&] {
    SimJob* verify = simulator->controller(0).jobs().find(verifyJob);
    verify->done = std::max(verify->total / 2, verify->done + verify->total / 10);
    percent = verify->done * 100 / verify->total;
    simulator->controller(0).jobs().reportProgress(simulator->controller(0).aif(), {verifyJob});
  });
  ASSERT_LT(percent, 100u) << "the verify ended before the test held it";
  runSeconds(kPollSeconds + 1);
  for (const SimBroker::Indication& late : indicationsSince(received.size())) {
    EXPECT_EQ(late.instance.find("eventType:uint32=5,"), std::string::npos) << late.instance.substr(0, 400);
    for (const SimBroker::Indication& had : received) EXPECT_NE(late.instance, had.instance);
  }
  const std::string advanced = "PercentComplete:uint16=" + std::to_string(percent) + ",";
  const auto shown = [&advanced] {
    for (const std::string& job : jobs())
      if (job.find(advanced) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(eventually(shown)) << advanced << "\n" << describeJobs();
  const size_t seen = broker->indications().size();
  runSeconds(10 * kPollSeconds);
  EXPECT_TRUE(indicationsSince(seen).empty()) << describe(indicationsSince(seen));

  // The verify ends, which leaves the logical drive free for other tasks.
  simulator->locked([&] {
    SimJob* verify = simulator->controller(0).jobs().find(verifyJob);
    verify->done = verify->total;
    verify->status = kJobDone;
    simulator->controller(0).jobs().reportProgress(simulator->controller(0).aif(), {verifyJob});
  });
  runSeconds(kPollSeconds + 1);
  EXPECT_EQ(objectManager.unsubscribe("A"), CMPI_RC_OK);
}

// Thousands of controller events queued between two polls reach the
// subscriber as as many indications, in the order the controller sent them.
// Two thousand fill the monitor's queue of 200 ten times over; each costs
// the listener a SMART read of every controller (a 3 MiB buffer apiece),
// so the monitor's own test carries the larger flood.
TEST_F(KalvorinProvider, ThousandsOfControllerEventsBecomeAsManyIndicationsInOrder) {
  constexpr int kEvents = 2000;
  constexpr uint32_t kContainer = SimRichLayout::kSsdCache, kSectors = 8;
  SimIndicationRequests objectManager(*broker, mis.indication, ObjectManagerKind::Sfcb, kNs);
  ASSERT_EQ(objectManager.subscribe("A", {"QEL_EventIndication"}), CMPI_RC_OK);
  // The monitor has taken the controller's events once (it receives those
  // sent after it first asked).
  holdClock();
  runSeconds(2 * kPollSeconds);
  broker->takeIndications();
  // Coherency mismatches of the SSD cache, told apart by their start block.
  simulator->locked([&] {
    for (int i = 0; i < kEvents; ++i) {
      queueEvent(*simulator, 0,
                 SimEventRecord(qel::REZ_EM_VANDRELL_VERIFY)
                     .word(0x008, 1)
                     .word(0x00C, 0x1000u + static_cast<uint32_t>(i))
                     .word(0x014, kContainer)
                     .word(0x018, kSectors));
    }
  });
  // The listener takes at most the monitor's queue a second; the clock runs
  // free from here.
  providerCall<void (*)()>("kalvorinTestReleaseClock")();
  // A loaded machine slows the stream down; the wait lasts as long as it
  // moves at any stage: the controller handing events out, the library
  // resting between the events it fetches, indications coming.
  std::vector<std::string> mismatches;
  ASSERT_TRUE(testsupport::waitForProgress(
      {std::to_string(kEvents) + " mismatch indications",
       "indications received, events the controller handed out, the library's clock"},
      [&] {
        for (const SimBroker::Indication& indication : broker->takeIndications()) {
          const size_t at = indication.instance.find("eventCode:uint32=430,");
          if (at != std::string::npos) mismatches.push_back(indication.instance.substr(at, 400));
        }
        return mismatches.size() >= static_cast<size_t>(kEvents);
      },
      [&] {
        return std::to_string(mismatches.size()) + " indications, " + std::to_string(simulator->aifDelivered(0)) +
               " events handed out, library clock at " + std::to_string(libraryClock.monotonicMs()) + " ms";
      },
      {testsupport::kStallBound, std::chrono::milliseconds(100)}));
  ASSERT_EQ(mismatches.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    char block[64];
    std::snprintf(block, sizeof block, ": %u sectors from block %x ", kSectors, 0x1000u + static_cast<uint32_t>(i));
    ASSERT_NE(mismatches[i].find(block), std::string::npos) << i << ": " << mismatches[i];
  }
  EXPECT_EQ(objectManager.unsubscribe("A"), CMPI_RC_OK);
}

// A clear started through the pool view shows in the job view once the
// monitor has seen the task start and the cache has been refreshed.
TEST_F(KalvorinProvider, AnInitialisationShowsInTheJobViewAfterTheRefresh) {
  holdClock();
  runSeconds(2 * kPollSeconds);
  simulator->fileSystem().addFile("/etc/mtab", "/dev/sda / ext4 rw 0 0\n");
  const size_t before = jobs().size();
  CMPIArgs* in = broker->newArgs(
      {{"InitFlag", SimBroker::number(CMPI_uint16, 1)}, {"TaskPriority", SimBroker::number(CMPI_uint16, 1)}});
  // The controller's clear goes on with the library's clock, which this test
  // does not step: it is kept running while the provider's clock is.
  simulator->locked([] { simulator->controller(0).jobs().setHeld(true); });
  ASSERT_EQ(invoke(poolPath("0_1"), "InitVD", in).events, (std::vector<std::string>{"data uint32=0", "done"}));
  simulator->locked([] {
    for (SimJob& job : simulator->controller(0).jobs().all()) job.stepMs = 0;
    simulator->controller(0).jobs().setHeld(false);
  });
  runSeconds(kPollSeconds + 1);
  std::vector<std::string> seen;
  EXPECT_TRUE(eventually([&] {
    seen = jobs();
    return seen.size() != before;
  }));
  ASSERT_EQ(seen.size(), before + 1);
  std::string added;
  for (const std::string& job : seen) {
    if (job.find("DeviceTypeAndID:string=\"JOB_2_") != std::string::npos) added = job;
  }
  EXPECT_NE(added.find("JobStatus:string=\"Running\""), std::string::npos) << added;
}

}  // namespace
}  // namespace kalvorintest
