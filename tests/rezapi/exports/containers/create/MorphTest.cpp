// Migration of logical drives: the morph request and its answers, the
// mirror <-> volume cases, growing a volume set and adding a level.

#include <algorithm>

#include "tests/rezapi/exports/ContainerOperationFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/containers/create/RezMorphContainer.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

namespace adaptertest {
namespace {

// Runs the migration, grow and add-level calls against a simulated controller, then checks the
// bytes sent, the status returned and the container model afterwards. Most migrations go through
// morph(); whether they leave as command 109 or 252 depends on one option bit that
// useSixtyFourBitSizes() sets. Where an answer is scripted with answerOnce(), only the library's
// reading of it is tested; elsewhere the simulated controller judges the request itself. The
// command log and the model are shared by the steps of a test, so the log is cleared before
// commands are counted, and the library's cache is dropped after direct edits to the model.
constexpr uint32_t kMorph32 = 109, kMorph64 = 252;
constexpr uint32_t kSixtyFourBitSizes = 1u << 4;
// Type codes as the caller passes them. The model stores the controller's own codes, which differ:
// volume 3 becomes 1, mirror 1 becomes 2 and RAID 6 45 becomes 18, while RAID 5 is 4 in both.
constexpr unsigned kRaid1 = 1, kVolume = 3, kRaid5 = 4, kRaid6 = 45;

// The operation layout with a fourth drive on slice 3, all drives on bus 0, the RAID 5 container
// 2 on slices 0-2 (2000-2999, 2,000 blocks) and a large slice 3.
class MorphTest : public ContainerOperationTest {
 protected:
  // Changes the drives in the spec before operationLayout() and the partition table after it, then
  // drops the cache so that the library does not go on with tables read before the edits.
  void SetUp() override {
    // All four drives on bus 0, which runs in the mode a morph takes.
    std::vector<SimDrive>& drives = sim_.controller(0).spec().drives;
    drives.at(2).bus = 0;
    SimDrive fourth;
    fourth.bus = 0;
    fourth.target = 3;
    fourth.slice = 3;
    drives.push_back(fourth);
    operationLayout();
    SimContainerSetup& s = setup(0);
    // Entries 2 to 4 become the three members, 1000 blocks each. RAID 5 gives one member's worth
    // to parity, so the container holds 2 * 1000 = 2000 blocks, the figure set on the model below.
    for (uint16_t m = 0; m < 3; ++m) put(s, 2u + m, partition(m, 2000, 1000).primary(4, 2, 3, m).flags(1));
    s.table[5] = SimPartition{};
    s.slices[3].mbr = SimMbr::Cookie;
    s.slices[3].size = 0x20000;
    simContainer(2)->blocks = 2000;
    // Chunk sizes from 16 KiB to 1 MiB are accepted. The cases rely on this: 0x10000 lies inside
    // the range and 0x3000, 12 KiB, below it.
    ctx_->generalInfo.setU32(GI_MIN_STRIPE, 0x4000);
    ctx_->generalInfo.setU32(GI_MAX_STRIPE, 0x100000);
    CT_InvalidateCache(ctx_);
  }
  REZ_STORAGE_DEVICE drive(uint32_t slice) { return deviceOnSlice(slice); }
  std::vector<REZ_STORAGE_DEVICE> drives(std::vector<uint32_t> slices) {
    std::vector<REZ_STORAGE_DEVICE> out;
    for (uint32_t slice : slices) out.push_back(drive(slice));
    return out;
  }
  // Takes the devices by value, so a reordering by the library stays invisible to the case; the
  // mirror test calls RezMorphContainer directly to see it. An empty list goes as a null pointer
  // with count 0.
  unsigned morph(uint32_t number, unsigned type, std::vector<REZ_STORAGE_DEVICE> devices, unsigned chunk = 0,
                 uint64_t size = 0, int add = 0) {
    const tag_REZ_CONTAINER c = id(number);
    return RezMorphContainer(handle_, &c, type, static_cast<unsigned>(devices.size()),
                             devices.empty() ? nullptr : devices.data(), chunk, size, add, 512);
  }
  // Searches from the newest entry back, so an earlier command of the same code is not picked up.
  // The result is empty when none matches, so check its size before reading bytes.
  std::vector<uint8_t> lastSent(uint32_t code) const {
    for (auto it = sim_.fibLog().rbegin(); it != sim_.fibLog().rend(); ++it) {
      if (it->command == 500 && it->ctCode == code) return std::vector<uint8_t>(it->bytes.begin() + 64, it->bytes.end());
    }
    return {};
  }
  // Parameter word i of the last container command of a code (0 when none).
  uint32_t lastWord(uint32_t code, int i) const {
    for (auto it = sim_.fibLog().rbegin(); it != sim_.fibLog().rend(); ++it) {
      if (it->command == 500 && it->ctCode == code) return it->p[i];
    }
    // A word that was sent can be 0 too, so the callers assert sentCount() first.
    return 0;
  }
  // Counts both request forms, so a zero holds whichever one the option bit selects.
  size_t morphsSent() const { return sentCount(kMorph32) + sentCount(kMorph64); }
  // The member slices of a container in the model, by member index.
  std::vector<uint32_t> memberSlices(uint32_t number) {
    std::vector<std::pair<uint32_t, uint32_t>> members;
    for (const SimPartition& p : setup(0).table) {
      // Entries without an owner or with a zero quad at 264 are left out. The table need not be in
      // member order, hence the sort by the index in the low half of word 60.
      if (p.ownerId() != 0 && p.primaryContainer() == number && p.quad(264) != 0) {
        members.push_back({p.word(60) & 0xFFFFu, p.slice()});
      }
    }
    std::sort(members.begin(), members.end());
    std::vector<uint32_t> slices;
    for (const auto& m : members) slices.push_back(m.second);
    return slices;
  }
  void useSixtyFourBitSizes(bool on) {
    // Changes this one bit and keeps the other options as they are.
    const uint32_t options = ctx_->generalInfo.supportedOptions3();
    setOptions3(on ? options | kSixtyFourBitSizes : options & ~kSixtyFourBitSizes);
  }
};

TEST_F(MorphTest, RequestsCarryTheMemberModeSizesAndSlicesInListOrder) {
  struct Case {
    bool wide;
    std::vector<uint32_t> slices;
    int add;
    unsigned chunk;  // as the caller gives it
    uint64_t size;
    // The mode follows from the list and the add flag: 1 without devices, 4 when the list names
    // the members, 2 when it names only drives to add. The chunk goes in blocks: 64 KiB / 512 =
    // 128.
    uint32_t mode, chunkBlocks;
  };
  const Case cases[] = {
      {true, {}, 0, 64, 0, 1, 128},  // a new chunk size: 64 stands for 64 KiB
      {true, {2, 0, 1, 3}, 0, 0, 0, 4, 0},
      {true, {3}, 1, 0, 4096 * 512ull, 2, 0},
      {false, {}, 0, 0x10000, 0, 1, 128},
      {false, {1, 3, 0}, 0, 0, 3000 * 512ull, 4, 0},
      {false, {3}, 1, 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    useSixtyFourBitSizes(c.wide);
    const uint32_t code = c.wide ? kMorph64 : kMorph32;
    // The library takes answer 253 as success, so each case is judged by its request alone.
    answerOnce(code, 253);
    sim_.clearFibLog();
    ASSERT_EQ(1u, morph(2, kRaid5, drives(c.slices), c.chunk, c.size, c.add)) << c.wide << " " << c.mode;
    ASSERT_EQ(1u, sentCount(code));
    const std::vector<uint8_t> r = lastSent(code);
    // The slots take 128 bytes at the end: 28 + 128 = 156 in the wide form and 24 + 128 = 152 in
    // the narrow one.
    ASSERT_GE(r.size(), c.wide ? 156u : 152u);
    EXPECT_EQ(2u, recordU32(r.data(), 0));
    EXPECT_EQ(4u, recordU32(r.data(), 4));  // the controller's RAID 5
    EXPECT_EQ(c.slices.size(), recordU32(r.data(), 8));
    EXPECT_EQ(c.chunkBlocks, recordU32(r.data(), 12));
    // The size takes eight bytes in the wide form and four in the narrow one, which moves the mode
    // from byte 20 to byte 24 and the slots from 24 to 28.
    EXPECT_EQ(c.size / 512, c.wide ? recordU64(r.data(), 16) : recordU32(r.data(), 16));
    EXPECT_EQ(c.mode, recordU32(r.data(), c.wide ? 24 : 20));
    const size_t slots = c.wide ? 28 : 24;
    for (size_t i = 0; i < 128; ++i) {
      // One byte per slice, in the caller's order: {2, 0, 1, 3} is sent as 2, 0, 1, 3. Unused
      // slots are zero, which is also a valid slice number, so only the count at byte 8 tells them
      // apart.
      EXPECT_EQ(i < c.slices.size() ? c.slices[i] : 0u, r[slots + i]) << i;
    }
  }
}

TEST_F(MorphTest, ControllerAnswersMapToStatuses) {
  const std::pair<uint32_t, unsigned> answers[] = {{255, 324}, {256, 41},  {257, 325}, {258, 326},
                                                   {259, 327}, {260, 91},  {261, 31},  {331, 496},
                                                   {332, 497}, {389, 610}, {7, 323}};
  for (bool wide : {true, false}) {
    useSixtyFourBitSizes(wide);
    for (const auto& a : answers) {
      answerOnce(wide ? kMorph64 : kMorph32, a.first);
      // The same four drives are accepted when no answer is scripted, as the RAID 6 migration
      // below shows, so the status here comes from the answer.
      EXPECT_EQ(a.second, morph(2, kRaid6, drives({0, 1, 2, 3}))) << a.first;
    }
  }
  EXPECT_EQ(4u, simContainer(2)->type);
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), memberSlices(2));
}

TEST_F(MorphTest, RefusedRequestsSendNothing) {
  struct Case {
    const char* what;
    unsigned type;
    std::vector<uint32_t> slices;
    unsigned chunk;
    int add;
    unsigned status;
  };
  const Case cases[] = {
      {"chunk size for a volume", kVolume, {1}, 0x10000, 0, 577},
      {"chunk size for a mirror", kRaid1, {1, 2}, 0x10000, 0, 577},
      {"a chunk size the controller does not take", kRaid5, {}, 0x3000, 0, 26},
      {"RAID 5 by its other code", 8, {0, 1, 2, 3}, 0, 0, 22},
      {"RAID 5EE by its other code", 35, {0, 1, 2, 3}, 0, 0, 22},
      {"a code no morph takes", 60, {0, 1, 2, 3}, 0, 0, 22},
      {"members to add, but none listed", kRaid5, {}, 0, 1, 323},
  };
  for (const Case& c : cases) {
    sim_.clearFibLog();
    EXPECT_EQ(c.status, morph(2, c.type, drives(c.slices), c.chunk, 0, c.add)) << c.what;
    // Some of these statuses can also come from a controller answer, such as 323 for answer 7; the
    // count proves that the library refused by itself.
    EXPECT_EQ(0u, morphsSent()) << c.what;
  }
  const tag_REZ_CONTAINER locked = id(2);
  simContainer(2)->locked = true;
  CT_InvalidateCache(ctx_);
  EXPECT_EQ(42u, RezMorphContainer(handle_, &locked, kRaid6, 0, nullptr, 0, 0, 0, 512));
  EXPECT_EQ(0u, morphsSent());
}

TEST_F(MorphTest, ValuesThatDoNotFitTheirFieldsAreRefused) {
  // More devices than the record's 128 slots.
  const std::vector<REZ_STORAGE_DEVICE> many(129, drive(3));
  // Calls the request builder below the exported function, where the refusal is thrown instead of
  // returned.
  EXPECT_EQ(24u, thrown([&] { CT_GenerateMorphContainerNew64(ctx_, 2, kRaid5, 129, many.data(), 0, 0, 0, 512); }));
  // A size of 2^32 blocks has no room in the older request.
  useSixtyFourBitSizes(false);
  // The narrow size field ends at 2^32 - 1 blocks, so this is the first size that does not fit.
  EXPECT_EQ(7u, morph(2, kRaid5, {}, 0, (1ull << 32) * 512));
  EXPECT_EQ(0u, morphsSent());
  // A drive the controller places on slice 300, more than one byte holds.
  sim_.clearFibLog();
  // Command 154 supplies the drive's slice. Cut to one byte, 300 would become 44 and name a
  // different slice, so the call has to stop after this answer.
  answerOnce(154, 300);
  EXPECT_EQ(12u, morph(2, kRaid5, drives({3})));
  EXPECT_EQ(1u, sentCount(154));
  EXPECT_EQ(0u, morphsSent());
}

TEST_F(MorphTest, TheControllerRefusesShapesItCannotBuild) {
  struct Case {
    const char* what;
    unsigned type;
    std::vector<uint32_t> slices;
    uint64_t size;
    unsigned status;
  };
  // Nothing is scripted here. RAID 6 needs four different drives, and a drive listed twice leaves
  // three; 1000 blocks is less than the 2000 the container already has.
  const Case cases[] = {
      {"RAID 6 on three drives", kRaid6, {0, 1, 2}, 0, 497},
      {"a drive listed twice", kRaid6, {0, 1, 2, 2}, 0, 497},
      {"smaller than it is", kRaid5, {0, 1, 2, 3}, 1000 * 512ull, 325},
      {"more than the drives hold", kRaid5, {0, 1, 2, 3}, 20000 * 512ull, 496},
  };
  for (bool wide : {true, false}) {
    useSixtyFourBitSizes(wide);
    for (const Case& c : cases) {
      EXPECT_EQ(c.status, morph(2, c.type, drives(c.slices), 0, c.size)) << c.what;
    }
  }
  EXPECT_EQ(4u, simContainer(2)->type);
  EXPECT_EQ(2000u, simContainer(2)->blocks);
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), memberSlices(2));
  EXPECT_TRUE(sim_.controller(0).jobs().all().empty() ||
              std::none_of(sim_.controller(0).jobs().all().begin(), sim_.controller(0).jobs().all().end(),
                           [](const SimJob& j) { return j.type == 108; }));
}

TEST_F(MorphTest, Raid5BecomesRaid6OnAFourthDriveWhileTheTaskIsWatched) {
  ASSERT_EQ(1u, morph(2, kRaid6, drives({0, 1, 2, 3})));
  // The controller runs the migration as a task on the container.
  REZ_TASK_DESCRIPTOR tasks[4] = {};
  unsigned count = 0;
  unsigned number = 2;
  ASSERT_EQ(1u, RezGetTaskList(handle_, nullptr, &number, tasks, &count, sizeof tasks));
  ASSERT_EQ(1u, count);
  EXPECT_EQ(uint32_t{REZ_TF_CTR_MORPH}, recordU32(tasks[0].bytes, TD_FUNCTION));
  const uint32_t task = recordU32(tasks[0].bytes, TD_TASK_ID);
  EXPECT_EQ(4u, simContainer(2)->type);  // not before the task ends
  // The running task causes this refusal, with the status that answer 259 maps to.
  EXPECT_EQ(327u, morph(2, kRaid5, {}, 0x10000));  // one migration at a time

  REZ_TASK_INFO info{};
  ASSERT_EQ(1u, RezGetTaskDetails(handle_, task, &info));
  EXPECT_EQ(uint32_t{REZ_TS_RUNNING}, recordU32(info.bytes, TI_STATE));
  clock_.sleepMs(300);
  ASSERT_EQ(1u, RezGetTaskDetails(handle_, task, &info));
  const uint32_t tenths = recordU32(info.bytes, TI_TENTHS);
  EXPECT_GT(tenths, 0u);
  EXPECT_LT(tenths, 1000u);
  clock_.sleepMs(1000);
  const unsigned ended = RezGetTaskDetails(handle_, task, &info);
  // A finished task may already be gone, status 111, or still be listed in an ended state; both
  // are accepted.
  EXPECT_TRUE(ended == 111u || (ended == 1u && RezTaskHasEnded(recordU32(info.bytes, TI_STATE)))) << ended;

  EXPECT_EQ(18u, simContainer(2)->type);
  // The size is unchanged: four members less two for parity again leave 2 * 1000 blocks.
  EXPECT_EQ(2000u, simContainer(2)->blocks);
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), memberSlices(2));
}

TEST_F(MorphTest, MirrorsAndVolumesChangeThroughTheMirrorCommands) {
  // A mirror with one device listed is taken apart.
  sim_.clearFibLog();
  ASSERT_EQ(1u, morph(5, kVolume, drives({1})));
  EXPECT_EQ(1u, sentCount(24));
  EXPECT_EQ(1u, simContainer(5)->type);
  EXPECT_EQ(0u, morphsSent());

  // A volume made a mirror: the caller lists the volume's own drive first,
  // the mirror goes onto the second, which is copied over the first.
  std::vector<REZ_STORAGE_DEVICE> devices = drives({1, 2});
  sim_.clearFibLog();
  const tag_REZ_CONTAINER volume = id(3);
  ASSERT_EQ(1u, RezMorphContainer(handle_, &volume, kRaid1, 2, devices.data(), 0, 0, 0, 512));
  // The library swaps the caller's array in place, so from here on devices holds drive 2 first,
  // also for the split below.
  EXPECT_EQ(drive(2).word[REZ_DEVICE_TARGET], devices[0].word[REZ_DEVICE_TARGET]);
  ASSERT_EQ(1u, sentCount(26));
  EXPECT_EQ(2u, lastWord(26, 1));  // the slice of the new half
  EXPECT_EQ(2u, simContainer(3)->type);

  // The mirror split in two with two devices listed.
  sim_.clearFibLog();
  const tag_REZ_CONTAINER mirror = id(3);
  EXPECT_EQ(1u, RezMorphContainer(handle_, &mirror, kVolume, 2, devices.data(), 0, 0, 0, 512));
  // Either split command will do, but exactly one must be sent.
  EXPECT_EQ(1u, sentCount(30) + sentCount(31));
}

TEST_F(MorphTest, VolumeSetsGrowByAtLeast32MiB) {
  auto extent = [&](uint64_t bytes) {
    REZ_STORAGE_DEVICE_SPACE space{};
    space.device = drive(3);
    space.start = 4096 * 512ull;
    space.size = bytes;
    return space;
  };
  const tag_REZ_CONTAINER volume = id(3);
  sim_.clearFibLog();
  // Free space is handed out in 64 KiB steps: the largest extent below
  // 32 MiB is one step less.
  REZ_STORAGE_DEVICE_SPACE small = extent(0x2000000 - 0x10000);
  EXPECT_EQ(310u, RezGrowPrimaryVolumeSet(handle_, &volume, &small, 0, 512));
  EXPECT_EQ(0u, sentCount(44));

  REZ_STORAGE_DEVICE_SPACE exact = extent(0x2000000);
  ASSERT_EQ(1u, RezGrowPrimaryVolumeSet(handle_, &volume, &exact, 0, 512));
  ASSERT_EQ(1u, sentCount(44));
  EXPECT_EQ(3u, lastWord(44, 0));
  EXPECT_EQ(3u, lastWord(44, 1));
  EXPECT_EQ(0x10000u, lastWord(44, 2));  // 512-byte blocks
  // The old member on slice 1 keeps its place and the new extent is appended. It ends at block
  // 4096 + 65536 = 69632, within the 0x20000 blocks of slice 3.
  EXPECT_EQ((std::vector<uint32_t>{1, 3}), memberSlices(3));

  // Answers 3 and 0 to the grow command must give different statuses, 42 and 46.
  answerOnce(44, 3);
  REZ_STORAGE_DEVICE_SPACE more = extent(0x2000000);
  more.start = 0x5000000;
  EXPECT_EQ(42u, RezGrowPrimaryVolumeSet(handle_, &volume, &more, 0, 512));
  answerOnce(44, 0);
  EXPECT_EQ(46u, RezGrowPrimaryVolumeSet(handle_, &volume, &more, 0, 512));
}

TEST_F(MorphTest, ALevelIsAddedAboveAContainer) {
  const tag_REZ_CONTAINER volume = id(3);
  sim_.clearFibLog();
  ASSERT_EQ(1u, RezContainer(handle_, &volume, REZ_CO_ADD_LEVEL, nullptr));
  EXPECT_EQ(1u, sentCount(98));
  const tag_REZ_CONTAINER raid5 = id(2);
  answerOnce(98, 0);
  EXPECT_EQ(127u, RezContainer(handle_, &raid5, REZ_CO_ADD_LEVEL, nullptr));
  simContainer(2)->locked = true;
  CT_InvalidateCache(ctx_);
  // Command 98 has been sent twice by now; without clearing the log the count below could not show
  // that the lock stops the call before sending.
  sim_.clearFibLog();
  EXPECT_EQ(42u, RezContainer(handle_, &raid5, REZ_CO_ADD_LEVEL, nullptr));
  EXPECT_EQ(0u, sentCount(98));
}

}  // namespace
}  // namespace adaptertest
