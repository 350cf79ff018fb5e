// Preparing drives for array use: one drive gets the controller's master
// record after its tasks end or its checks pass; sets of drives are
// initialised, given back and protected in one operation, and the drives
// the controller could not handle come back at the front of the caller's
// array.

#include <set>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"
#include "rezapi/commands/devices/ScsiDevice.h"

namespace adaptertest {
namespace {

// Drives the exports against a simulated controller and judges them by four things: the status,
// the caller's array and count, the simulated slices, and the log of commands sent. The fixture
// sets the feature bits and drives before it opens the controller, then adds the partition and
// volume. A test next shapes the simulator with record states, tasks, refused slices or a scripted
// reply, and makes its calls. State carries over between the calls of one test, so scripts, modes
// and counts must be set again where a later call depends on them.
constexpr uint32_t kSetInitialise = 1u << 10, kSetProtect = 1u << 5;
constexpr size_t kSupplementOptions3 = 144;
// These are container command codes: they match ctCode in log records whose command is 500.
constexpr uint32_t kWriteMbr = 6, kReconfig = 34, kPhyDevOperation = 251;

class DriveInitialisationTest : public ContainerTest {
 protected:
  // Controller 0 with five drives (slices 0-4, targets 0-4 on bus 0), none of
  // them initialised, and volume 7 on slice 4.
  void SetUp() override {
    SimControllerSpec& spec = sim_.controller(0).spec();
    spec.identity.supplementFeatures |= kSetInitialise;
    spec.firmware.supplementWords[kSupplementOptions3] |= kSetProtect;
    spec.drives.clear();
    SimContainerSetup& s = setup(0);
    s.slices.clear();
    // Slice and target numbers are kept equal here; drive() and the target lists in the tests rely
    // on it.
    for (uint32_t n = 0; n < 5; ++n) {
      SimDrive d;
      d.bus = 0;
      d.target = n;
      d.slice = n;
      spec.drives.push_back(d);
      SimSlice slice;
      slice.slice = n;
      slice.size = 3872;
      slice.mbr = SimMbr::NoCookie;
      s.slices.push_back(slice);
    }
    s.tableSize = 8;
    openController(0);
    // The partition sits on slice 4 and is tied to volume 7, which makes that drive the one in
    // use.
    put(s, 1, partition(4, 128, 872).primary(1, 7, 1, 0).flags(1));
    s.containers = {container(7, 0x700, 1)};
  }
  // Builds the caller's view of a drive. The other words stay zero, and since targets equal
  // slices, drive(3) names slice 3.
  static REZ_STORAGE_DEVICE drive(uint32_t slice) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_TARGET] = slice;
    return d;
  }
  SimSlice& simSlice(uint32_t n) { return setup(0).slices[n]; }
  // Ties the job to the drive through the handle the simulator gives it, and returns the id by
  // which a test finds the job again.
  uint32_t addTask(uint32_t slice) {
    SimJob job;
    job.type = 2;
    job.target = sim_.controller(0).handleOf(sim_.controller(0).spec().drives[slice]);
    job.total = 100;
    return sim_.controller(0).jobs().add(job);
  }
  // Walks the whole log without stopping, so the last match wins. The result is null if the
  // command was not sent, so check it before use unless a passed assertion already implies a send.
  const SimFibRecord* lastOf(uint32_t code) const {
    const SimFibRecord* found = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) found = &r;
    }
    return found;
  }
  // The container commands sent since the log held `from` records.
  std::vector<uint32_t> codesSince(size_t from) const {
    std::vector<uint32_t> codes;
    for (size_t i = from; i < sim_.fibLog().size(); ++i) {
      if (sim_.fibLog()[i].command == 500) codes.push_back(sim_.fibLog()[i].ctCode);
    }
    return codes;
  }
  // The count goes in as the size of the set and comes back as the number of failed drives. The
  // call works on the vector's own storage, so a reordering shows up in drives.
  unsigned int initSet(std::vector<REZ_STORAGE_DEVICE>& drives, unsigned int& count, int endTasks = 1,
                       int uninitialise = 0) {
    REZ_STORAGE_DEVICE* array = drives.data();
    count = static_cast<unsigned int>(drives.size());
    return RezInitStorageDeviceSetForRez(handle_, 1, endTasks, &array, &count, 0, uninitialise);
  }
  // Reads just the first count entries, the part that holds the failed drives after a successful
  // call; count must not exceed the vector's size.
  static std::vector<uint32_t> targets(const std::vector<REZ_STORAGE_DEVICE>& drives, unsigned int count) {
    std::vector<uint32_t> out;
    for (unsigned int i = 0; i < count; ++i) out.push_back(drives[i].word[REZ_DEVICE_TARGET]);
    return out;
  }
  // A reply to CT 251 listing `failed` as the failed slices.
  void answerOperationOnce(uint32_t r0, const std::vector<uint32_t>& failed) {
    // The reply holds the number of failed slices at offset 4 and the slices from offset 8, so
    // 1032 bytes have room for (1032 - 8) / 4 = 256. For {0, 1, 2} it stores 3 at offset 4 and the
    // slices at 8, 12 and 16.
    SimScript script;
    script.r[0] = r0;
    script.data.assign(1032, 0);
    script.data[0] = 1;
    setRecordU32(script.data.data(), 4, static_cast<uint32_t>(failed.size()));
    for (size_t i = 0; i < failed.size(); ++i) setRecordU32(script.data.data(), 8 + 4 * i, failed[i]);
    // The script serves one command; later ones get the simulator's own handling again.
    script.once = true;
    sim_.controller(0).engine().script(kPhyDevOperation, script);
  }
};

TEST_F(DriveInitialisationTest, ADriveWithATaskGetsTheRecordAfterTheTaskIsEnded) {
  const uint32_t task = addTask(0);
  const REZ_STORAGE_DEVICE d = drive(0);
  const size_t from = sim_.fibLog().size();
  ASSERT_EQ(1u, RezInitStorageDeviceForRez(handle_, 1, &d, 1));
  EXPECT_EQ(4u, sim_.controller(0).jobs().find(task)->status);  // terminated
  EXPECT_EQ(SimMbr::Cookie, simSlice(0).mbr);
  EXPECT_EQ(30u, setup(0).driveOperations.recordEntries[0]);
  const SimFibRecord* written = lastOf(kWriteMbr);
  ASSERT_NE(nullptr, written);
  EXPECT_EQ((std::vector<uint32_t>{0, 0, 30}), (std::vector<uint32_t>{written->p[0], written->p[1], written->p[2]}));
  const std::vector<uint32_t> codes = codesSince(from);
  // Guards the index below, since size() - 2 would wrap around on a shorter list. Just the last
  // two commands are fixed: the record is written first, then the reconfiguration follows.
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(kWriteMbr, codes[codes.size() - 2]);
  EXPECT_EQ(kReconfig, codes.back());
}

TEST_F(DriveInitialisationTest, WithoutEndingTasksADriveMustBeFree) {
  simSlice(1).mbr = SimMbr::Cookie;
  simSlice(2).type = 3;  // carries a host partition table
  simSlice(3).mbr = SimMbr::Unreadable;
  addTask(0);
  // Rows with override 1 show what override cannot lift: a running task, unreadable sectors and a
  // logical drive. Rows with override 0 show the two refusals that it does lift, as the second
  // loop proves.
  struct Case {
    const char* name;
    uint32_t slice;
    int override;
    unsigned int status;
  } cases[] = {
      {"a task runs on it", 0, 1, REZ_STS_TASK_RUNNING},
      {"controller record, no override", 1, 0, REZ_STS_DISK_ALREADY_INITIALIZED},
      {"host partition table, no override", 2, 0, REZ_STS_DISK_ALREADY_INITIALIZED},
      {"first sectors unreadable", 3, 1, REZ_STS_DEVICE_NOT_FOUND},
      {"a logical drive on it", 4, 1, REZ_STS_DISK_HAS_ACTIVE_CONTAINERS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const REZ_STORAGE_DEVICE d = drive(c.slice);
    EXPECT_EQ(c.status, RezInitStorageDeviceForRez(handle_, c.override, &d, 0));
  }
  EXPECT_EQ(0u, sentCount(kWriteMbr));
  EXPECT_EQ(SimMbr::Cookie, simSlice(1).mbr);

  // With override the records no longer stand in the way.
  for (uint32_t slice : {1u, 2u}) {
    const REZ_STORAGE_DEVICE d = drive(slice);
    EXPECT_EQ(1u, RezInitStorageDeviceForRez(handle_, 1, &d, 0)) << slice;
  }
  EXPECT_EQ(2u, sentCount(kWriteMbr));
}

// Every caller ends the tasks, which also skips the checks: the record goes
// to an unreadable drive and to one that carries a logical drive alike.
TEST_F(DriveInitialisationTest, EndingTasksSkipsTheChecks) {
  simSlice(3).mbr = SimMbr::Unreadable;
  for (uint32_t slice : {3u, 4u}) {
    const REZ_STORAGE_DEVICE d = drive(slice);
    // Override is 0 here, so ending the tasks is enough by itself to pass the checks.
    EXPECT_EQ(1u, RezInitStorageDeviceForRez(handle_, 0, &d, 1)) << slice;
  }
  EXPECT_EQ(2u, sentCount(kWriteMbr));
  EXPECT_EQ(SimMbr::Cookie, simSlice(4).mbr);
}

TEST_F(DriveInitialisationTest, FailedDrivesOfASetComeBackAtTheFront) {
  std::vector<REZ_STORAGE_DEVICE> drives;
  for (uint32_t slice = 0; slice < 4; ++slice) drives.push_back(drive(slice));
  drives.push_back(drive(4));
  setup(0).containers.clear();  // slice 4 is free now
  setup(0).driveOperations.refused = {1, 3};
  addTask(2);
  unsigned int count = 0;
  // The call succeeds although two drives are refused; the failures show only in the count and the
  // front of the array.
  ASSERT_EQ(1u, initSet(drives, count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), targets(drives, count));
  for (uint32_t slice : {0u, 2u, 4u}) EXPECT_EQ(SimMbr::Cookie, simSlice(slice).mbr) << slice;
  EXPECT_EQ(SimMbr::NoCookie, simSlice(1).mbr);
  const SimFibRecord* sent = lastOf(kPhyDevOperation);
  ASSERT_NE(nullptr, sent);
  // The operation's data starts at byte 64 of the record: the operation code is at offset 1, with
  // 0 for initialise, and the number of drives at offset 4.
  EXPECT_EQ(0u, sent->bytes[64 + 1]);
  EXPECT_EQ(5u, recordU32(sent->bytes.data(), 64 + 4));

  // Giving the drives back sends operation 3; all succeed.
  drives = {drive(0), drive(2)};
  // Slices 1 and 3 are still refused by the simulator, so this pair avoids them.
  ASSERT_EQ(1u, initSet(drives, count, 1, 1));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(3u, lastOf(kPhyDevOperation)->bytes[64 + 1]);
  EXPECT_EQ(SimMbr::NoCookie, simSlice(2).mbr);
}

TEST_F(DriveInitialisationTest, SetArgumentsAndControllerAnswers) {
  std::vector<REZ_STORAGE_DEVICE> five = {drive(0), drive(1), drive(2), drive(3), drive(0)};
  // One more than the 256 drives a set may hold.
  std::vector<REZ_STORAGE_DEVICE> tooMany(257, drive(0));
  unsigned int count = 0;
  REZ_STORAGE_DEVICE* array = five.data();
  unsigned int zero = 0;
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezInitStorageDeviceSetForRez(handle_, 1, 1, &array, &zero, 0, 0));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, initSet(tooMany, count));
  // initSet put 257 into count, which is refused by itself; a legal size makes the next refusals
  // depend on the argument under test.
  count = 5;
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezInitStorageDeviceSetForRez(handle_, 1, 1, &array, &count, 1, 0));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezInitStorageDeviceSetForRez(handle_, 1, 1, nullptr, &count, 0, 0));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezProtectStorageDeviceSet(handle_, &array, &count, 1, 1));
  EXPECT_EQ(0u, sentCount(kPhyDevOperation));

  // A drive in use, or one on a channel of another mode, stops the set
  // before anything is sent.
  std::vector<REZ_STORAGE_DEVICE> withUsed = {drive(0), drive(4)};
  // Tasks are not ended here, so the drive checks run. The channel mode below stops the set even
  // with tasks ended.
  EXPECT_EQ(REZ_STS_DISK_HAS_ACTIVE_CONTAINERS, initSet(withUsed, count, 0));
  ctx_->channelModes[0] = 2;
  EXPECT_EQ(28u, initSet(withUsed, count));
  ctx_->channelModes[0] = 1;
  EXPECT_EQ(0u, sentCount(kPhyDevOperation));

  // Not supported by the controller: every drive counts as failed.
  answerOperationOnce(226, {});
  // The reply lists no failed slice, yet all five drives count as failed and keep their order, the
  // repeated drive 0 included.
  EXPECT_EQ(REZ_STS_GENERAL_FAILURE, initSet(five, count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 0}), targets(five, count));

  // A failed list longer than the set is refused and changes nothing.
  std::vector<REZ_STORAGE_DEVICE> two = {drive(1), drive(0)};
  answerOperationOnce(218, {0, 1, 2});
  EXPECT_EQ(REZ_STS_BUFFER_TOO_SMALL, initSet(two, count));
  EXPECT_EQ(2u, count);
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), targets(two, count));
  answerOperationOnce(5, {});
  EXPECT_EQ(37u, initSet(two, count));
  EXPECT_EQ(2u, count);

  // Without the options nothing is looked at.
  const size_t sent = sim_.fibLog().size();
  ctx_->generalInfo.setSupportedOptions2(0);
  ctx_->generalInfo.setSupportedOptions3(0);
  // This set is too large and would otherwise be a bad parameter, so the status shows that support
  // is tested before the arguments.
  EXPECT_EQ(REZ_STS_NOT_SUPPORTED, initSet(tooMany, count));
  EXPECT_EQ(REZ_STS_NOT_SUPPORTED, RezProtectStorageDeviceSet(handle_, &array, &count, 1, 1));
  EXPECT_EQ(sent, sim_.fibLog().size());
}

TEST_F(DriveInitialisationTest, ProtectionIsSetAndClearedAndRewritesOnlyOnSuccess) {
  std::vector<REZ_STORAGE_DEVICE> drives = {drive(0), drive(1), drive(2)};
  setup(0).driveOperations.refused = {2};
  REZ_STORAGE_DEVICE* array = drives.data();
  unsigned int count = 3;
  ASSERT_EQ(1u, RezProtectStorageDeviceSet(handle_, &array, &count, 0, 1));
  EXPECT_EQ((std::set<uint32_t>{0, 1}), setup(0).driveOperations.protectedSlices);
  EXPECT_EQ((std::vector<uint32_t>{2}), targets(drives, count));

  drives = {drive(0), drive(1)};
  // The vector was assigned anew and the last call left count at 1, so both the pointer and the
  // count are set again.
  array = drives.data();
  count = 2;
  ASSERT_EQ(1u, RezProtectStorageDeviceSet(handle_, &array, &count, 0, 0));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(2u, lastOf(kPhyDevOperation)->bytes[64 + 1]);
  EXPECT_TRUE(setup(0).driveOperations.protectedSlices.empty());

  drives = {drive(1), drive(0)};
  array = drives.data();
  count = 2;
  answerOperationOnce(226, {});
  EXPECT_EQ(REZ_STS_GENERAL_FAILURE, RezProtectStorageDeviceSet(handle_, &array, &count, 0, 1));
  EXPECT_EQ(2u, count);
  // The drives went in as 1, 0 rather than in slice order, so a rewritten array would be noticed.
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), targets(drives, count));
}

}  // namespace
}  // namespace adaptertest
