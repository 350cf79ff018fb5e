// The whole life of a logical drive on the simulated controller, as a
// management program lives it: created, watched while it builds, renamed,
// migrated to another level, snapshotted, deleted.

#include <string.h>

#include <string>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/exports/containers/change/RezSnapshot.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

constexpr uint32_t kRaid5 = 4, kVolume = 3, kRaid6 = 45;
constexpr uint64_t kFirstFree = 128 * 512;
constexpr uint64_t kStretch = 64ull << 20;

class ContainerRoadTest : public AdapterTest {
 protected:
  ContainerRoadTest() : AdapterTest(SimScenario::arrayDrives()) {}
  void TearDown() override {
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }

  static REZ_STORAGE_DEVICE drive(uint32_t target) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_TARGET] = target;
    return d;
  }
  static REZ_STORAGE_DEVICE_SPACE space(uint32_t target, uint64_t start = kFirstFree) {
    REZ_STORAGE_DEVICE_SPACE s{};
    s.device = drive(target);
    s.start = start;
    s.size = kStretch;
    return s;
  }
  // The first event of this kind about the container, polled as it comes.
  bool eventSeen(uint32_t type, uint32_t container) {
    tag_REZ_EVENT event;
    return eventPolled(handle_, type, event, container);
  }
  // The tasks running on a container, by function.
  std::vector<uint32_t> taskFunctions(uint32_t container, uint32_t* firstId = nullptr) {
    REZ_TASK_DESCRIPTOR tasks[8] = {};
    unsigned count = 0;
    unsigned number = container;
    if (RezGetTaskList(handle_, nullptr, &number, tasks, &count, sizeof tasks) != 1) return {};
    std::vector<uint32_t> functions;
    for (unsigned i = 0; i < count; ++i) functions.push_back(recordU32(tasks[i].bytes, TD_FUNCTION));
    if (firstId != nullptr && count != 0) *firstId = recordU32(tasks[0].bytes, TD_TASK_ID);
    return functions;
  }
  // Waits on the controller's clock until the container runs no task.
  bool tasksEnd(uint32_t container) {
    for (int i = 0; i < 100; ++i) {
      if (taskFunctions(container).empty()) return true;
      clock_.sleepMs(100);
    }
    return false;
  }
  // A management program reads the controller's configuration afresh after
  // each change it makes, before it looks at or acts on its containers.
  void refresh() { EXPECT_EQ(1u, RezStartGetConfig(handle_)); }
  std::vector<unsigned char> info(const tag_REZ_CONTAINER& id) {
    refresh();
    std::vector<unsigned char> record(CI_FULL_SIZE, 0);
    EXPECT_EQ(1u, RezGetContainerInfo2(handle_, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data()),
                                       static_cast<unsigned>(record.size())));
    return record;
  }
  std::vector<uint32_t> listed() {
    refresh();
    std::vector<uint32_t> numbers;
    std::vector<unsigned char> record(CI_FULL_SIZE, 0);
    auto* r = reinterpret_cast<REZ_CONTAINER_INFO_EXTND*>(record.data());
    unsigned status = RezGetContainerInfo2(handle_, 1, nullptr, r, static_cast<unsigned>(record.size()));
    while (status == 1 && numbers.size() < 64) {
      const tag_REZ_CONTAINER id{recordU32(record.data(), 0), recordU32(record.data(), 4),
                                 recordU32(record.data(), 8)};
      numbers.push_back(id.container);
      status = RezGetContainerInfo2(handle_, 1, &id, r, static_cast<unsigned>(record.size()));
    }
    return numbers;
  }

  void* handle_ = nullptr;
};

TEST_F(ContainerRoadTest, CreateWatchRenameMigrateSnapshotAndDelete) {
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_WRITE, &handle_));
  tag_REZ_EVENT none;
  RezPollForEvent(handle_, sizeof none.bytes, &none);  // the first poll registers for events
  EXPECT_TRUE(listed().empty());

  // A RAID 5 of three drives; the controller announces it and scrubs it.
  const REZ_STORAGE_DEVICE_SPACE members[3] = {space(0), space(1), space(2)};
  tag_REZ_CONTAINER array{};
  ASSERT_EQ(1u, RezCreatePrimaryContainer(handle_, &array, kRaid5, "road", 3, members, 0, nullptr, 512, 0, 1));
  EXPECT_TRUE(eventSeen(REZ_EM_CONTAINER_ADD, array.container));
  EXPECT_EQ(std::vector<uint32_t>{REZ_TF_CTR_R5SCRUB}, taskFunctions(array.container));
  EXPECT_EQ(std::vector<uint32_t>{array.container}, listed());
  ASSERT_TRUE(tasksEnd(array.container));

  char name[CONTAINER_NAME_SIZE] = "renamed";
  ASSERT_EQ(1u, RezContainer(handle_, &array, REZ_CO_SET_LABEL, name));
  EXPECT_TRUE(eventSeen(REZ_EM_CONTAINER_CHANGE, array.container));  // the controller announces the new label
  EXPECT_STREQ("renamed", reinterpret_cast<const char*>(info(array).data() + CI_NAME));

  // RAID 6 over the three drives and a fourth, watched until it ends.
  REZ_STORAGE_DEVICE four[4] = {drive(0), drive(1), drive(2), drive(3)};
  refresh();
  ASSERT_EQ(1u, RezMorphContainer(handle_, &array, kRaid6, 4, four, 0, 0, 0, 512));
  uint32_t morph = 0;
  EXPECT_EQ(std::vector<uint32_t>{REZ_TF_CTR_MORPH}, taskFunctions(array.container, &morph));
  REZ_TASK_INFO progress{};
  ASSERT_EQ(1u, RezGetTaskDetails(handle_, morph, &progress));
  ASSERT_TRUE(tasksEnd(array.container));
  EXPECT_TRUE(eventSeen(REZ_EM_CONTAINER_CHANGE, array.container));  // and the new shape
  EXPECT_EQ(kRaid6, recordU32(info(array).data(), CI_TYPE));

  // A snapshot of the array into a volume, then removed: the volume is back.
  const REZ_STORAGE_DEVICE_SPACE target[1] = {space(3, kFirstFree + 4 * kStretch)};
  tag_REZ_CONTAINER volume{};
  ASSERT_EQ(1u, RezCreatePrimaryContainer(handle_, &volume, kVolume, "target", 1, target, 0, nullptr, 512, 0, 1));
  refresh();
  ASSERT_EQ(1u, RezSnapshot(handle_, REZ_SO_CREATE, &array, &volume, nullptr, 0));
  const SimContainer* snapshot = sim_.controller(0).containers().container(volume.container);
  ASSERT_NE(nullptr, snapshot);
  EXPECT_EQ(6u, snapshot->type);  // the controller's read-only snapshot
  ASSERT_EQ(1u, RezSnapshot(handle_, REZ_SO_REMOVE, &volume, nullptr, nullptr, 0));
  EXPECT_EQ(kVolume, recordU32(info(volume).data(), CI_TYPE));

  // Deleted: the list is empty again and the host has no disk left.
  refresh();
  ASSERT_EQ(1u, RezContainer(handle_, &volume, REZ_CO_DELETE_UNCONDITIONAL, nullptr));
  refresh();
  ASSERT_EQ(1u, RezContainer(handle_, &array, REZ_CO_DELETE_UNCONDITIONAL, nullptr));
  EXPECT_TRUE(eventSeen(REZ_EM_CONTAINER_DELETE, array.container));
  EXPECT_TRUE(listed().empty());
  for (uint32_t n : {array.container, volume.container}) {
    const SimHostDisk* disk = sim_.hostDisks().find(0, n);
    EXPECT_TRUE(disk == nullptr || disk->deleted) << n;
  }
  EXPECT_EQ(1u, RezCloseAdapter(handle_));
  handle_ = nullptr;
}

}  // namespace
}  // namespace adaptertest
