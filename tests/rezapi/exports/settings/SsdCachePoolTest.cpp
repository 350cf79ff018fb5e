// The SSD cache pool: which controllers take which operation, a
// first-generation pool created, extended, shrunk and deleted, dirty data,
// the container list and its bounds, the features, the background check
// and the logical drives' write-cache and preferred-cache settings.

#include <string.h>

#include <functional>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtVandrellCommands.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/settings/RezVandrellPool.h"

namespace adaptertest {
namespace {

// Exercises the SSD cache exports against a simulated controller whose announced option bits
// decide which operations are accepted. A test calls openWith with the bits it needs, calls an
// export, then compares the status with the words of the last pool command sent and with the
// simulated pool's state. The pool operations share one container command, told apart by its first
// parameter word, so the tests look at the latest such command or count them to show that a
// refused call sent nothing. Scripted one-time answers stand in for the simulated pool where a
// particular controller status is wanted.
constexpr uint32_t kPool = 1u << 6, kDirtyQuery = 1u << 15, kGeneration3 = 1u << 17;
constexpr size_t kSupplementOptions3 = 144;

class SsdCachePoolTest : public ContainerTest {
 protected:
  // Controller 0 with the cache options added to what it announces, three
  // drives on bus 0 (slices 0-2), volume 0 and mirror 3 on slices 0 and 1.
  void openWith(uint32_t options3) {
    SimControllerSpec& spec = sim_.controller(0).spec();
    // The bits are ORed in, so a second openWith in the same test keeps the earlier ones: kPool
    // and kDirtyQuery followed by kGeneration3 leaves 0x28040 announced. The words are set before
    // the controller is opened.
    spec.firmware.supplementWords[kSupplementOptions3] |= options3;
    spec.drives.resize(3);
    for (uint32_t n = 0; n < 3; ++n) {
      spec.drives[n].bus = 0;
      spec.drives[n].target = n;
      spec.drives[n].slice = n;
    }
    volumeAndMirror(setup(0));
    openController(0);
  }
  // The simulator's own pool state. It outlives a closed handle, so a test can set dirty data,
  // reopen and still find it.
  SimSsdPool& pool() { return setup(0).ssdPool; }
  static REZ_STORAGE_DEVICE drive(uint32_t bus, uint32_t target) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = bus;
    d.word[REZ_DEVICE_TARGET] = target;
    return d;
  }
  // The drives of slices 0, 1 and 2.
  static REZ_STORAGE_DEVICE slice(uint32_t n) { return drive(0, n); }
  // Takes the list by value because the export wants a modifiable array pointer and count, both
  // passed by address. An add of 1 puts the drives into the pool and 0 takes them out.
  unsigned int setPool(std::vector<REZ_STORAGE_DEVICE> drives, int add) {
    REZ_STORAGE_DEVICE* array = drives.data();
    unsigned int count = static_cast<unsigned int>(drives.size());
    return RezStorageDeviceSetCachePool(handle_, &array, &count, add);
  }
  // Scans the whole log and keeps the last match, so earlier pool commands need not be cleared.
  // Returns null when none was sent.
  const SimFibRecord* lastPoolCommand() const {
    const SimFibRecord* found = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == CT_WEM_SUPPORT_RRC_POOL) found = &r;
    }
    return found;
  }
  // The three parameter words of the last pool command: operation, then two whose meaning depends
  // on it. The vector is empty if nothing was sent, so index it only after a call that sends.
  std::vector<uint32_t> sentWords() const {
    const SimFibRecord* r = lastPoolCommand();
    if (r == nullptr) return {};
    return {r->p[0], r->p[1], r->p[2]};
  }
  // Replaces the answer to the next pool command alone; later ones are answered by the simulated
  // pool again. Script it right before the call it is meant for, or another pool command uses it
  // up.
  void answerPoolOnce(uint32_t r0, std::vector<uint8_t> data = {}) {
    SimScript script;
    script.r[0] = r0;
    script.data = std::move(data);
    script.once = true;
    sim_.controller(0).engine().script(CT_WEM_SUPPORT_RRC_POOL, script);
  }
  // Containers are addressed by number together with the serial of the opened controller, so this
  // needs openWith to have run.
  tag_REZ_CONTAINER ref(uint32_t number) const { return {number, 0, serial_}; }
};

// Each row gives a call option bits that lack what it needs or rule it out. Adding drives, for
// instance, is refused without kPool, and also with kPool when kGeneration3 is present.
TEST_F(SsdCachePoolTest, EachExportAnswers31WithoutTheCacheGenerationItNeeds) {
  openWith(0);
  const tag_REZ_CONTAINER zero = ref(0);
  VandrellFeatures features{};
  int32_t list[4] = {};
  unsigned int room = 4;
  struct Case {
    const char* name;
    uint32_t options3;
    std::function<unsigned int()> call;
  } cases[] = {
      {"pool add, no pool", 0, [&] { return setPool({slice(0)}, 1); }},
      {"pool add on generation 3", kPool | kGeneration3, [&] { return setPool({slice(0)}, 1); }},
      {"pool remove on generation 3", kPool | kGeneration3, [&] { return setPool({slice(0)}, 0); }},
      {"pool clear on generation 3", kPool | kGeneration3, [&] { return RezClearVandrellPool(handle_); }},
      {"background check", kPool | kDirtyQuery, [&] { return RezStartVandrellBgCheck(handle_); }},
      {"container list", kPool | kDirtyQuery, [&] { return RezGetVandrellIndexList(handle_, list, &room); }},
      {"features", kPool | kDirtyQuery, [&] { return RezGetVandrellFeatures(handle_, &features); }},
      {"dirty data", kPool | kGeneration3, [&] { return RezHasDirtyData(handle_); }},
      {"dirty data of a container", kPool | kDirtyQuery, [&] { return RezHasDirtyDataContainer(handle_, &zero); }},
      {"write caching off for all", kGeneration3, [&] { return RezVandrellWriteCacheDisableAll(handle_); }},
      {"preferred cache", kPool, [&] { return RezContainerSetWEMCacheSettings(handle_, &zero, 1); }},
      {"write-cache setting", kGeneration3, [&] { return RezContainerSetVandrellWriteCacheSettings(handle_, &zero, 2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options are changed in the open context, so one handle serves every row. Enabled and
    // cache features are cleared too, which is why switching write caching off is refused even on
    // generation 3.
    ctx_->generalInfo.setSupportedOptions3(c.options3);
    ctx_->generalInfo.setEnabledFeatures(0);
    ctx_->generalInfo.setCacheFeatures(0);
    EXPECT_EQ(REZ_STS_NOT_SUPPORTED, c.call());
  }
  // Checked once after the loop: none of the refusals reached the controller.
  EXPECT_EQ(0u, sentCount(CT_WEM_SUPPORT_RRC_POOL));
}

// Follows one pool through its life: slices 0 and 1 create it, 2 joins, 1 leaves, and clearing
// empties it. The same add call both creates and extends.
TEST_F(SsdCachePoolTest, APoolIsCreatedExtendedShrunkAndDeleted) {
  openWith(kPool | kDirtyQuery);
  ASSERT_EQ(1u, setPool({slice(0), slice(1)}, 1));
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), pool().members);
  uint32_t years = 0;
  // An add carries the packed date and time in its second word and the years value in its third,
  // so the expected words come from the same helper.
  const uint32_t dateTime = CT_PackDateTime(&years);
  const std::vector<uint32_t> sent = sentWords();
  EXPECT_EQ(VANDRELL_ADD_DRIVES, sent[0]);
  EXPECT_EQ(dateTime, sent[1]);
  EXPECT_EQ(years, sent[2]);

  ASSERT_EQ(1u, setPool({slice(2)}, 1));
  EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), pool().members);
  ASSERT_EQ(1u, setPool({slice(1)}, 0));
  EXPECT_EQ((std::vector<uint32_t>{0, 2}), pool().members);

  // Refusals leave the pool as it was.
  EXPECT_EQ(REZ_STS_VANDRELL_ADD_REFUSED, setPool({slice(0)}, 1));
  // Slice 0 is already a member and slice 1 no longer is, so adding the one and removing the other
  // fail with different statuses.
  EXPECT_EQ(REZ_STS_VANDRELL_REMOVE_FAILED, setPool({slice(1)}, 0));
  // Dirty data blocks both removing a drive and clearing the pool, again with separate statuses,
  // and the members stay 0 and 2.
  pool().dirty = true;
  EXPECT_EQ(REZ_STS_VANDRELL_REMOVE_REFUSED, setPool({slice(0)}, 0));
  EXPECT_EQ(REZ_STS_VANDRELL_DIRTY, RezClearVandrellPool(handle_));
  EXPECT_EQ((std::vector<uint32_t>{0, 2}), pool().members);

  pool().dirty = false;
  ASSERT_EQ(1u, RezClearVandrellPool(handle_));
  EXPECT_TRUE(pool().members.empty());
  const SimFibRecord* clear = lastPoolCommand();
  ASSERT_NE(nullptr, clear);
  // Clearing is sent as a removal with a drive count of 0. The count lies 4 bytes into the list,
  // which starts at byte 64 of the logged block.
  EXPECT_EQ(VANDRELL_REMOVE_DRIVES, clear->p[0]);
  EXPECT_EQ(0u, recordU32(clear->bytes.data(), 64 + 4));

  answerPoolOnce(420);
  EXPECT_EQ(REZ_STS_VANDRELL_ADD_FAILED, setPool({slice(0)}, 1));
}

TEST_F(SsdCachePoolTest, DriveListsHoldOneTo256Drives) {
  openWith(kPool);
  // Taken before the invalid calls; the count must be unchanged after them, which shows that the
  // list is checked before a command is built.
  const size_t before = sentCount(CT_WEM_SUPPORT_RRC_POOL);
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, setPool({}, 1));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, setPool(std::vector<REZ_STORAGE_DEVICE>(257, slice(0)), 1));
  // The count is valid here, so it is the missing array, at either level of the pointer, that
  // causes the refusal.
  unsigned int one = 1;
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezStorageDeviceSetCachePool(handle_, nullptr, &one, 1));
  REZ_STORAGE_DEVICE* none = nullptr;
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezStorageDeviceSetCachePool(handle_, &none, &one, 1));
  // A drive on a channel of another mode.
  ctx_->channelModes[0] = 2;
  EXPECT_EQ(28u, setPool({slice(2)}, 1));
  // The mode is put back so that the 256-drive call below gets past the channel check.
  ctx_->channelModes[0] = 1;
  EXPECT_EQ(before, sentCount(CT_WEM_SUPPORT_RRC_POOL));

  // 256 drives fill the list; the controller takes a drive only once.
  EXPECT_EQ(REZ_STS_VANDRELL_ADD_FAILED, setPool(std::vector<REZ_STORAGE_DEVICE>(256, slice(0)), 1));
  const SimFibRecord* sent = lastPoolCommand();
  ASSERT_NE(nullptr, sent);
  // The full list is sent untruncated. Slice numbers follow the count as 4-byte words, so the last
  // is at 64 + 8 + 4 * 255 = 1092 and holds slice 0. The controller's refusal of the repeated
  // drive leaves the pool empty.
  EXPECT_EQ(256u, recordU32(sent->bytes.data(), 64 + 4));
  EXPECT_EQ(0u, recordU32(sent->bytes.data(), 64 + 8 + 4 * 255));
  EXPECT_TRUE(pool().members.empty());
}

TEST_F(SsdCachePoolTest, DirtyDataIsAskedOfTheWholeCacheOrOneContainer) {
  // First generation: the whole cache, p1 0.
  openWith(kPool | kDirtyQuery);
  EXPECT_EQ(REZ_STS_VANDRELL_CLEAN, RezHasDirtyData(handle_));
  EXPECT_EQ((std::vector<uint32_t>{VANDRELL_DIRTY_DATA, 0, 0}), sentWords());
  pool().dirty = true;
  EXPECT_EQ(REZ_STS_VANDRELL_DIRTY, RezHasDirtyData(handle_));
  // The handle is closed and cleared before openWith opens the controller again with the new
  // options.
  RezCloseAdapter(handle_);
  handle_ = nullptr;

  // Generation 3.0: the whole cache is 0xFFFFFFFF.
  openWith(kGeneration3);
  // Still dirty because the simulated pool kept its flag. The first-generation bits are also still
  // announced, so this shows that generation 3 decides the form of the query.
  EXPECT_EQ(REZ_STS_VANDRELL_DIRTY, RezHasDirtyData(handle_));
  EXPECT_EQ(0xFFFFFFFFu, sentWords()[1]);
  // The list of dirty containers is separate from the whole-cache flag: container 0 is clean
  // although the flag is still set.
  pool().dirtyContainers = {3};
  const tag_REZ_CONTAINER zero = ref(0);
  const tag_REZ_CONTAINER three = ref(3);
  EXPECT_EQ(REZ_STS_VANDRELL_CLEAN, RezHasDirtyDataContainer(handle_, &zero));
  EXPECT_EQ(REZ_STS_VANDRELL_DIRTY, RezHasDirtyDataContainer(handle_, &three));
  EXPECT_EQ(3u, sentWords()[1]);
  answerPoolOnce(219);
  EXPECT_EQ(REZ_STS_VANDRELL_DIRTY_QUERY_FAILED, RezHasDirtyDataContainer(handle_, &three));

  // An unknown container and a null reference are refused without a command being sent.
  const size_t asked = sentCount(CT_WEM_SUPPORT_RRC_POOL);
  const tag_REZ_CONTAINER unknown = ref(9);
  EXPECT_EQ(REZ_STS_NO_CONTAINER, RezHasDirtyDataContainer(handle_, &unknown));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezHasDirtyDataContainer(handle_, nullptr));
  EXPECT_EQ(asked, sentCount(CT_WEM_SUPPORT_RRC_POOL));
}

// The count is the caller's room on entry and the number of entries on return. The controller ends
// its list with a 0, which needs room too but is not counted.
TEST_F(SsdCachePoolTest, TheContainerListEndsAtItsZeroOrDoesNotFit) {
  openWith(kGeneration3);
  std::vector<int32_t> list(8, -1);
  unsigned int count = 8;
  EXPECT_EQ(REZ_STS_VANDRELL_LIST_EMPTY, RezGetVandrellIndexList(handle_, list.data(), &count));
  EXPECT_EQ(0u, count);

  setup(0).cachePoolList = {12, 40, 7};
  // The empty answer left 0 in count, so the room has to be given again before the next call.
  count = 8;
  ASSERT_EQ(1u, RezGetVandrellIndexList(handle_, list.data(), &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ((std::vector<int32_t>{12, 40, 7}), std::vector<int32_t>(list.begin(), list.begin() + 3));
  EXPECT_EQ(VANDRELL_CONTAINER_LIST, sentWords()[0]);

  // Three entries and their 0 in room for three: the caller's room is all
  // that is taken, and nothing beyond it is written.
  list.assign(8, -1);
  // Three entries and the closing 0 need four places. With room for three the call reports
  // overflow, returns 3, and leaves the -1 in the fourth place alone.
  count = 3;
  EXPECT_EQ(REZ_STS_VANDRELL_LIST_OVERFLOW, RezGetVandrellIndexList(handle_, list.data(), &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(-1, list[3]);

  count = 0;
  // No room at all is answered like an empty list rather than as a bad parameter; a null list
  // pointer is the bad parameter.
  EXPECT_EQ(REZ_STS_VANDRELL_LIST_EMPTY, RezGetVandrellIndexList(handle_, list.data(), &count));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetVandrellIndexList(handle_, nullptr, &count));
  answerPoolOnce(219);
  count = 8;
  EXPECT_EQ(REZ_STS_GENERAL_FAILURE, RezGetVandrellIndexList(handle_, list.data(), &count));
}

TEST_F(SsdCachePoolTest, AListWithoutItsZeroIsNotReadPastWhatTheControllerSent) {
  openWith(kGeneration3);
  // 600 entries in packets, none of them 0; a 0 already in the caller's
  // room must not be taken for the end of the list.
  SimScript packets;
  packets.packets = SimScript::Packets::WithData;
  // 2400 bytes of 0x11 make 600 entries of 0x11111111, exactly the caller's room, with no place
  // left for a closing 0.
  packets.data.assign(600 * 4, 0x11);
  packets.finalStatus = 218;
  packets.once = true;
  sim_.controller(0).engine().script(CT_WEM_SUPPORT_RRC_POOL, packets);
  std::vector<int32_t> list(600, 5);
  list[550] = 0;
  unsigned int count = 600;
  EXPECT_EQ(REZ_STS_VANDRELL_LIST_OVERFLOW, RezGetVandrellIndexList(handle_, list.data(), &count));
  EXPECT_EQ(600u, count);
  // The last place holds controller data instead of the initial 5, so the whole list was copied
  // and the 0 planted at 550 did not cut it short.
  EXPECT_EQ(0x11111111, list[599]);
}

TEST_F(SsdCachePoolTest, FeaturesAreZeroedAndFilledOnlyOnSuccess) {
  openWith(kGeneration3);
  // Bytes 1 to 16 make each field's place visible: read little-endian, bytes 0-3 give 0x04030201,
  // bytes 4-7 the second word and bytes 8-15 the 64-bit size.
  for (size_t i = 0; i < 16; ++i) pool().features[i] = static_cast<uint8_t>(i + 1);
  VandrellFeatures features;
  ASSERT_EQ(1u, RezGetVandrellFeatures(handle_, &features));
  EXPECT_EQ(0x04030201u, features.flags);
  EXPECT_EQ(0x08070605u, features.word1);
  EXPECT_EQ(0x100F0E0D0C0B0A09ull, features.maxSize);
  EXPECT_EQ((std::vector<uint32_t>{VANDRELL_FEATURES, 0, 0}), sentWords());

  // The 0x5A fill proves that the zeroes come from the export. The failing answer carries 0x77
  // data, which must not reach the caller.
  memset(&features, 0x5A, sizeof features);
  answerPoolOnce(219, std::vector<uint8_t>(16, 0x77));
  EXPECT_EQ(REZ_STS_GENERAL_FAILURE, RezGetVandrellFeatures(handle_, &features));
  EXPECT_EQ(0u, features.flags);
  EXPECT_EQ(0u, features.maxSize);

  memset(&features, 0x5A, sizeof features);
  // Even the refusal made for lack of support clears the structure first, so callers do not see
  // stale values.
  ctx_->generalInfo.setSupportedOptions3(0);
  EXPECT_EQ(REZ_STS_NOT_SUPPORTED, RezGetVandrellFeatures(handle_, &features));
  EXPECT_EQ(0u, features.word1);
  EXPECT_EQ(REZ_STS_INVALID_HANDLE, RezGetVandrellFeatures(nullptr, &features));
}

// A check needs a configured cache: it is refused while the simulator's container list is empty
// and starts once container 12 is listed. It addresses the whole cache with 0xFFFFFFFF.
TEST_F(SsdCachePoolTest, TheBackgroundCheckAnswersAreMapped) {
  openWith(kGeneration3);
  EXPECT_EQ(REZ_STS_VANDRELL_NOT_CONFIGURED, RezStartVandrellBgCheck(handle_));
  setup(0).cachePoolList = {12};
  ASSERT_EQ(1u, RezStartVandrellBgCheck(handle_));
  EXPECT_EQ(1u, pool().checksStarted);
  const std::vector<uint32_t> sent = sentWords();
  EXPECT_EQ(VANDRELL_BACKGROUND_CHECK, sent[0]);
  EXPECT_EQ(0xFFFFFFFFu, sent[1]);
  const std::pair<uint32_t, unsigned int> answers[] = {
      {166, 650}, {167, 651}, {169, 652}, {176, 649}, {218, 647}, {219, 92}, {431, 666}, {300, 667}};
  for (const auto& [answer, status] : answers) {
    SCOPED_TRACE(answer);
    pool().checkAnswer = answer;
    EXPECT_EQ(status, RezStartVandrellBgCheck(handle_));
  }
  // The count stays at 1, so none of the eight refused attempts was taken as a started check.
  EXPECT_EQ(1u, pool().checksStarted);
}

TEST_F(SsdCachePoolTest, WriteCacheAndPreferredCacheSettingsTravelPerContainer) {
  sim_.controller(0).spec().firmware.containerLimit = 8;
  openWith(kGeneration3 | kDirtyQuery);
  // Generation 3 alone is not enough for the write-cache calls; the context must also show this
  // cache feature.
  ctx_->generalInfo.setCacheFeatures(ctx_->generalInfo.cacheFeatures() | CACHE_FEATURES_VANDRELL_WRITE);
  const tag_REZ_CONTAINER zero = ref(0);
  // Setting 1 maps to the off operation and 3 to its own, while 2 and also 5 are sent as operation
  // 2. Policies pass through unchanged except 7, which becomes 0xFFFFFFFF. The second word sent is
  // the container number, here 0.
  struct Case {
    unsigned int setting;
    unsigned int policy;
    unsigned int status;
    uint32_t operation;
    uint32_t policySent;
  } cases[] = {
      {1, 2, 1, VANDRELL_WRITE_CACHE_OFF, 2},
      {2, 4, 1, VANDRELL_WRITE_CACHE_2, 4},
      {2, 7, 1, VANDRELL_WRITE_CACHE_2, 0xFFFFFFFFu},
      {5, 0, 1, VANDRELL_WRITE_CACHE_2, 0},
      {3, 3, 1, VANDRELL_WRITE_CACHE_3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setting << "/" << c.policy);
    ASSERT_EQ(c.status, RezContainerSetVandrellWriteCacheSettings(handle_, &zero, c.setting, c.policy));
    EXPECT_EQ((std::vector<uint32_t>{c.operation, 0, c.policySent}), sentWords());
    EXPECT_EQ((std::pair<uint32_t, uint32_t>{c.operation, c.policySent}), pool().writeCache[0]);
  }
  // Setting 3 with any policy is refused before anything is sent.
  const size_t sent = sentCount(CT_WEM_SUPPORT_RRC_POOL);
  EXPECT_EQ(REZ_STS_NOT_SUPPORTED, RezContainerSetVandrellWriteCacheSettings(handle_, &zero, 3, 7));
  EXPECT_EQ(sent, sentCount(CT_WEM_SUPPORT_RRC_POOL));

  ASSERT_EQ(1u, RezVandrellWriteCacheDisableAll(handle_));
  EXPECT_EQ((std::vector<uint32_t>{VANDRELL_WRITE_CACHE_OFF, 0xFFFFFFFFu, 0}), sentWords());
  // Container 3 was not addressed on its own before, so finding it off shows that the 0xFFFFFFFF
  // form reaches the other containers.
  EXPECT_EQ(VANDRELL_WRITE_CACHE_OFF, pool().writeCache[3].first);

  ASSERT_EQ(1u, RezContainerSetWEMCacheSettings(handle_, &zero, 1));
  EXPECT_TRUE(pool().preferred[0]);
  ASSERT_EQ(1u, RezContainerSetWEMCacheSettings(handle_, &zero, 0));
  EXPECT_EQ(VANDRELL_PREFERRED_OFF, sentWords()[0]);
  EXPECT_FALSE(pool().preferred[0]);

  // Controller answers to a write-cache change map to statuses of their own, while the
  // preferred-cache calls below report a failure by direction: 410 when switching on, 412 when
  // switching off.
  const std::pair<uint32_t, unsigned int> refusals[] = {{414, 632}, {416, 634}, {418, 635}};
  for (const auto& [answer, status] : refusals) {
    answerPoolOnce(answer);
    EXPECT_EQ(status, RezContainerSetVandrellWriteCacheSettings(handle_, &zero, 2, 1));
  }
  answerPoolOnce(410);
  EXPECT_EQ(REZ_STS_VANDRELL_PREFERRED_ON_FAILED, RezContainerSetWEMCacheSettings(handle_, &zero, 1));
  answerPoolOnce(412);
  EXPECT_EQ(REZ_STS_VANDRELL_PREFERRED_OFF_FAILED, RezContainerSetWEMCacheSettings(handle_, &zero, 0));

  // The container checks come first.
  for (SimContainer& c : setup(0).containers) c.locked = c.number == 0;
  // The lock was set in the simulator after the controller was opened, so the configuration is
  // fetched again before the checks that depend on it.
  ASSERT_EQ(1u, ctx_->GetQelIoConfig());
  const size_t before = sentCount(CT_WEM_SUPPORT_RRC_POOL);
  const tag_REZ_CONTAINER unknown = ref(9);
  EXPECT_EQ(REZ_STS_NO_CONTAINER, RezContainerSetVandrellWriteCacheSettings(handle_, &unknown, 2, 1));
  EXPECT_EQ(REZ_STS_NO_CONTAINER, RezContainerSetWEMCacheSettings(handle_, &unknown, 1));
  EXPECT_EQ(REZ_STS_CONTAINER_LOCKED, RezContainerSetVandrellWriteCacheSettings(handle_, &zero, 2, 1));
  EXPECT_EQ(REZ_STS_CONTAINER_LOCKED, RezContainerSetWEMCacheSettings(handle_, &zero, 1));
  // Unknown and locked containers are turned away by both exports before a pool command goes out.
  EXPECT_EQ(before, sentCount(CT_WEM_SUPPORT_RRC_POOL));
}

}  // namespace
}  // namespace adaptertest
