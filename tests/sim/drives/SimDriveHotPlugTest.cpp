// A drive pulled from its bay and pushed back, on the rich controller, seen
// with raw requests below the library: a pulled member is marked dead and a
// redundant container rebuilds onto its spare; the drive answers nothing
// while it is out and its slice stays under its last address; a pulled
// spare stays listed but takes no rebuild; a drive pushed back answers again
// with what is still on it, and every pull and push is announced as a
// configuration change.

#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rezapi/commands/devices/ScsiDevice.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimMemberStates.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace hotplug {

using L = SimRichLayout;

constexpr uint32_t kAssign = 41, kSetDead = 72;
constexpr uint32_t kSpareDone = 82, kMarkedDead = 190;
constexpr uint32_t kDedicated = 2;
constexpr uint32_t kEventNotify = 1, kConfigChange = 3;
constexpr size_t kBody = FIB_HEADER_SIZE + 8;  // the notification body in an AIF
constexpr size_t kDeadKeyAt = 88;
constexpr uint32_t kSpare = L::kSleepingDrive;  // the RAID 5's dedicated spare
constexpr uint32_t kShared = 2;                 // a member of the RAID 5 and of the mirror

class SimDriveHotPlugTest : public SimTest {
 protected:
  SimDriveHotPlugTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}
  void SetUp() override { openChannel(true); }

  SimControllerSpec& spec() { return sim_.controller(0).spec(); }
  int fd() const { return ctx_.pCommContext->fd; }
  uint32_t send(uint32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0) {
    return RawContainerCommand::sendWords(sim_, fd(), code, w0, w1, w2, {});
  }
  bool pull(uint32_t drive) { return sim_.removeDrive(0, L::busOf(drive), L::targetOf(drive)); }
  bool pushBack(uint32_t drive) { return sim_.returnDrive(0, L::busOf(drive), L::targetOf(drive)); }
  // Marks the container's member on the slice dead, by its dead key.
  uint32_t failMember(uint32_t container, uint32_t slice) {
    for (const SimPartition& p : spec().containers.table) {
      if (p.ownerId() != 0 && p.primaryContainer() == container && p.slice() == slice) {
        return send(kSetDead, container, recordU16(p.bytes.data(), kDeadKeyAt));
      }
    }
    ADD_FAILURE() << "no member of container " << container << " on slice " << slice;
    return 0;
  }
  std::vector<std::string> membersOf(uint32_t container) { return simMemberStates(spec(), container); }
  bool isDedicatedToRaid5(uint32_t slice) {
    const std::vector<uint32_t>& set = spec().failover.dedicated[L::uidOf(L::kRaid5)];
    return std::find(set.begin(), set.end(), slice) != set.end();
  }
  bool answers(uint32_t drive) {
    SimDrive at;
    at.bus = L::busOf(drive);
    at.target = L::targetOf(drive);
    unsigned char reply[24] = {};
    return SCSI_sendfib(&ctx_, sim_.controller(0).handleOf(at), SCSI_GET_DEVICE_CAPACITY, reply, sizeof reply, 0) ==
           REZ_STS_SUCCESS;
  }
  const SimSlice& slice(uint32_t number) {
    for (const SimSlice& s : spec().containers.slices) {
      if (s.slice == number) return s;
    }
    throw std::out_of_range("no such slice");
  }
  uint32_t registerReceiver() {
    unsigned char word[4] = {};
    EXPECT_EQ(0, sim_.ioctl(fd(), REZCTL_OPEN_GET_ADAPTER_FIB, word));
    return recordU32(word, 0);
  }
  // The notification types the receiver got, in order.
  std::vector<uint32_t> notifications(uint32_t receiver) {
    std::vector<uint32_t> types;
    std::vector<unsigned char> aif(512, 0);
    unsigned char request[16] = {};
    setRecordU32(request, 0, receiver);
    setRecordU64(request, 8, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(aif.data())));
    while (sim_.ioctl(fd(), REZCTL_GET_NEXT_ADAPTER_FIB, request) == 0) {
      if (recordU32(aif.data(), FIB_HEADER_SIZE) == kEventNotify) types.push_back(recordU32(aif.data(), kBody));
    }
    return types;
  }
};

// Drive 2 carries members of the RAID 5 (which has a dedicated spare) and of
// the mirror (which has none).
TEST_F(SimDriveHotPlugTest, APulledMemberIsRebuiltOntoASpareAndComesBackWithWhatNoRebuildTook) {
  const uint32_t receiver = registerReceiver();
  ASSERT_TRUE(answers(kShared));
  ASSERT_EQ(membersOf(L::kRaid5), (std::vector<std::string>{"0", "1", "2"}));

  ASSERT_TRUE(pull(kShared));
  EXPECT_FALSE(answers(kShared));
  EXPECT_NE(sim_.pulledDrive(0, L::busOf(kShared), L::targetOf(kShared)), nullptr);
  EXPECT_TRUE(slice(kShared).vanished);
  EXPECT_EQ(slice(kShared).lastBus, L::busOf(kShared));
  EXPECT_EQ(slice(kShared).lastTarget, L::targetOf(kShared));
  EXPECT_EQ(membersOf(L::kRaid5), (std::vector<std::string>{"0", "1", "5"})) << "rebuilt onto the spare";
  EXPECT_FALSE(isDedicatedToRaid5(kSpare)) << "the spare became a member";
  EXPECT_EQ(membersOf(L::kRaid1), (std::vector<std::string>{"1", "2 dead"})) << "no spare: the member stays dead";
  EXPECT_FALSE(pull(kShared)) << "a bay is emptied once";

  ASSERT_TRUE(pushBack(kShared));
  EXPECT_TRUE(answers(kShared));
  EXPECT_FALSE(slice(kShared).vanished);
  EXPECT_EQ(sim_.pulledDrive(0, L::busOf(kShared), L::targetOf(kShared)), nullptr);
  EXPECT_EQ(membersOf(L::kRaid5), (std::vector<std::string>{"0", "1", "5"}));
  EXPECT_EQ(membersOf(L::kRaid1), (std::vector<std::string>{"1", "2 dead"})) << "a stale member is no member again";
  EXPECT_FALSE(pushBack(kShared)) << "nothing is out of the bay";

  const std::vector<uint32_t> types = notifications(receiver);
  EXPECT_EQ(std::count(types.begin(), types.end(), kConfigChange), 2) << "one for the pull, one for the push";
}

// A pulled spare stays in its set, as the controller keeps a spare whose
// drive may come back, but no rebuild lands on it until it is back.
TEST_F(SimDriveHotPlugTest, APulledSpareStaysListedAndTakesARebuildOnlyOnceItIsBack) {
  struct Row {
    const char* what;
    bool back;
    std::vector<std::string> mirrorAfterFailure;
  };
  const Row rows[] = {
      {"still out", false, {"1", "2 dead"}},
      {"pushed back", true, {"1", "5"}},
  };
  const SimControllerSpec original = spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    spec() = original;
    spec().failover.dedicated.clear();
    ASSERT_EQ(send(kAssign, L::uidOf(L::kRaid1), kSpare, kDedicated), kSpareDone);
    ASSERT_TRUE(pull(kSpare));
    EXPECT_EQ(spec().failover.dedicated[L::uidOf(L::kRaid1)], (std::vector<uint32_t>{kSpare})) << "still listed";
    if (row.back) {
      ASSERT_TRUE(pushBack(kSpare));
    }

    ASSERT_EQ(failMember(L::kRaid1, 2), kMarkedDead);
    EXPECT_EQ(membersOf(L::kRaid1), row.mirrorAfterFailure);
    if (!row.back) {
      ASSERT_TRUE(pushBack(kSpare));
    }
  }
}

}  // namespace hotplug
}  // namespace transporttest
