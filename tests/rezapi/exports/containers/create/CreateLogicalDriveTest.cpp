// The one-command logical-drive creation: the request's header and
// segments, the checks before anything is sent, what a refusal leaves, and
// the drive the controller then holds.

#include <string.h>

#include <functional>

#include "tests/rezapi/exports/containers/create/CreationFixture.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

constexpr uint32_t kCreateLogicalDrive = 237;

class CreateLogicalDriveTest : public CreationTest {
 protected:
  void SetUp() override {
    openWithDrives();
    ctx_->generalInfo.setMinContainerSize(0x10000);
  }
  unsigned create(uint32_t code, const std::vector<REZ_STORAGE_DEVICE_SPACE>& list, uint32_t legs = 1,
                  uint32_t chunk = 0, uint32_t blockSize = 512, const uint32_t* options = nullptr,
                  uint32_t initMethod = 0, uint32_t hidden = 0, uint32_t expose = 1, const char* name = "new drive") {
    return RezCreateLogicalDrive(handle_, &id_, code, name, legs, static_cast<uint32_t>(list.size()), list.data(),
                                 chunk, options, initMethod, 2, 3, hidden, blockSize, expose);
  }
  tag_REZ_CONTAINER id_{};
};

TEST_F(CreateLogicalDriveTest, HeaderCarriesSizeLegsAndChunk) {
  const uint64_t segment = 128 * kSector;  // 128 blocks
  struct Case {
    uint32_t code, n, legs, chunk, blockSize;
    uint8_t sentCode;
    uint64_t totalBlocks;
    uint16_t legCount, chunkBlocks;
  };
  const Case cases[] = {
      {4, 4, 1, 0, 512, 4, 256, 0, 0},           // RAID 10: half the sum
      {8, 6, 2, 0, 512, 8, 512, 2, 0},           // RAID 50: the sum less one segment per leg
      {9, 4, 1, 0, 512, 9, 256, 0, 0},           // RAID 5EE: the sum less two segments
      {2, 3, 3, 64, 512, 2, 384, 3, 128},        // a chunk of 64 is 64 KB
      {7, 3, 1, 65536, 4096, 7, 32, 0, 16},      // 4096-byte blocks
      {0, 1, 1, 0, 512, 0, 128, 0, 0},           // the plain sum
      {15, 1, 1, 0, 512, 0, 128, 0, 0},          // beyond the table: sent as code 0
      {2, 3, 1, 0, 512, 2, 384, 0, 0},
  };
  for (const Case& c : cases) {
    forgetContainers();
    // Free space is counted in the drive's blocks: it starts at block 128.
    ASSERT_EQ(1u, create(c.code, spaces(c.n, segment, 128 * c.blockSize), c.legs, c.chunk, c.blockSize))
        << (&c - cases);
    const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
    EXPECT_EQ(1, r[0]);
    EXPECT_EQ(c.sentCode, r[8]) << (&c - cases);
    EXPECT_EQ(c.totalBlocks, recordU64(r.data(), 32)) << (&c - cases);
    EXPECT_EQ(c.legCount, recordU16(r.data(), 28)) << (&c - cases);
    EXPECT_EQ(c.chunkBlocks, recordU16(r.data(), 26)) << (&c - cases);
    EXPECT_EQ(c.n, recordU16(r.data(), 30));
    EXPECT_EQ(0u, recordU32(r.data(), 12));  // the lowest free number
    EXPECT_EQ(128u, recordU64(r.data(), 64 + 4));  // the first segment's start block
    EXPECT_EQ(0, memcmp(r.data() + 40, "new drive\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(2u, recordU16(r.data(), 10));  // priority 2
  }
}

TEST_F(CreateLogicalDriveTest, SegmentsNameDriveStartAndForSpannedVolumesTheirLength) {
  const std::vector<REZ_STORAGE_DEVICE_SPACE> list = {space(5, 2 * kSegment), space(6), space(7)};
  ASSERT_EQ(1u, create(1, list));
  const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint8_t* s = r.data() + 64 + 20 * i;
    EXPECT_EQ(5u + i, recordU32(s, 0));  // bus 0 and lun 0 above the target
    EXPECT_EQ(list[i].start / kSector, recordU64(s, 4));
    EXPECT_EQ(kSegment / kSector, recordU64(s, 12));
  }
  forgetContainers();
  ASSERT_EQ(1u, create(2, list));
  const std::vector<uint8_t> striped = lastSent(kCreateLogicalDrive);
  EXPECT_EQ(6u, recordU32(striped.data(), 64 + 12));  // 12-byte segments
  EXPECT_EQ(kFirstFree / kSector, recordU64(striped.data(), 64 + 12 + 4));

  // The payload is 128 bytes plus the segments: 188 for three long ones,
  // 164 for three short ones; nothing after it travels.
  for (uint8_t code : {1, 2}) {
    unsigned char request[2048];
    memset(request, 0xEE, sizeof request);
    request[8] = code;
    setRecordU16(request, 30, 3);
    EXPECT_EQ(522u, CT_QelIoCreateLogicalDrive(ctx_, request));
    const std::vector<uint8_t> sent = lastSent(kCreateLogicalDrive);
    const size_t length = code == 1 ? 188 : 164;
    EXPECT_EQ(0xEE, sent[length - 1]) << int(code);
    EXPECT_EQ(0, sent[length]) << int(code);
  }
}

TEST_F(CreateLogicalDriveTest, CacheOptionBytes) {
  struct Case {
    uint32_t options[4];
    bool keepsReadCache, takesWriteBack;
    uint8_t readCache, writeCache, option2, option3, writeBack;
  };
  const Case cases[] = {
      {{1, 1, 0, 1}, false, false, 1, 1, 0, 0, 0},
      {{1, 2, 0, 0}, false, false, 1, 2, 0, 0, 0},
      {{0, 3, 0, 0}, false, false, 0, 1, 0, 0, 0},  // bit 0 of the write word wins
      {{1, 0, 1, 0}, false, false, 2, 0, 0, 0, 0},  // the read cache kept without the feature
      {{0, 0, 1, 0}, false, false, 0, 0, 0, 0, 0},
      {{1, 0, 1, 0}, true, false, 1, 0, 1, 0, 0},
      {{0, 0, 0, 1}, false, true, 0, 0, 0, 1, 3},
  };
  // What the controller reports is read again at the start of each call.
  SimFirmware& fw = sim_.controller(0).spec().firmware;
  sim_.controller(0).spec().identity.supplementFeatures |= 1u << 16;  // it reports its properties
  for (const Case& c : cases) {
    forgetContainers();
    for (auto& w : fw.supplementWords) {
      if (w.first == 144) w.second = c.takesWriteBack ? w.second | (1u << 15) : w.second & ~(1u << 15);
    }
    uint8_t& validByte = fw.settings.properties[4 + 24 / 8];
    validByte = c.keepsReadCache ? validByte | 1 : validByte & ~1;
    ctx_->generalInfo.setCacheFeatures(0);
    ASSERT_EQ(1u, RezCreateLogicalDrive(handle_, &id_, 7, "c", 1, 3, spaces(3).data(), 0, c.options, 0, 0, 3, 0, 512,
                                        0));
    const std::vector<uint8_t> r = lastSent(kCreateLogicalDrive);
    EXPECT_EQ(c.readCache, r[2]) << (&c - cases);
    EXPECT_EQ(c.writeCache, r[3]) << (&c - cases);
    EXPECT_EQ(c.option2, r[56]) << (&c - cases);
    EXPECT_EQ(c.option3, r[57]) << (&c - cases);
    EXPECT_EQ(c.writeBack, r[58]) << (&c - cases);
  }
}

TEST_F(CreateLogicalDriveTest, ChecksRunInOrderAndSendNothing) {
  const uint64_t mb = 1 << 20;
  struct Case {
    uint32_t code;
    std::vector<REZ_STORAGE_DEVICE_SPACE> list;
    unsigned status;
  };
  std::vector<REZ_STORAGE_DEVICE_SPACE> crowded;  // eleven stretches of one drive
  for (uint64_t i = 0; i < 11; ++i) crowded.push_back(space(0, kFirstFree + i * kSegment));
  std::vector<REZ_STORAGE_DEVICE_SPACE> tooMany = spaces(ctx_->generalInfo.maxContainerLimit() + 1, 1 << 16);
  const Case cases[] = {
      {7, spaces(2), 90},
      {8, spaces(5), 90},
      {7, tooMany, 24},
      {7, crowded, 581},
      {7, {space(0, kFirstFree, 128 * 1024)}, 146},
      {7, {space(0, kFirstFree + 512), space(1), space(2)}, 147},
      {7, {space(0, 0x400000000ull), space(1), space(2)}, 149},  // past the drive's end
      {7, {space(0), space(0, kFirstFree + mb), space(2)}, 150},
  };
  ctx_->generalInfo.setMinContainerSize(0xA00000);
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(c.status, create(c.code, c.list)) << (&c - cases);
    EXPECT_EQ(0u, sentCount(kCreateLogicalDrive)) << (&c - cases);
  }
  // At the payload's limit a spanned volume passes the size check.
  ctx_->generalInfo.setMaxContainerLimit(128);
  EXPECT_NE(24u, create(1, spaces(92, 1 << 16)));
  EXPECT_EQ(24u, create(1, spaces(93, 1 << 16)));
  // Space a drive already gives to a container.
  ASSERT_EQ(1u, create(7, spaces(3)));
  sim_.clearFibLog();
  EXPECT_EQ(148u, create(7, {space(0), space(3), space(4)}));
  EXPECT_EQ(0u, sentCount(kCreateLogicalDrive));
  // The partition table would overflow.
  const uint32_t limit = sim_.controller(0).spec().firmware.containerLimit;
  setup(0).tableSize = limit - 2;
  EXPECT_EQ(89u, create(7, spaces(3)));
  setup(0).tableSize = 64;
  EXPECT_EQ(0u, sentCount(kCreateLogicalDrive));
}

TEST_F(CreateLogicalDriveTest, CallerValuesTheRequestCannotCarry) {
  const std::vector<REZ_STORAGE_DEVICE_SPACE> list = spaces(8);
  const uint32_t none[4] = {};
  EXPECT_EQ(7u, RezCreateLogicalDrive(handle_, &id_, 7, "x", 1, 3, nullptr, 0, none, 0, 0, 0, 0, 512, 0));
  EXPECT_EQ(7u, RezCreateLogicalDrive(handle_, nullptr, 7, "x", 1, 3, list.data(), 0, none, 0, 0, 0, 0, 512, 0));
  EXPECT_EQ(7u, create(7, spaces(3), 1, 0, 0));      // block size 0
  EXPECT_EQ(7u, create(7, spaces(3), 1, 0, 1024));   // neither 512 nor 4096
  EXPECT_EQ(7u, create(12, list, 0));                // RAID 60 without legs
  EXPECT_EQ(7u, create(7, spaces(3), 1, 0, 512, none, 16));  // initialisation method 16
  EXPECT_EQ(26u, create(7, spaces(3), 1, 49152));    // no power-of-two multiple of the minimum
  EXPECT_EQ(0u, sentCount(kCreateLogicalDrive));
  EXPECT_TRUE(setup(0).containers.empty());
}

TEST_F(CreateLogicalDriveTest, TheControllerHoldsTheNewDriveAndBuildsIt) {
  ASSERT_EQ(1u, create(7, spaces(3)));
  const SimContainer* made = modelContainer(0);
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(4u, made->type);
  EXPECT_EQ("new drive", made->name);
  EXPECT_EQ(3u, partitionsOf(0));
  EXPECT_EQ(0u, id_.container);
  EXPECT_EQ(made->uid, id_.uid);
  EXPECT_EQ(ctx_->generalInfo.serialNumber(0), id_.serialWord1);
  SimHostDisk* disk = sim_.hostDisks().find(0, 0);
  ASSERT_NE(nullptr, disk);
  EXPECT_TRUE(disk->attached);
  // Its build runs as a task on the container: a RAID 5 scrub.
  const auto jobs = jobsOn(0);
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ(107u, jobs[0].type);
  REZ_TASK_DESCRIPTOR tasks[4] = {};
  unsigned int count = 0;
  unsigned int number = 0;
  ASSERT_EQ(1u, RezGetTaskList(handle_, nullptr, &number, tasks, &count, sizeof tasks));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(9u, recordU32(tasks[0].bytes, TD_FUNCTION));
  EXPECT_EQ(made->uid, recordU32(tasks[0].bytes, TD_CONTAINER + 4));

  // A RAID 10: its mirrors are containers of their own below the drive.
  ASSERT_EQ(1u, create(4, {space(3), space(4), space(5), space(6)}, 1));
  ASSERT_NE(nullptr, modelContainer(1));
  EXPECT_EQ(4u, partitionsOf(1));
  EXPECT_EQ(2u, modelContainer(1)->slots.size());
  ASSERT_EQ(1u, jobsOn(1).size());
  EXPECT_EQ(103u, jobsOn(1)[0].type);
}

TEST_F(CreateLogicalDriveTest, HiddenDrivesAreNotExposed) {
  ASSERT_EQ(1u, create(7, spaces(3), 1, 0, 512, nullptr, 0, 1));
  EXPECT_EQ(4u, recordU32(lastSent(kCreateLogicalDrive).data(), 4));
  // The controller keeps a hidden drive at its container limit.
  const uint32_t limit = ctx_->generalInfo.containerNumberLimit();
  EXPECT_EQ(limit, id_.container);
  ASSERT_NE(nullptr, modelContainer(limit));
  EXPECT_EQ(modelContainer(limit)->uid, id_.uid);
  const SimHostDisk* disk = sim_.hostDisks().find(0, limit);
  EXPECT_TRUE(disk == nullptr || !disk->attached);
}

TEST_F(CreateLogicalDriveTest, OnlyTheControllersSuccessWordsCount) {
  struct Case {
    uint32_t transport, r0;
    unsigned status;
  };
  const Case cases[] = {{0, 218, 522}, {0, 219, 522}, {0, 37, 1}, {0, 374, 1}, {10004, 112, 522}};
  for (const Case& c : cases) {
    SimScript answer;
    answer.transport = c.transport;
    answer.r[0] = c.r0;
    answer.once = true;
    sim_.controller(0).engine().script(kCreateLogicalDrive, answer);
    sim_.clearFibLog();
    EXPECT_EQ(c.status, create(7, spaces(3), 1, 0, 512, nullptr, 0, 0, 1)) << (&c - cases);
    // A refused drive is neither exposed nor asked for its uid.
    if (c.status != 1) {
      EXPECT_EQ(0u, sentCount(165)) << (&c - cases);
    }
  }
}

TEST_F(CreateLogicalDriveTest, AControllerRefusalThatTheLibraryDoesNotForeseeReachesTheCaller) {
  // The library checks neither the controller's top-level logical-drive limit
  // nor its hot spares before sending: the controller's own refusal is the
  // answer, and the controller holds nothing new.
  struct Case {
    const char* what;
    std::function<void(SimControllerSpec&)> arrange;
    int drivesBefore;  // RAID 0 drives made first, on drives 3 to 6
  };
  const Case cases[] = {
      {"the lowest free number above the top-level limit",
       [](SimControllerSpec& s) {
         s.firmware.containerCountBlock.assign(46, 0);
         setRecordU16(s.firmware.containerCountBlock.data(), 0, 1);   // extended limits
         setRecordU16(s.firmware.containerCountBlock.data(), 30, 1);  // logical drives 0 and 1
       },
       2},
      {"a member that is a global hot spare", [](SimControllerSpec& s) { s.failover.global = {1}; }, 0},
  };
  const SimFirmware firmware = sim_.controller(0).spec().firmware;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forgetContainers();
    sim_.controller(0).spec().firmware = firmware;
    sim_.controller(0).spec().failover = SimFailoverSets();
    c.arrange(sim_.controller(0).spec());
    for (int i = 0; i < c.drivesBefore; ++i) {
      ASSERT_EQ(1u, create(2, {space(3 + 2 * i), space(4 + 2 * i)}));
    }
    const size_t containers = setup(0).containers.size();
    const size_t refusals = sim_.controller(0).refusals().size();
    sim_.clearFibLog();
    EXPECT_EQ(522u, create(7, spaces(3)));
    EXPECT_EQ(1u, sentCount(kCreateLogicalDrive));
    EXPECT_EQ(refusals + 1, sim_.controller(0).refusals().size());
    EXPECT_EQ(containers, setup(0).containers.size());
  }
}

TEST_F(CreateLogicalDriveTest, CommitSendsTheCommitCommand) {
  EXPECT_EQ(1u, RezCommitDriveConfiguration(handle_));
  EXPECT_EQ(1u, sentCount(152));
  SimScript refuse;
  refuse.r[0] = 219;
  refuse.once = true;
  sim_.controller(0).engine().script(152, refuse);
  EXPECT_EQ(37u, RezCommitDriveConfiguration(handle_));
}

}  // namespace
}  // namespace adaptertest
