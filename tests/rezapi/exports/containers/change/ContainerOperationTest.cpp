// The container operation dispatcher: its codes, their checks and commands,
// the host's view around renumbering, and the events it sends.

#include <string.h>

#include <algorithm>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/containers/info/RezGetContainerUsage.h"
#include "sim/containers/SimJobs.h"

namespace adaptertest {
namespace {

class DispatcherTest : public ContainerOperationTest {
 protected:
  unsigned run(uint32_t number, REZ_CONTAINER_OPERATION op, void* argument = nullptr) {
    const tag_REZ_CONTAINER c = id(number);
    return RezContainer(handle_, &c, op, argument);
  }
};

TEST_F(DispatcherTest, RefusedCodesSendNothing) {
  operationLayout();
  struct Case {
    unsigned op;
    unsigned status;
  };
  // Unknown and reserved codes, and the codes whose argument is missing.
  const Case cases[] = {{31, 92},  {0xFFFFFFFFu, 92}, {24, 92}, {17, 66}, {27, 66}, {28, 66}, {4, 7},  {14, 7},
                        {15, 7},   {19, 7},           {20, 7},  {22, 7},  {30, 7}};
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(c.status, run(0, static_cast<REZ_CONTAINER_OPERATION>(c.op))) << c.op;
    EXPECT_TRUE(sentCodes().empty()) << c.op;
  }
  // Codes 15 and 16 answer 66 only once their checks pass.
  uint32_t other = 3;
  EXPECT_EQ(66u, run(0, REZ_CO_RESERVED15, &other));
  EXPECT_EQ(66u, run(0, REZ_CO_RESERVED16));
  EXPECT_EQ(11u, run(9, REZ_CO_RESERVED16));
  EXPECT_EQ(7u, RezContainer(handle_, nullptr, REZ_CO_LOCK, nullptr));
}

TEST_F(DispatcherTest, StateFlagsNameAndDelayReachTheController) {
  operationLayout();
  SimContainer& c = *simContainer(0);
  EXPECT_EQ(1u, run(0, REZ_CO_LOCK));
  EXPECT_TRUE(c.locked);
  EXPECT_EQ(42u, run(0, REZ_CO_READ_ONLY));  // a locked container keeps its state
  EXPECT_EQ(1u, run(0, REZ_CO_UNLOCK));
  EXPECT_FALSE(c.locked);
  EXPECT_EQ(1u, run(0, REZ_CO_READ_ONLY));
  EXPECT_TRUE(c.readOnly);
  EXPECT_EQ(1u, run(0, REZ_CO_READ_WRITE));
  EXPECT_FALSE(c.readOnly);
  // A refused change still gives the host its disk back.
  answerOnce(51, 0);
  EXPECT_EQ(104u, run(0, REZ_CO_READ_ONLY));
  EXPECT_FALSE(c.readOnly);
  ASSERT_NE(nullptr, hostDisk(0));
  EXPECT_TRUE(hostDisk(0)->attached);

  c.userFlags = 0x8000;
  uint16_t bits = 0x0001;
  EXPECT_EQ(1u, run(0, REZ_CO_SET_USER_FLAGS, &bits));
  EXPECT_EQ(0x8001, c.userFlags);
  bits = 0x8000;
  EXPECT_EQ(1u, run(0, REZ_CO_CLEAR_USER_FLAGS, &bits));
  EXPECT_EQ(0x0001, c.userFlags);

  char name[17] = "renamed-volume-0";
  EXPECT_EQ(1u, run(0, REZ_CO_SET_LABEL, name));
  EXPECT_EQ("renamed-volume-0", c.name);

  tag_REZ_EVENT event;
  RezPollForEvent(handle_, sizeof event.bytes, &event);  // opens the poll channel
  uint32_t delay = 100;
  EXPECT_EQ(1u, run(5, REZ_CO_SET_DELAY, &delay));
  EXPECT_EQ(100u, simContainer(5)->mirrorDelay);
  sim_.clearFibLog();
  delay = 101;
  EXPECT_EQ(226u, run(5, REZ_CO_SET_DELAY, &delay));
  EXPECT_EQ((std::vector<uint32_t>{153}), sentCodes());  // the existence query only
  EXPECT_EQ(11u, run(9, REZ_CO_SET_DELAY, &delay));

  // The change went to every event client.
  ASSERT_TRUE(eventPolled(handle_, REZ_EVENT_CONTAINER_DELAY_CHANGED, event));
  EXPECT_EQ(5u, recordU32(event.bytes, REZ_EVENT_DETAILS_OFFSET));
  EXPECT_EQ(0x500u, recordU32(event.bytes, REZ_EVENT_DETAILS_OFFSET + 4));
}

TEST_F(DispatcherTest, ScrubAndCheckChooseTheCommandByLevelAndStartAJob) {
  operationLayout();
  struct Case {
    uint32_t container;
    REZ_CONTAINER_OPERATION op;
    uint32_t code;
  };
  const Case cases[] = {{5, REZ_CO_SCRUB, 61}, {10, REZ_CO_SCRUB, 67}, {5, REZ_CO_CHECK, 141}, {10, REZ_CO_CHECK, 142}};
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(1u, run(c.container, c.op)) << c.code;
    EXPECT_EQ(1u, sentCount(c.code)) << c.code;
  }
  bool scrubJob = false;
  for (const SimJob& job : sim_.controller(0).jobs().all()) scrubJob |= job.target == 5 && job.type == 105;
  EXPECT_TRUE(scrubJob);
  // Neither is sent for a container without redundancy.
  sim_.clearFibLog();
  EXPECT_EQ(180u, run(0, REZ_CO_SCRUB));
  EXPECT_EQ(0u, sentCount(61) + sentCount(67));
}

TEST_F(DispatcherTest, RestoreNeedsDeadPartitionsAndTheMapListsUsedSlots) {
  operationLayout();
  sim_.clearFibLog();
  EXPECT_EQ(405u, run(2, REZ_CO_RESTORE_CONTAINER));
  EXPECT_EQ(0u, sentCount(120));

  // A member with dead partitions: no scrub, but a restore.
  setup(0).table[2].u32(64, 1);
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(526u, run(2, REZ_CO_SCRUB));
  EXPECT_EQ(0u, sentCount(61) + sentCount(67));
  EXPECT_EQ(1u, run(2, REZ_CO_RESTORE_CONTAINER));
  EXPECT_EQ(1u, sentCount(120));
  EXPECT_EQ(0u, CT_PartitionCacheOf(ctx_)->valid.load());

  SimContainer& raid5 = *simContainer(2);
  setRecordU32(raid5.snapshotMap.data(), 0 * 16 + 4, 7);
  setRecordU32(raid5.snapshotMap.data(), 5 * 16 + 4, 9);
  setRecordU32(raid5.snapshotMap.data(), 6 * 16 + 0, 9);  // only the second word marks a slot in use
  REZ_SNAPSHOT_MAP_REQUEST request{};
  request.container = 2;
  request.slotMask = ~0ull;
  EXPECT_EQ(1u, run(0, REZ_CO_GET_SNAPSHOT_MAP, &request));  // the request names the container
  EXPECT_EQ(0x21u, request.slotMask);
}

TEST_F(DispatcherTest, ZeroingErasesTheWholeContainerAsAJob) {
  operationLayout();
  // The host looks at the container and finds its disk.
  const tag_REZ_CONTAINER three = id(3);
  uint32_t usage = 0;
  ASSERT_EQ(1u, RezGetContainerUsage(handle_, &three, &usage));
  // The controller refuses to zero: the host keeps its disk.
  ASSERT_NE(nullptr, hostDisk(3));
  const SimHostDisk before = *hostDisk(3);
  answerOnce(59, 0);
  EXPECT_EQ(106u, run(3, REZ_CO_ZERO_NO_HOST_CHECK));
  EXPECT_EQ(0u, simContainer(3)->wholeErasures);
  EXPECT_FALSE(hostDisk(3)->deleted);
  EXPECT_EQ(before.attached, hostDisk(3)->attached);

  // A container the host has open holds data: code 5 leaves it alone.
  hostDisk(3)->open = true;
  EXPECT_EQ(93u, run(3, REZ_CO_ZERO_IF_NO_DATA));
  EXPECT_EQ(0u, simContainer(3)->wholeErasures);
  hostDisk(3)->open = false;

  struct Case {
    REZ_CONTAINER_OPERATION op;
    uint32_t container;
  };
  const Case cases[] = {{REZ_CO_ZERO_IF_NO_DATA, 3}, {REZ_CO_ZERO, 0}, {REZ_CO_ZERO_ALWAYS, 2}, {REZ_CO_ZERO_NEW, 5},
                        {REZ_CO_ZERO_NO_HOST_CHECK, 10}};
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(1u, run(c.container, c.op)) << c.op;
    EXPECT_EQ(1u, simContainer(c.container)->wholeErasures) << c.op;
    EXPECT_EQ(1u, sentCount(59)) << c.op;
    const auto& jobs = sim_.controller(0).jobs().all();
    EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), [&](const SimJob& j) {
      return j.type == 101 && j.target == c.container;
    })) << c.op;
  }
  // The zeroing runs on: the container is not zeroed twice at once. The
  // last one started is asked, as the simulator's jobs move on with the
  // (scaled) clock from their first look and an earlier one may be done.
  EXPECT_EQ(145u, run(10, REZ_CO_ZERO_NO_HOST_CHECK));
  EXPECT_EQ(11u, run(9, REZ_CO_ZERO));
}

TEST_F(DispatcherTest, PromotionNeedsAHiddenNumber) {
  operationLayout();
  const uint32_t top = ctx_->generalInfo.maxContainerNumber();
  ctx_->generalInfo.setContainerNumberLimit(top + 1);
  sim_.clearFibLog();
  EXPECT_EQ(388u, run(0, REZ_CO_PROMOTE));
  EXPECT_EQ(0u, sentCount(71));
  ctx_->generalInfo.setContainerNumberLimit(top);
  EXPECT_EQ(1u, run(0, REZ_CO_PROMOTE));
  EXPECT_EQ(1u, sentCount(71));
}

TEST_F(DispatcherTest, RenumberingTakesTheHostDiskAlongAndGivesItBackOnFailure) {
  operationLayout();
  uint32_t target = 2;
  EXPECT_EQ(23u, run(3, REZ_CO_MOVE, &target));
  target = 7;
  ASSERT_EQ(1u, run(3, REZ_CO_MOVE, &target));
  ASSERT_NE(nullptr, simContainer(7));
  EXPECT_EQ(nullptr, simContainer(3));
  ASSERT_NE(nullptr, hostDisk(3));
  EXPECT_TRUE(hostDisk(3)->deleted);
  ASSERT_NE(nullptr, hostDisk(7));
  EXPECT_TRUE(hostDisk(7)->attached);

  // The controller refuses the move: the host keeps the disk.
  answerOnce(21, 62);
  target = 8;
  EXPECT_EQ(11u, run(7, REZ_CO_MOVE, &target));
  EXPECT_NE(nullptr, simContainer(7));
  EXPECT_FALSE(hostDisk(7)->deleted);
  EXPECT_TRUE(hostDisk(7)->attached);
}

}  // namespace
}  // namespace adaptertest
