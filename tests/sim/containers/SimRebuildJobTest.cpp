// A rebuild onto a spare as a job that runs with the clock, on the rich
// controller out of its instant mode, driven with raw requests below the
// library: the member stands on the spare rebuilding until the job ends;
// a rebuild whose target (marked dead, pulled or taken down) or whose last
// source goes while it runs ends with errors and leaves its member dead; a
// container missing a member is not reshaped.

#include <functional>
#include <string>
#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/containers/SimRebuild.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimMemberStates.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace rebuildjob {

using L = SimRichLayout;

constexpr uint32_t kAssign = 41, kSetDead = 72;
constexpr uint32_t kSpareDone = 82, kMarkedDead = 190;
constexpr uint32_t kDedicated = 2;
constexpr uint32_t kMirrorRebuildJob = 110;
constexpr uint32_t kMorph = 252, kMorphStarted = 253, kMorphNotValid = 256;
constexpr uint32_t kFirmwareRaid5 = 4, kMorphAddMembers = 2;
constexpr uint32_t kRunning = 102, kDone = 1, kDoneWithErrors = 2;
constexpr size_t kDeadKeyAt = 88;
constexpr uint32_t kSpare = L::kSleepingDrive;

SimScenario timedRebuilds() {
  SimScenario s = simRichScenario(SimRichProfile::Classic);
  s.controllers.at(0).containers.instantRebuild = false;
  s.controllers.at(0).failover.dedicated.clear();
  return s;
}

class SimRebuildJobTest : public SimTest {
 protected:
  SimRebuildJobTest() : SimTest(timedRebuilds()) {}
  void SetUp() override { openChannel(true); }

  SimController& controller() { return sim_.controller(0); }
  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0) {
    return RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, code, w0, w1, w2, {});
  }
  uint32_t failMember(uint32_t container, uint32_t slice) {
    for (const SimPartition& p : controller().spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == container && p.slice() == slice) {
        return send(kSetDead, container, recordU16(p.bytes.data(), kDeadKeyAt));
      }
    }
    ADD_FAILURE() << "no member of container " << container << " on slice " << slice;
    return 0;
  }
  uint32_t takeDown(uint32_t drive) {
    constexpr uint32_t kTargetControl = 80, kTakeDown = 6;
    unsigned char payload[8] = {};
    setRecordU32(payload, 0, kTakeDown);
    return SCSI_sendfib(&ctx_, controller().handleOf(controller().spec().drives.at(drive)), kTargetControl, payload,
                        sizeof payload, 0);
  }
  // "slice", with " rebuilding" or " dead", in table order.
  std::vector<std::string> membersOf(uint32_t container) { return simMemberStates(controller().spec(), container); }
  // The statuses of the mirror's rebuild jobs, oldest first.
  std::vector<uint32_t> rebuildStatuses() {
    std::vector<uint32_t> statuses;
    for (const SimJob& job : controller().jobs().all()) {
      if (job.type == kMirrorRebuildJob && job.target == L::kRaid1) statuses.push_back(job.status);
    }
    return statuses;
  }
  void runJobsToTheirEnd() {
    sim_.locked([&] {
      controller().jobs().advance(0, controller().aif());
      controller().jobs().advance(uint64_t{1} << 40, controller().aif());
    });
  }
};

// The mirror (slices 1 and 2) loses its member on slice 2 and rebuilds onto
// its dedicated spare; then one thing happens while the rebuild runs.
TEST_F(SimRebuildJobTest, ARebuildRunsUntilItsJobEndsAndEndsWithErrorsWhenItsTargetOrSourceGoes) {
  struct Row {
    const char* what;
    std::function<void()> meanwhile;
    std::vector<std::string> members;
    uint32_t status;
  };
  const Row rows[] = {
      {"nothing", [] {}, {"1", "5"}, kDone},
      {"the target is marked dead", [&] { ASSERT_EQ(failMember(L::kRaid1, kSpare), kMarkedDead); }, {"1", "5 dead"},
       kDoneWithErrors},
      {"the target is pulled",
       [&] { ASSERT_TRUE(sim_.removeDrive(0, L::busOf(kSpare), L::targetOf(kSpare))); }, {"1", "5 dead"},
       kDoneWithErrors},
      {"the target is taken down", [&] { ASSERT_EQ(REZ_STS_SUCCESS, takeDown(kSpare)); }, {"1", "5 dead"},
       kDoneWithErrors},
      {"the last source is marked dead", [&] { ASSERT_EQ(failMember(L::kRaid1, 1), kMarkedDead); },
       {"1 dead", "5 dead"}, kDoneWithErrors},
  };
  const SimControllerSpec original = controller().spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    controller().spec() = original;
    controller().jobs().all().clear();
    ASSERT_EQ(send(kAssign, L::uidOf(L::kRaid1), kSpare, kDedicated), kSpareDone);
    ASSERT_EQ(failMember(L::kRaid1, 2), kMarkedDead);
    EXPECT_EQ(membersOf(L::kRaid1), (std::vector<std::string>{"1", "5 rebuilding"}));
    EXPECT_EQ(rebuildStatuses(), (std::vector<uint32_t>{kRunning}));
    EXPECT_TRUE(controller().spec().failover.dedicated[L::uidOf(L::kRaid1)].empty()) << "the spare is a member";

    row.meanwhile();
    runJobsToTheirEnd();
    EXPECT_EQ(membersOf(L::kRaid1), row.members);
    EXPECT_EQ(rebuildStatuses(), (std::vector<uint32_t>{row.status}));
    sim_.returnDrive(0, L::busOf(kSpare), L::targetOf(kSpare));
  }
}

// The mirror is reshaped to a RAID 5 over slices 1, 2 and 0 only while it
// holds both its members whole.
TEST_F(SimRebuildJobTest, AContainerMissingAMemberIsNotReshaped) {
  struct Row {
    const char* what;
    bool withSpare;
    bool fail;
    uint32_t answer;
    const char* refusal;
  };
  const Row rows[] = {
      {"whole", false, false, kMorphStarted, ""},
      {"a member dead", false, true, kMorphNotValid, "morph of container 1: its member on slice 2 is dead"},
      {"a member being rebuilt", true, true, kMorphNotValid,
       "morph of container 1: its member on slice 5 is being rebuilt"},
  };
  const SimControllerSpec original = controller().spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    controller().spec() = original;
    controller().jobs().all().clear();
    if (row.withSpare) {
      ASSERT_EQ(send(kAssign, L::uidOf(L::kRaid1), kSpare, kDedicated), kSpareDone);
    }
    if (row.fail) {
      ASSERT_EQ(failMember(L::kRaid1, 2), kMarkedDead);
    }
    const std::vector<std::string> members = membersOf(L::kRaid1);
    std::vector<uint8_t> morph(156, 0);
    setRecordU32(morph.data(), 0, L::kRaid1);
    setRecordU32(morph.data(), 4, kFirmwareRaid5);
    setRecordU32(morph.data(), 8, 1);
    setRecordU32(morph.data(), 24, kMorphAddMembers);
    morph[28] = 0;
    EXPECT_EQ(RawContainerCommand::sendWords(sim_, ctx_.pCommContext->fd, kMorph, 0, 0, 0, morph), row.answer);
    if (row.answer != kMorphStarted) {
      EXPECT_EQ(controller().refusals().back(), row.refusal);
      EXPECT_EQ(membersOf(L::kRaid1), members);
    }
  }
}

}  // namespace rebuildjob
}  // namespace transporttest
