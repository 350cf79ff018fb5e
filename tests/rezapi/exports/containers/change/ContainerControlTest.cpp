// Container number swap (with its undo), power management, force online and
// the disk-manager queries of other hosts.

#include <string.h>

#include <utility>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {

using Moves = std::vector<std::pair<uint32_t, uint32_t>>;

// The exports are called on a simulated controller and judged three ways: by the status returned,
// by the commands left in the simulator's log and by the state of its containers afterwards. A
// test opens a controller, replaces the container list in setup() and then makes its calls.
// moves() and lastOf() scan the entire log, so a test that checks what one call sent clears the
// log before it. Failures are staged by scripting an engine answer or by changing the simulator's
// state ahead of the call.
class ContainerControlTest : public ContainerTest {
 protected:
  Moves moves() const {
    Moves out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      // A move the controller refused is logged too, so the result shows the attempts in sending
      // order, not just the moves that took effect.
      if (r.command == 500 && r.ctCode == 21) out.emplace_back(r.p[0], r.p[1]);
    }
    return out;
  }
  // The container numbers of the given uids in the simulated firmware.
  std::vector<uint32_t> numbersOf(int index, std::initializer_list<uint32_t> uids) {
    std::vector<uint32_t> out;
    // The uid still finds a container after its number has changed. Results follow the order of
    // the uids asked for, and a uid that is gone adds nothing, which leaves the vector short and
    // fails the comparison.
    for (uint32_t uid : uids) {
      for (const SimContainer& c : setup(index).containers) {
        if (c.uid == uid) out.push_back(c.number);
      }
    }
    return out;
  }
  tag_REZ_CONTAINER ref(uint32_t number, uint32_t uid = 0) const { return {number, uid, serial_}; }
  const SimFibRecord* lastOf(uint32_t code) const {
    // Stays null when no such command was logged; otherwise the loop runs to the end, so the
    // latest match wins.
    const SimFibRecord* found = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) found = &r;
    }
    return found;
  }
};

TEST_F(ContainerControlTest, SwapMakesTheContainerNumberZeroThroughTheHighestFreeNumber) {
  // The older controller numbers containers 0 to 23.
  openController(1);
  setup(1).containers = {container(0, 0x100, 1), container(5, 0x500, 1)};
  sim_.clearFibLog();
  const tag_REZ_CONTAINER five = ref(5);
  EXPECT_EQ(1u, RezContainerSwapDrives(handle_, &five));
  // Container 0 is parked at 23, the top of the range and free here. That empties 0 for container
  // 5, which in turn frees 5 for the parked one.
  EXPECT_EQ((Moves{{0, 23}, {5, 0}, {23, 5}}), moves());
  EXPECT_EQ((std::vector<uint32_t>{5, 0}), numbersOf(1, {0x100, 0x500}));

  EXPECT_EQ(7u, RezContainerSwapDrives(handle_, nullptr));
  const tag_REZ_CONTAINER beyond = ref(24);
  EXPECT_EQ(11u, RezContainerSwapDrives(handle_, &beyond));
}

TEST_F(ContainerControlTest, ASwapFailingPartWayUndoesItsMoves) {
  openController(1);
  struct Case {
    const char* name;
    uint32_t failingFrom;  // the move refused by the controller (it names the container in use)
    // Includes the refused move and the undo after it. When {23, 5} is refused, {0, 5} first
    // returns container 5, because 0 must be empty before {23, 0} can bring the parked one home.
    Moves sent;
  } cases[] = {
      {"second move", 5, {{0, 23}, {5, 0}, {23, 0}}},
      {"third move", 23, {{0, 23}, {5, 0}, {23, 5}, {0, 5}, {23, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setup(1).containers = {container(0, 0x100, 1), container(5, 0x500, 1)};
    SimScript refuse;
    refuse.r[0] = 63;
    refuse.p0 = c.failingFrom;
    // One refusal only: in the third-move case the undo {23, 0} also starts from 23 and would be
    // refused as well.
    refuse.once = true;
    sim_.controller(1).engine().script(21, refuse);
    sim_.clearFibLog();
    const tag_REZ_CONTAINER five = ref(5);
    EXPECT_EQ(41u, RezContainerSwapDrives(handle_, &five));
    EXPECT_EQ(c.sent, moves());
    EXPECT_EQ((std::vector<uint32_t>{0, 5}), numbersOf(1, {0x100, 0x500}));
  }
}

TEST_F(ContainerControlTest, PowerManagementSendsTheSwitchAndTimers) {
  openController(0);
  setup(0).containers = {container(3, 0x300, 1)};
  // Bit 2 of this word gates the call: once it is cleared further down, the same kind of request
  // returns 31 and sends nothing.
  ctx_->generalInfo.setSupportedOptions3(ctx_->generalInfo.supportedOptions3() | 1u << 2);
  const tag_REZ_CONTAINER three = ref(3);
  EXPECT_EQ(1u, RezContainerSetPowerManagement(handle_, &three, 7, 10, 20, 30));
  const SimContainer& c = setup(0).containers[0];
  EXPECT_TRUE(c.pmEnabled);
  EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), (std::vector<uint32_t>{c.pmStandby, c.pmOff, c.pmVerify}));
  EXPECT_EQ(1u, RezContainerSetPowerManagement(handle_, &three, 0, 1, 2, 3));
  EXPECT_FALSE(setup(0).containers[0].pmEnabled);

  const tag_REZ_CONTAINER missing = ref(9);
  EXPECT_EQ(11u, RezContainerSetPowerManagement(handle_, &missing, 1, 0, 0, 0));
  EXPECT_EQ(7u, RezContainerSetPowerManagement(handle_, nullptr, 1, 0, 0, 0));
  ctx_->generalInfo.setSupportedOptions3(ctx_->generalInfo.supportedOptions3() & ~(1u << 2));
  // Drops the commands of the successful calls, or lastOf(246) would find one of them.
  sim_.clearFibLog();
  EXPECT_EQ(31u, RezContainerSetPowerManagement(handle_, &three, 1, 0, 0, 0));
  EXPECT_EQ(nullptr, lastOf(246));
}

TEST_F(ContainerControlTest, ForceOnlineBringsTheOfflineDriveBackWithTheListsAge) {
  openController(0);
  SimContainer offline = container(4, 0x900, 2);
  offline.offline = true;
  offline.offlineNumber = 4;
  setup(0).containers = {container(0, 0x100, 1), offline};
  sim_.clearFibLog();
  const tag_REZ_CONTAINER drive = ref(4, 0x900);
  EXPECT_EQ(1u, RezContainerForceOnline(handle_, &drive, 3, 9));
  const SimFibRecord* fib = lastOf(224);
  ASSERT_NE(nullptr, fib);
  EXPECT_EQ(512u, fib->bytes.size());
  EXPECT_EQ(480u, fib->size);
  EXPECT_EQ(1u, fib->structType);
  EXPECT_EQ((std::vector<uint32_t>{4, 0x900, 3, 9}), std::vector<uint32_t>(fib->p, fib->p + 4));
  EXPECT_EQ(recordU32(ctx_->pOfflineLogicalDevices, 0), fib->packet);
  EXPECT_FALSE(setup(0).containers[1].offline);
  // Zero as the third argument is refused even for a known drive, while the cases of the next test
  // pass zero as the fourth and still get the controller's answer.
  EXPECT_EQ(7u, RezContainerForceOnline(handle_, &drive, 0, 9));
  EXPECT_EQ(7u, RezContainerForceOnline(handle_, nullptr, 1, 0));
}

TEST_F(ContainerControlTest, ForceOnlineResults) {
  openController(0);
  SimContainer offline = container(4, 0x900, 2);
  offline.offline = true;
  setup(0).containers = {container(0, 0x100, 1), offline};
  SimContainerEngine& engine = sim_.controller(0).engine();
  auto answer = [&](uint32_t code) {
    SimScript s;
    s.r[0] = code;
    // Spent by the one call that follows, so the answer does not leak into the next case.
    s.once = true;
    engine.script(224, s);
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    tag_REZ_CONTAINER drive;
    unsigned int status;
  } cases[] = {
      {"already online", [] {}, ref(0, 0x100), 616},
      {"no such drive", [] {}, ref(4, 0x777), 11},
      {"which drive failed first", [&] { answer(391); }, ref(4, 0x900), 612},
      {"too few partitions", [&] { answer(392); }, ref(4, 0x900), 614},
      {"bad uid", [&] { answer(394); }, ref(4, 0x900), 618},
      {"no partitions", [&] { answer(396); }, ref(4, 0x900), 615},
      {"mirror half", [&] { answer(397); }, ref(4, 0x900), 617},
      {"other result", [&] { answer(288); }, ref(4, 0x900), 6},
      {"refused packet", [&] { sim_.failContainerCommand(224, 5); }, ref(4, 0x900), 37},
      {"other sub-command answered", [&] { sim_.mismatchEcho(224); }, ref(4, 0x900), 38},
      {"configuration moved on", [&] { ++engine.configAge; }, ref(4, 0x900), 613},
  };
  // No case succeeds, so the offline drive is still there for the one after it. The raised
  // configAge is not put back, so a case added at the end would start from the raised value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_EQ(c.status, RezContainerForceOnline(handle_, &c.drive, 1, 0));
  }
}

TEST_F(ContainerControlTest, DiskManagerQueriesAnswerWithoutAsking) {
  openController(0);
  const tag_REZ_CONTAINER c = ref(1);
  sim_.clearFibLog();
  // The starting values 7, 0xEE and 5 differ from what a written output would hold, so a skipped
  // output or a touched buffer shows up.
  unsigned int ft = 7;
  EXPECT_EQ(1u, RezNTCheckFTDiskOnContainer(handle_, &c, &ft));
  EXPECT_EQ(0u, ft);
  unsigned char buffer[16];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(514u, RezNTGetByContainer(handle_, &c, sizeof buffer, buffer));
  EXPECT_EQ(0xEE, buffer[0]);
  unsigned int out[4] = {5, 5, 5, 5};
  EXPECT_EQ(1u, RezNTCheckDynamicDiskOnContainer(handle_, &c, &out[0], &out[1], &out[2], &out[3]));
  EXPECT_EQ((std::vector<unsigned int>{0, 0, 0, 0}), std::vector<unsigned int>(out, out + 4));
  EXPECT_TRUE(sim_.fibLog().empty());

  unsigned int bad[4] = {5, 5, 5, 5};
  // The outputs are zeroed although the handle is rejected, so a caller that ignores status 9
  // reads zeros and not its old values.
  EXPECT_EQ(9u, RezNTCheckDynamicDiskOnContainer(reinterpret_cast<void*>(0x1234), &c, &bad[0], &bad[1], &bad[2],
                                                 &bad[3]));
  EXPECT_EQ((std::vector<unsigned int>{0, 0, 0, 0}), std::vector<unsigned int>(bad, bad + 4));
  EXPECT_EQ(7u, RezNTCheckFTDiskOnContainer(handle_, &c, nullptr));
}

}  // namespace
}  // namespace adaptertest
