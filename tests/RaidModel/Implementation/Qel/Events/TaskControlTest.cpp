// The controller's tasks as a whole: the progress of every running task,
// stopping a task with its companions, a task's priority (on every
// container a migration ties together) and the read of each hot spare.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/ConfigChangeFixture.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimRichScenario.h"

namespace qeltest {
namespace {

constexpr uint32_t kMorphJob = 108, kRebuildJob = 106, kDeviceVerifyJob = 3;
constexpr uint32_t kAborted = 4;  // the controller's state of a terminated job
constexpr uint32_t kDone = 1;     // the controller's state of a job that ended by itself
constexpr uint32_t kTerminateRequest = 104;  // the job request that terminates a job

class QelTaskControlTest : public ConfigChangeTest {
 protected:
  uint32_t addJob(uint32_t type, uint32_t target) {
    uint32_t id = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = type;
      job.target = target;
      job.total = 10;
      job.done = 4;
      id = sim_.controller(0).jobs().add(job);
    });
    return id;
  }
  uint32_t jobStatus(uint32_t id) {
    uint32_t status = 0;
    sim_.locked([&] {
      const SimJob* job = sim_.controller(0).jobs().find(id);
      status = job != nullptr ? job->status : 0;
    });
    return status;
  }
  // A mirror over two drives; the controller builds it in a task of the
  // mirror's own, paced on the controller's clock.
  uint32_t mirror(uint32_t first) {
    LogicalDriveSpec spec = request(1, {{first, 0}, {first + 1, 0}});
    spec.initMethod = 4;
    return created(spec);
  }
  // The task the controller runs on the container by itself (its build).
  uint32_t ownTaskOf(uint32_t container) {
    uint32_t id = 0;
    sim_.locked([&] {
      for (const SimJob& job : sim_.controller(0).jobs().all())
        if (job.target == container && job.type != kRebuildJob && id == 0) id = job.id;
    });
    return id;
  }
};

TEST_F(QelTaskControlTest, ProgressListsContainerAndDeviceTasks) {
  Progress untouched;
  untouched.setTaskID(77);
  EXPECT_EQ(0, adapter_->getProgress(untouched).getReturn());
  EXPECT_EQ(77u, untouched.getTaskID());

  const uint32_t number = mirror(0);
  rebuild();
  const uint32_t onContainer = addJob(kRebuildJob, number);
  const uint32_t onDevice = addJob(kDeviceVerifyJob, 2);  // bus 0, lun 0, target 2
  ProgressCollection all;
  ASSERT_EQ(0, adapter_->getProgress(all).getReturn()) << errorLog();
  std::set<unsigned long> seen;
  for (Progress p : all.getCollection()) {
    if (p.getTaskID() != onContainer && p.getTaskID() != onDevice) continue;  // the mirror's own tasks
    SCOPED_TRACE(p.getTaskID());
    seen.insert(p.getTaskID());
    EXPECT_NE(0, static_cast<int>(p.getType()));
    EXPECT_EQ(40u, p.getPercent());
    const Addr* at = p.getDeviceAddr();
    if (p.getTaskID() == onContainer) {
      EXPECT_EQ(number, at->getLogicalDriveID());
      EXPECT_EQ(Addr().getChannelID(), at->getChannelID());
    } else {
      EXPECT_EQ(onDevice, p.getTaskID());
      EXPECT_EQ(Addr().getLogicalDriveID(), at->getLogicalDriveID());
      EXPECT_EQ(0u, at->getChannelID());
      EXPECT_EQ(2u, at->getDeviceID());
    }
  }
  EXPECT_EQ((std::set<unsigned long>{onContainer, onDevice}), seen);
  Progress first;
  EXPECT_EQ(0, adapter_->getProgress(first).getReturn());
  EXPECT_EQ(all.getCollection().front().getTaskID(), first.getTaskID());
}

TEST_F(QelTaskControlTest, AbortStopsTheCompanionTaskOnTheDrivesOtherContainer) {
  const uint32_t a = mirror(0), b = mirror(2), c = mirror(4);
  rebuild();
  // The mirrors' builds stand still: each ends only where a case ends it.
  sim_.locked([&] { sim_.controller(0).jobs().setHeld(true); });
  // Drive a also holds container b (as a drive of two containers does).
  logicalDrive(a)->secondLevel.push_back(adapter_->getLogicalInfoByContainerNum(b));
  const uint32_t buildOfB = ownTaskOf(b);
  ASSERT_NE(0u, buildOfB);
  const uint32_t onA = addJob(kRebuildJob, a), onB = addJob(kRebuildJob, b), onC = addJob(kRebuildJob, c);

  // b's build, listed before the task the case adds on b, ends on its own
  // while the abort stops the first task: the abort still stops the rest.
  sim_.locked([&] {
    SimController& controller = sim_.controller(0);
    controller.addFibHandler(700, [&controller, onA, buildOfB](unsigned char* fib, uint32_t size) {
      const unsigned char* data = fib + kFibHeader;
      if (recordU32(data, 0) == kTerminateRequest && recordU32(data, 8) == onA)
        controller.jobs().find(buildOfB)->status = kDone;
      controller.jobs().answer(fib, size, controller.aif());
    });
  });
  EXPECT_EQ(0, adapter_->abortTask(onA).getReturn()) << errorLog();
  logicalDrive(a)->secondLevel.clear();
  EXPECT_EQ(kAborted, jobStatus(onA));
  EXPECT_EQ(kAborted, jobStatus(onB));
  EXPECT_EQ(kDone, jobStatus(buildOfB));
  EXPECT_NE(kAborted, jobStatus(onC));

  // The task asked for that has ended, or is unknown, is refused.
  const Ret ended = adapter_->abortTask(onA);
  EXPECT_EQ(-5, ended.getReturn());
  EXPECT_EQ(111, ended.getAPIReturn());
  const Ret unknown = adapter_->abortTask(0xBAD);
  EXPECT_EQ(-5, unknown.getReturn());
  EXPECT_EQ(100, unknown.getAPIReturn());
}

// What the controller does while a task is stopped with its companions: a
// companion, or the task asked for, ends or is cleared from the controller's
// list before its terminate arrives; or the controller answers a terminate
// with "unknown task" or another failure.
enum class AbortMeets { CompanionEnds, CompanionCleared, CompanionUnknown, CompanionFails, AskedEnds, AskedCleared,
                        AskedFails, AskedAndCompanionEnd, AskedEndsCompanionFails };
constexpr uint32_t kGone = 0;        // jobStatus of a job no longer in the controller's list
constexpr uint32_t kRunning = 102;
constexpr uint32_t kAnyStatus = ~0u;  // the case does not decide it
constexpr uint32_t kListRequest = 100, kNoSuchRequest = 199, kNoSuchJob = 0xBAD;

struct AbortCase {
  const char* name;
  AbortMeets meets;
  int result;
  unsigned int apiReturn;
  uint32_t asked, companion, lastCompanion;  // job states after the abort
};
void PrintTo(const AbortCase& c, std::ostream* out) { *out << c.name; }

const AbortCase kAbortCases[] = {
    {"CompanionEnds", AbortMeets::CompanionEnds, 0, 1, kAborted, kDone, kAborted},
    {"CompanionCleared", AbortMeets::CompanionCleared, 0, 1, kAborted, kGone, kAborted},
    {"CompanionUnknown", AbortMeets::CompanionUnknown, 0, 1, kAborted, kAnyStatus, kAborted},
    // A genuine refusal ends the sweep; what was stopped stays stopped.
    {"CompanionFails", AbortMeets::CompanionFails, -5, 6, kAborted, kRunning, kRunning},
    {"AskedEnds", AbortMeets::AskedEnds, -5, 111, kDone, kAborted, kAborted},
    {"AskedCleared", AbortMeets::AskedCleared, -5, 100, kGone, kAborted, kAborted},
    {"AskedFails", AbortMeets::AskedFails, -5, 6, kRunning, kRunning, kRunning},
    // Both at once: the task asked for ended, and a companion ended too or
    // refuses its stop, whose answer then is the one given.
    {"AskedAndCompanionEnd", AbortMeets::AskedAndCompanionEnd, -5, 111, kDone, kDone, kAborted},
    {"AskedEndsCompanionFails", AbortMeets::AskedEndsCompanionFails, -5, 6, kDone, kRunning, kRunning},
};

class QelTaskAbortTest : public QelTaskControlTest, public ::testing::WithParamInterface<AbortCase> {
 protected:
  // The job requests reach the controller through this, which does to the
  // job what the case makes happen.
  void meetInTheSweep(uint32_t asked, uint32_t companion) {
    sim_.locked([&] {
      SimController& controller = sim_.controller(0);
      const AbortMeets meets = GetParam().meets;
      controller.addFibHandler(700, [&controller, meets, asked, companion](unsigned char* fib, uint32_t size) {
        unsigned char* data = fib + kFibHeader;
        const uint32_t request = recordU32(data, 0), job = recordU32(data, 8);
        SimJobs& jobs = controller.jobs();
        const bool stoppingAsked = request == kTerminateRequest && job == asked;
        const bool stoppingCompanion = request == kTerminateRequest && job == companion;
        if (stoppingAsked && meets == AbortMeets::CompanionEnds) jobs.find(companion)->status = kDone;
        if (stoppingAsked && meets == AbortMeets::CompanionCleared) clear(jobs, companion);
        if (stoppingCompanion && meets == AbortMeets::CompanionUnknown) setRecordU32(data, 8, kNoSuchJob);
        if (stoppingCompanion &&
            (meets == AbortMeets::CompanionFails || meets == AbortMeets::AskedEndsCompanionFails))
          setRecordU32(data, 0, kNoSuchRequest);
        if (stoppingAsked && meets == AbortMeets::AskedFails) setRecordU32(data, 0, kNoSuchRequest);
        jobs.answer(fib, size, controller.aif());
        // The task list is read after the task asked for: it ends or is
        // cleared between that list and its own terminate.
        const bool askedEnds = meets == AbortMeets::AskedEnds || meets == AbortMeets::AskedAndCompanionEnd ||
                               meets == AbortMeets::AskedEndsCompanionFails;
        if (request == kListRequest && askedEnds && jobs.find(asked) != nullptr) jobs.find(asked)->status = kDone;
        if (request == kListRequest && meets == AbortMeets::AskedAndCompanionEnd && jobs.find(companion) != nullptr)
          jobs.find(companion)->status = kDone;
        if (request == kListRequest && meets == AbortMeets::AskedCleared) clear(jobs, asked);
      });
    });
  }
  static void clear(SimJobs& jobs, uint32_t id) {
    std::vector<SimJob>& all = jobs.all();
    all.erase(std::remove_if(all.begin(), all.end(), [id](const SimJob& job) { return job.id == id; }), all.end());
  }
};

TEST_P(QelTaskAbortTest, EveryCompanionThatStillRunsIsStopped) {
  const AbortCase& c = GetParam();
  const uint32_t a = mirror(0), b = mirror(2), other = mirror(4);
  rebuild();
  sim_.locked([&] { sim_.controller(0).jobs().setHeld(true); });
  logicalDrive(a)->secondLevel.push_back(adapter_->getLogicalInfoByContainerNum(b));
  // Two companions on b, met by the sweep in this order (after b's build,
  // when that still runs); the first is the one the case acts on.
  const uint32_t onA = addJob(kRebuildJob, a), companion = addJob(kRebuildJob, b),
                 lastCompanion = addJob(kRebuildJob, b), onOther = addJob(kRebuildJob, other);
  meetInTheSweep(onA, companion);

  const Ret ret = adapter_->abortTask(onA);
  logicalDrive(a)->secondLevel.clear();
  EXPECT_EQ(c.result, ret.getReturn()) << errorLog();
  if (c.result != 0) {
    EXPECT_EQ(c.apiReturn, ret.getAPIReturn());
  }
  EXPECT_EQ(c.asked, jobStatus(onA));
  if (c.companion != kAnyStatus) {
    EXPECT_EQ(c.companion, jobStatus(companion));
  }
  EXPECT_EQ(c.lastCompanion, jobStatus(lastCompanion));
  EXPECT_EQ(kRunning, jobStatus(onOther));
}

INSTANTIATE_TEST_SUITE_P(Sweeps, QelTaskAbortTest, ::testing::ValuesIn(kAbortCases),
                         [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

TEST_F(QelTaskControlTest, PriorityBecomesTheContainersDelay) {
  const uint32_t number = mirror(0);
  rebuild();
  const uint32_t task = addJob(kRebuildJob, number);
  struct Case {
    int priority;
    uint32_t delay;
  };
  // Any other priority than 0, 1 and 2 takes the middle delay.
  for (const Case& c : {Case{0, 100}, Case{2, 0}, Case{7, 50}}) {
    SCOPED_TRACE(c.priority);
    EXPECT_EQ(0, adapter_->setTaskPriority(task, EnumPriorityLevel(c.priority)).getReturn()) << errorLog();
    EXPECT_EQ(c.delay, simContainer(number)->mirrorDelay);
  }
  // A device verify has no priority to set.
  const uint32_t verify = addJob(kDeviceVerifyJob, 2);
  EXPECT_EQ(-1, adapter_->setTaskPriority(verify, EnumPriorityLevel(0)).getReturn());
}

TEST_F(QelTaskControlTest, SparesAreReadOnceEachAndNoSpareMeansNothingSent) {
  const size_t before = sim_.scsi().log.size();
  EXPECT_EQ(0, adapter_->testAllSpares().getReturn());
  EXPECT_EQ(before, sim_.scsi().log.size());

  hardDrive(3)->spareType = EnumSpareType(1);
  hardDrive(5)->spareType = EnumSpareType(2);
  adapter_->testAllSpares();
  std::set<uint32_t> read;
  for (size_t i = before; i < sim_.scsi().log.size(); ++i) {
    const SimScsiRecord& r = sim_.scsi().log[i];
    ASSERT_GE(r.cdb.size(), 10u);
    EXPECT_EQ(0x28, r.cdb[0]);                              // READ(10)
    EXPECT_EQ(0u, recordU32(r.cdb.data(), 2));              // block 0
    EXPECT_EQ(100, (r.cdb[7] << 8) | r.cdb[8]);             // 100 blocks
    read.insert(r.target);
  }
  EXPECT_EQ((std::set<uint32_t>{3, 5}), read);
}

// A running migration on the rich controller: its priority reaches the
// container and every partner its record names.
class QelMigrationPriorityTest : public QelTest {
 protected:
  QelMigrationPriorityTest() : QelTest(simRichScenario(SimRichProfile::Classic)) {}
};

TEST_F(QelMigrationPriorityTest, MorphPriorityReachesEveryPartner) {
  using L = SimRichLayout;
  auto adapter = make(0);
  uint32_t task = 0;
  sim_.locked([&] {
    SimJob job;
    job.type = kMorphJob;
    job.target = L::kMigration;
    job.total = 10;
    task = sim_.controller(0).jobs().add(job);
  });
  std::vector<unsigned char> record(CI_FULL_SIZE, 0);
  const tag_REZ_CONTAINER migration{L::kMigration, L::uidOf(L::kMigration), 0};
  ASSERT_EQ(1u, RezGetContainerInfo2(adapter->getHandle(), 0, &migration,
                                     reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data()), CI_FULL_SIZE));
  std::set<uint32_t> partners{L::kMigration};
  for (size_t at : {108, 120, 132, 144, 156}) {
    const uint32_t n = recordU32(record.data(), at);
    if (n < 256) partners.insert(n);
  }
  ASSERT_GE(partners.size(), 3u);  // the migration, its source and its destination

  EXPECT_EQ(0, adapter->setTaskPriority(task, EnumPriorityLevel(0)).getReturn()) << errorLog();
  for (uint32_t n : partners) {
    SCOPED_TRACE(n);
    uint32_t delay = 0;
    sim_.locked([&] {
      for (const SimContainer& c : sim_.controller(0).spec().containers.containers) {
        if (c.number == n) delay = c.mirrorDelay;
      }
    });
    EXPECT_EQ(100u, delay);
  }
  adapter->deleteAllChildren();
}

}  // namespace
}  // namespace qeltest
