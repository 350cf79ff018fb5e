// Tasks of the simulated controller's jobs: the job type and status maps,
// progress in tenths of a percent, lists that do not fit the caller's array,
// and the details of running, ended and unknown tasks.

#include <string.h>

#include "tests/rezapi/exports/EventFixture.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

namespace adaptertest {
namespace {

// Puts jobs of chosen type, status and counts into the simulated controller and checks the task
// records the library makes of them, field by field at their byte offsets. Single tasks are read
// through RezGetTaskDetails, while ended statuses are fed straight to the report converter,
// because asking for an ended job only yields a refusal. The list tests cover filtering by
// container, a buffer too small for the result and the entry count taken from a reply's size.
// Container records also carry a uid, which knowUid has to supply before the lookup.
constexpr uint32_t kListedContainer = 3;
constexpr uint32_t kListedContainerUid = 0xC0DE0003;

class TaskListTest : public EventTest {
 protected:
  uint32_t addJob(uint32_t type, uint32_t target, uint32_t status, uint64_t total, uint64_t done) {
    uint32_t id = 0;
    sim_.locked([&] {
      SimJob job;
      job.type = type;
      job.target = target;
      job.status = status;
      job.total = total;
      job.done = done;
      job.word1 = 11;
      job.word2 = 22;
      id = sim_.controller(0).jobs().add(job);
    });
    return id;
  }
};

TEST_F(TaskListTest, JobTypesAndStatusesBecomeTaskFunctionsStatesAndProgress) {
  knowUid(kListedContainer, kListedContainerUid);
  const uint32_t serial = ctx_->generalInfo.serialNumber(0);
  struct Case {
    uint32_t type, target, status;
    uint64_t total, done;
    // The tenths are done * 1000 / total rounded down, so 1 of 3 gives 333 and 2 of 8 gives 250,
    // while a total of 0 gives 0. A container of 0xFFFFFFFF means the record names none; type 104
    // gets that although its target is a container number, because its function is unknown.
    uint32_t function, state, tenths, container;
  } cases[] = {
      {3, 0x10000, 102, 3, 1, REZ_TF_SD_VERIFY, 0, 333, 0xFFFFFFFFu},   // device verify
      {400, 0, 101, 0, 0, REZ_TF_ADAPTER_VERIFY, 1, 0, 0xFFFFFFFFu},    // total 0
      {104, kListedContainer, 102, 10, 5, REZ_TF_UNKNOWN, 0, 500, 0xFFFFFFFFu},  // outside the table
      {106, kListedContainer, 102, 8, 2, 8, 0, 250, kListedContainer},              // RAID 5 rebuild
      {112, kListedContainer, 102, 4, 4, REZ_TF_CTR_COPYBACK, 0, 1000, kListedContainer},
  };
  for (const auto& c : cases) {
    const uint32_t id = addJob(c.type, c.target, c.status, c.total, c.done);
    REZ_TASK_INFO info;
    ASSERT_EQ(1u, RezGetTaskDetails(handle_, id, &info)) << c.type;
    EXPECT_EQ(id, recordU32(info.bytes, TD_TASK_ID));
    EXPECT_EQ(c.function, recordU32(info.bytes, TD_FUNCTION)) << c.type;
    EXPECT_EQ(c.state, recordU32(info.bytes, TI_STATE)) << c.type;
    EXPECT_EQ(c.tenths, recordU32(info.bytes, TI_TENTHS)) << c.type;
    EXPECT_EQ(c.container, recordU32(info.bytes, TD_CONTAINER)) << c.type;
    EXPECT_EQ(11u, recordU32(info.bytes, TI_SPECIFIC1));
    EXPECT_EQ(22u, recordU32(info.bytes, TI_SPECIFIC2));
    EXPECT_EQ(serial, recordU32(info.bytes, TI_SERIAL));
    // The uid sits four bytes after the container number and is compared only for tasks that name
    // the container.
    if (c.container == kListedContainer) { EXPECT_EQ(kListedContainerUid, recordU32(info.bytes, TD_CONTAINER + 4)); }
    const bool deviceTask = c.function == REZ_TF_SD_VERIFY;
    // Only the device verify is expected to have 0 here; the adapter verify and the unknown
    // function have 1 like the container tasks.
    EXPECT_EQ(deviceTask ? 0u : 1u, recordU32(info.bytes, TD_DEVICE)) << c.type;
  }
}

TEST_F(TaskListTest, EndedStatusesForceCompletionAndEndedJobsAreNoLongerReported) {
  struct Case {
    // The report below always says 1 of 10, which is 100 tenths. Statuses 1 and 2 override that
    // with 1000, and the others keep the computed 100.
    uint32_t status, state, tenths;
  } cases[] = {{1, 2, 1000}, {2, 2, 1000}, {4, 3, 100}, {3, 4, 100}, {5, 6, 100}, {6, 7, 100}, {0, 5, 100}};
  for (const auto& c : cases) {
    // One 48-byte report entry built by hand: type at 4, target at 8, status at 16, then the
    // 64-bit total at 24 and done at 32.
    unsigned char report[48] = {};
    setRecordU32(report, 4, 101);
    setRecordU32(report, 8, kListedContainer);
    setRecordU32(report, 16, c.status);
    setRecordU64(report, 24, 10);
    setRecordU64(report, 32, 1);
    knowUid(kListedContainer, kListedContainerUid);
    REZ_TASK_INFO info{};
    CB_JobPRToTaskInfo(ctx_, nullptr, report, &info);
    EXPECT_EQ(c.state, recordU32(info.bytes, TI_STATE)) << c.status;
    EXPECT_EQ(c.tenths, recordU32(info.bytes, TI_TENTHS)) << c.status;
  }

  const uint32_t ended = addJob(101, kListedContainer, 1, 10, 10);
  REZ_TASK_INFO info;
  // The fill pattern shows that a refused call leaves the start of the caller's record as it was.
  memset(info.bytes, 0x77, sizeof info.bytes);
  EXPECT_EQ(111u, RezGetTaskDetails(handle_, ended, &info));
  EXPECT_EQ(0x77u, info.bytes[0]);
  EXPECT_EQ(100u, RezGetTaskDetails(handle_, 0xDEAD, &info));
  EXPECT_EQ(7u, RezGetTaskDetails(handle_, ended, nullptr));
}

TEST_F(TaskListTest, ListsTellTheFullCountAndFillWhatFits) {
  knowUid(kListedContainer, kListedContainerUid);
  // The types alternate between 101 and 106, all on the listed container. The adapter job added
  // next has no container, so the filtered count is 5 and the unfiltered one 6.
  for (int i = 0; i < 5; ++i) addJob(101 + (i % 2) * 5, kListedContainer, 102, 10, static_cast<uint64_t>(i));
  addJob(400, 0, 102, 10, 1);
  const uint32_t serial = ctx_->generalInfo.serialNumber(0);

  REZ_TASK_DESCRIPTOR out[3];
  memset(out, 0, sizeof out);
  unsigned int count = 0;
  unsigned int container = kListedContainer;
  // There is room for two whole descriptors and 75 bytes, which is too little for a third, so
  // out[2] must stay zero. The 5 returned is the result code for a list that did not fit; the 5 in
  // count is the number of matching tasks.
  EXPECT_EQ(5u, RezGetTaskList(handle_, nullptr, &container, out, &count, 2 * REZ_TASK_DESCRIPTOR_SIZE + 75));
  EXPECT_EQ(5u, count);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(serial, recordU32(out[i].bytes, TD_SERIAL));
    EXPECT_EQ(kListedContainer, recordU32(out[i].bytes, TD_CONTAINER));
    EXPECT_EQ(kListedContainerUid, recordU32(out[i].bytes, TD_CONTAINER + 4));
  }
  EXPECT_EQ(0u, recordU32(out[2].bytes, TD_TASK_ID));

  // Without an array the call succeeds and only counts, so a caller can size its buffer first.
  EXPECT_EQ(1u, RezGetTaskList(handle_, nullptr, nullptr, nullptr, &count, 0));
  EXPECT_EQ(6u, count);
  REZ_STORAGE_DEVICE device{};
  // A device and a container filter exclude each other.
  EXPECT_EQ(7u, RezGetTaskList(handle_, &device, &container, nullptr, &count, 0));
}

TEST(TaskListReply, EntryCountsComeFromSizeAndStopAtWhatTheReplyHolds) {
  // The count is (size - 40) / entry rounded down: 56 gives one entry of 16 and 87 gives no entry
  // of 48. A size of 39 must give 0 instead of wrapping around, and 0xFFFF is cut to the 29 or 9
  // entries that the reply can hold.
  struct Case {
    uint16_t size;
    size_t entry;
    uint32_t count;
  } cases[] = {{39, 16, 0}, {40, 16, 0}, {56, 16, 1}, {0xFFFF, 16, 29}, {87, 48, 0}, {88, 48, 1}, {0xFFFF, 48, 9}};
  for (const auto& c : cases) {
    _FIB reply;
    memset(reply.bytes, 0, sizeof reply.bytes);
    setFibSize(&reply, c.size);
    EXPECT_EQ(c.count, AIF_ListEntryCount(&reply, c.entry)) << c.size << "/" << c.entry;
  }
}

}  // namespace
}  // namespace adaptertest
