// Background verification against the simulated controller: switched on,
// adjusted and off, its schedule read back, the verify task found, resumed
// rather than restarted, and the refusals that switch nothing.

#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/containers/change/RezVerifyContainer.h"

namespace adaptertest {
namespace {

// Switches the background verification on, adjusts it and switches it off, checking both the
// commands sent and the job the simulated controller runs. Command 173 carries the switch, 205 the
// priority or the period, and 175 reads the state; a live job of type 400 is the verification
// itself. The helpers reach the log and the jobs under the simulator's lock and return copies, so
// a test asks again after each call. A start needs the verification off or suspended, and a stop
// needs a job to stop.
constexpr uint32_t kVerifyDaysOption = 1u << 26;

class VerifyTest : public AdapterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle_));
    // The controller counts the period in days.
    REZ_GENERAL_INFO2& info = context(handle_)->generalInfo;
    // The bit can be set only after open, as the information belongs to the handle's context.
    info.setSupportedOptions2(info.supportedOptions2() | kVerifyDaysOption);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when the assertion in SetUp failed, and then there is no
    // handle to close.
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }
  // The first words of every container command with this code sent since
  // the log was cleared.
  std::vector<uint32_t> sent(uint32_t ctCode) {
    std::vector<uint32_t> words;
    sim_.locked([&] {
      for (const auto& fib : sim_.fibLog()) {
        if (fib.command == 500 && fib.ctCode == ctCode) words.push_back(fib.p[0]);
      }
    });
    return words;
  }
  void clearLog() {
    sim_.locked([&] { sim_.clearFibLog(); });
  }
  // The live verify job, or a job of id 0.
  SimJob verifyJob() {
    SimJob found;
    sim_.locked([&] {
      for (const SimJob& job : sim_.controller(0).jobs().all()) {
        // Status 102 is a running job and 101 a suspended one; jobs in other states are passed
        // over, so a stopped verification gives id 0.
        if (job.type == 400 && (job.status == 102 || job.status == 101)) found = job;
      }
    });
    return found;
  }
  REZ_BG_VERIFY_INFO info() {
    // The nines show up in the tests if the call leaves a field unfilled.
    REZ_BG_VERIFY_INFO read{9, 9, 9};
    EXPECT_EQ(1u, RezVerifyContainerGetInfo(handle_, &read));
    return read;
  }
  static REZ_BG_VERIFY_PARAMS schedule(uint32_t priority, uint32_t days) {
    REZ_BG_VERIFY_PARAMS params{};
    params.priority = priority;
    params.days = days;
    return params;
  }
  void* handle_ = nullptr;
};

TEST_F(VerifyTest, SwitchedOnAdjustedAndOffWithItsScheduleAndTask) {
  REZ_BG_VERIFY_PARAMS every30Days = schedule(0, 30);
  ASSERT_EQ(1u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_START, &every30Days));
  EXPECT_EQ((std::vector<uint32_t>{1}), sent(173));
  EXPECT_EQ((std::vector<uint32_t>{30}), sent(205));
  const SimJob job = verifyJob();
  ASSERT_NE(0u, job.id);
  // job is a copy, so the words are written to the live job; they come back as the task-specific
  // words below.
  sim_.locked([&] {
    SimJob* live = sim_.controller(0).jobs().find(job.id);
    live->word1 = 0x11;
    live->word2 = 0x22;
  });
  REZ_BG_VERIFY_INFO on = info();
  EXPECT_EQ(1u, on.on);
  EXPECT_EQ(0x11u, on.taskSpecific1);
  EXPECT_EQ(0x22u, on.taskSpecific2);
  REZ_BG_VERIFY_PARAMS read = schedule(7, 7);
  ASSERT_EQ(1u, RezVerifyContainerGetInfo2(handle_, &on, &read));
  EXPECT_EQ(0u, read.priority);
  EXPECT_EQ(30u, read.days);

  clearLog();
  EXPECT_EQ(505u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_START, &every30Days));
  EXPECT_TRUE(sent(173).empty());

  // Adjusting sends the priority alone, or the period alone.
  const struct {
    uint32_t priority, days;
    std::vector<uint32_t> sent205;
    uint32_t daysRead;
  } adjustments[] = {{2, 0, {2}, 20}, {0, 90, {90}, 90}, {3, 45, {3}, 10}};
  // When both are given the priority wins: {3, 45} sends 3 and the 45 is dropped. Reading back
  // turns priority 2 into 20 days and 3 into 10, while a bare period of 90 returns as 90.
  for (const auto& a : adjustments) {
    clearLog();
    REZ_BG_VERIFY_PARAMS params = schedule(a.priority, a.days);
    EXPECT_EQ(1u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_ADJUST_PRIORITY, &params)) << a.priority;
    EXPECT_EQ(a.sent205, sent(205)) << a.priority;
    EXPECT_TRUE(sent(173).empty()) << a.priority;
    EXPECT_EQ(1u, RezVerifyContainerGetInfo2(handle_, &on, &read));
    EXPECT_EQ(a.daysRead, read.days) << a.priority;
  }

  clearLog();
  EXPECT_EQ(1u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_STOP, nullptr));
  EXPECT_EQ((std::vector<uint32_t>{0}), sent(173));
  EXPECT_EQ(0u, verifyJob().id);
  REZ_BG_VERIFY_INFO off = info();
  EXPECT_EQ(0u, off.on);
  // The 0x11 and 0x22 written to the job are no longer reported once the verification is off.
  EXPECT_EQ(0u, off.taskSpecific1);
  EXPECT_EQ(0u, off.taskSpecific2);
  EXPECT_EQ(506u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_STOP, nullptr));
}

TEST_F(VerifyTest, TheOlderFormStartsAtPriorityOneAndStops) {
  ASSERT_EQ(1u, RezVerifyContainer(handle_, 1));
  EXPECT_EQ((std::vector<uint32_t>{1}), sent(173));
  EXPECT_EQ((std::vector<uint32_t>{1}), sent(205));
  EXPECT_NE(0u, verifyJob().id);
  EXPECT_EQ(1u, RezVerifyContainer(handle_, 0));
  // The log is not cleared between the two calls, so both switches show, in order.
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), sent(173));
  EXPECT_EQ(0u, verifyJob().id);
}

TEST_F(VerifyTest, ASuspendedVerificationIsResumedNotRestarted) {
  REZ_BG_VERIFY_PARAMS params = schedule(1, 0);
  ASSERT_EQ(1u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_START, &params));
  const uint32_t task = verifyJob().id;
  // Operation 0 suspends the task, which leaves the job live with status 101.
  ASSERT_EQ(1u, RezTask(handle_, task, 0));
  EXPECT_EQ(101u, verifyJob().status);
  clearLog();
  EXPECT_EQ(1u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_START, &params));
  EXPECT_TRUE(sent(173).empty());
  EXPECT_EQ(task, verifyJob().id);
  EXPECT_EQ(102u, verifyJob().status);
}

TEST_F(VerifyTest, RefusalsSwitchNothing) {
  // No parameters for a start: nothing is switched on.
  EXPECT_EQ(7u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_START, nullptr));
  EXPECT_EQ(7u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_ADJUST_PRIORITY, nullptr));
  REZ_BG_VERIFY_PARAMS params = schedule(1, 0);
  EXPECT_EQ(7u, RezVerifyContainer2(handle_, 3, &params));
  EXPECT_EQ(7u, RezVerifyContainer2(handle_, -1, &params));
  EXPECT_TRUE(sent(173).empty());
  EXPECT_TRUE(sent(205).empty());
  EXPECT_EQ(0u, info().on);

  // Off: read without looking for the task.
  clearLog();
  EXPECT_EQ(0u, info().on);
  // The log was cleared just before, so this is the one state read made by the second info call.
  EXPECT_EQ((std::vector<uint32_t>{0}), sent(175));
  sim_.locked([&] {
    for (const auto& fib : sim_.fibLog()) EXPECT_NE(700u, fib.command);
  });

  REZ_BG_VERIFY_INFO read{};
  EXPECT_EQ(7u, RezVerifyContainerGetInfo2(handle_, &read, nullptr));
  EXPECT_EQ(7u, RezVerifyContainerGetInfo2(handle_, nullptr, &params));
  EXPECT_EQ(7u, RezVerifyContainerGetInfo(handle_, nullptr));

  // On, but the controller runs no verify task: a stop has nothing to stop.
  sim_.locked([&] { sim_.controller(0).spec().containers.verifyOn = true; });
  clearLog();
  // The switch alone is not enough: with no job, the stop answers 506 just as it does when the
  // verification is off.
  EXPECT_EQ(506u, RezVerifyContainer2(handle_, REZ_BG_VERIFY_STOP, nullptr));
  EXPECT_TRUE(sent(173).empty());

  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  EXPECT_EQ(122u, RezVerifyContainer(readOnly, 1));
  // A read-only handle may read the state but not change it.
  EXPECT_EQ(1u, RezVerifyContainerGetInfo(readOnly, &read));
  EXPECT_EQ(1u, RezCloseAdapter(readOnly));
}

}  // namespace
}  // namespace adaptertest
