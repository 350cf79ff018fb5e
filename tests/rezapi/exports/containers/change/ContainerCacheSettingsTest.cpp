// A container's cache settings: what the set sends and refuses, and the
// settings and modes read back from the device configuration, the container
// records and partitions, and the cache statistics.

#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

namespace adaptertest {
namespace {

using Pair = std::vector<unsigned int>;

class ContainerCacheTest : public ContainerTest {
 protected:
  // Volume 0 (slice 0) and mirror 3 (slices 0 and 1), with the settings
  // their first partitions hold; containers that refer to them: snapshot 5
  // (type 5, to 3), snapshot 6 (type 6, to 0), migrating 7 (type 7, to 3);
  // pass-through 8; migrating 12 that names itself; missing 10, known only
  // by its partition.
  void configure(int controller = 0) {
    SimContainerSetup& s = setup(controller);
    fourSlices(s);
    s.tableSize = 8;
    put(s, 1, partition(0, 128, 872).primary(1, 0, 1, 0).flags(1).u8(137, 1).u8(136, 2));
    put(s, 2, partition(0, 2000, 1000).primary(2, 3, 2, 0).flags(1).u8(137, 0).u8(136, 1));
    put(s, 3, partition(1, 2000, 1000).primary(2, 3, 2, 1).flags(1));
    put(s, 4, partition(2, 128, 872).primary(1, 10, 1, 0).flags(1));
    s.containers = {container(0, 0x100, 1), container(3, 0x300, 2)};
    auto referring = [&](uint32_t number, uint32_t type, size_t word, uint32_t target) {
      SimContainer c = container(number, 0x1000 + number, type);
      c.related[word] = target;
      c.slots = {1};
      s.containers.push_back(c);
    };
    referring(5, 5, 0, 3);
    referring(6, 6, 1, 0);
    referring(7, 7, 1, 3);
    referring(8, 8, 0, 0);
    referring(12, 7, 1, 12);
    SimContainer missing = container(10, 0xA00, 1);
    missing.present = false;
    s.containers.push_back(missing);
  }
  // Reads go to the controller rather than to the device configuration.
  void dropDeviceConfiguration() {
    ctx_->fnReleaseQelIoConfig(ctx_->pQelIoConfig);
    ctx_->pQelIoConfig = nullptr;
  }
  SimContainer& simContainer(uint32_t number, int controller = 0) {
    for (SimContainer& c : setup(controller).containers) {
      if (c.number == number) return c;
    }
    throw std::out_of_range("no such container");
  }
  tag_REZ_CONTAINER ref(uint32_t number) const { return {number, 0, serial_}; }
  Pair params(uint32_t number, unsigned int* status = nullptr) {
    unsigned int out[2] = {9, 9};
    const tag_REZ_CONTAINER c = ref(number);
    const unsigned int s = RezContainerGetCacheParams(handle_, &c, out, 0);
    if (status != nullptr) *status = s;
    return {out[0], out[1]};
  }
  Pair mode(uint32_t number, unsigned int* status = nullptr) {
    unsigned int out[2] = {9, 9};
    const tag_REZ_CONTAINER c = ref(number);
    const unsigned int s = RezContainerGetCacheMode(handle_, &c, out);
    if (status != nullptr) *status = s;
    return {out[0], out[1]};
  }
  const SimFibRecord* lastOf(uint32_t code) const {
    const SimFibRecord* found = nullptr;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) found = &r;
    }
    return found;
  }
};

// The older controller answers from its container records and partitions
// and its cache statistics; the full one from its device configuration,
// read again after each change.
TEST_F(ContainerCacheTest, TheSetSendsOnlyDefinedSettingsWhichReadBackAsSettingsAndModes) {
  struct Case {
    unsigned int settings[2];
    Pair sent;
    Pair modeFromConfiguration;  // write-cache state flags and status word
  } cases[] = {
      {{2, 5}, {0, 5}, {0, 10}},  // read word without bit 0
      {{1, 4}, {1, 0}, {1, 0}},  // write word without bits 0 and 1
      {{3, 2}, {3, 2}, {3, 6}},
      {{0, 1}, {0, 1}, {0, 10}},
      {{1, 3}, {1, 3}, {1, 14}},
  };
  for (int controller : {1, 0}) {
    SCOPED_TRACE(controller == 1 ? "from the controller" : "from the device configuration");
    openController(controller);
    configure(controller);
    if (ctx_->pQelIoConfig != nullptr) { ASSERT_EQ(1u, ctx_->GetQelIoConfig()); }
    const tag_REZ_CONTAINER zero = ref(0);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.settings[0] << "," << c.settings[1]);
      ASSERT_EQ(1u, RezContainerSetCacheParams(handle_, &zero, c.settings));
      const SimFibRecord* sent = lastOf(111);
      ASSERT_NE(nullptr, sent);
      EXPECT_EQ(0u, recordU32(sent->bytes.data(), 64));
      EXPECT_EQ(c.sent, (Pair{recordU32(sent->bytes.data(), 68), recordU32(sent->bytes.data(), 72)}));
      for (size_t at = 76; at < 92; at += 4) EXPECT_EQ(0u, recordU32(sent->bytes.data(), at));
      if (ctx_->pQelIoConfig != nullptr) { ASSERT_EQ(1u, ctx_->GetQelIoConfig()); }
      EXPECT_EQ(c.sent, params(0));
      EXPECT_EQ(controller == 1 ? c.sent : c.modeFromConfiguration, mode(0));
    }
    RezCloseAdapter(handle_);
    handle_ = nullptr;
  }
}

TEST_F(ContainerCacheTest, AMissingContainerHasNoSettings) {
  // The older controller has no offline logical devices: the container is
  // rebuilt from the partitions it left.
  openController(1);
  configure(1);
  unsigned int status = 0;
  EXPECT_EQ((Pair{0, 0}), params(10, &status));
  EXPECT_EQ(1u, status);
  EXPECT_EQ((Pair{0, 0}), mode(10, &status));
  EXPECT_EQ(1u, status);
  EXPECT_EQ((Pair{0, 0}), params(20, &status));
  EXPECT_EQ(REZ_STS_NO_CONTAINER, status);
}

TEST_F(ContainerCacheTest, TheSetRefusesBeforeAnyCacheCommand) {
  // Container numbers 8 and above are hidden from the host.
  sim_.controller(0).spec().firmware.containerLimit = 8;
  openController(0);
  configure();
  simContainer(0).locked = true;
  ASSERT_EQ(1u, ctx_->GetQelIoConfig());
  const unsigned int settings[2] = {1, 2};
  struct Case {
    const char* name;
    uint32_t container;
    unsigned int status;
  } cases[] = {
      {"no such container", 9, REZ_STS_NO_CONTAINER},
      {"at the limit", 8, REZ_STS_HIDDEN_CONTAINER_CACHE},
      {"past the limit", 12, REZ_STS_HIDDEN_CONTAINER_CACHE},
      {"locked", 0, REZ_STS_CONTAINER_LOCKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tag_REZ_CONTAINER id = ref(c.container);
    EXPECT_EQ(c.status, RezContainerSetCacheParams(handle_, &id, settings));
  }
  const tag_REZ_CONTAINER three = ref(3);
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezContainerSetCacheParams(handle_, nullptr, settings));
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezContainerSetCacheParams(handle_, &three, nullptr));
  void* readOnly = nullptr;
  ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &readOnly));
  EXPECT_EQ(REZ_STS_CHANGE_ACCESS_REQUIRED, RezContainerSetCacheParams(readOnly, &three, settings));
  RezCloseAdapter(readOnly);
  EXPECT_EQ(0u, sentCount(111));

  // Just below the limit the command goes out; a refusal is 321.
  SimScript refused;
  refused.r[0] = 5;
  sim_.controller(0).engine().script(111, refused);
  EXPECT_EQ(REZ_STS_CACHE_SET_FAILED, RezContainerSetCacheParams(handle_, &three, settings));
  EXPECT_EQ(0u, simContainer(3).writeCache);
}

TEST_F(ContainerCacheTest, SettingsComeFromTheFirstMemberOfTheContainerOrOfTheOneItRefersTo) {
  openController(0);
  configure();
  dropDeviceConfiguration();
  struct Case {
    const char* name;
    uint32_t container;
    unsigned int status;
    Pair pair;
  } cases[] = {
      {"volume", 0, 1, {1, 2}},
      {"mirror", 3, 1, {0, 1}},
      {"type 5 through byte 540", 5, 1, {0, 1}},
      {"type 6 through byte 544", 6, 1, {1, 2}},
      {"type 7 asks for the one it names", 7, 1, {0, 1}},
      {"type 7 naming itself", 12, 1, {0, 0}},
      {"another kind", 8, 1, {0, 0}},
      {"missing, and not among the offline devices", 10, REZ_STS_NO_CONTAINER, {0, 0}},
      {"unknown number", 20, REZ_STS_NO_CONTAINER, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned int status = 0;
    EXPECT_EQ(c.pair, params(c.container, &status));
    EXPECT_EQ(c.status, status);
  }
}

TEST_F(ContainerCacheTest, TheDeviceConfigurationAnswersWithoutCacheCommands) {
  openController(0);
  configure();
  simContainer(0).readCache = 1;
  simContainer(0).writeCache = 3;  // write-cache state flags 3, status word 1
  simContainer(3).writeCache = 2;  // flags 2, status 1
  simContainer(5).writeCache = 1;  // flags 1, status 1
  ASSERT_EQ(1u, ctx_->GetQelIoConfig());
  sim_.clearFibLog();
  struct Case {
    uint32_t container;
    Pair params;
    Pair mode;
  } cases[] = {
      {0, {1, 3}, {1, 14}},
      {3, {0, 2}, {0, 6}},
      {5, {0, 1}, {0, 10}},
      {8, {0, 0}, {0, 0}},
      {20, {0, 0}, {0, 0}},  // not in the configuration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    unsigned int status = 0;
    EXPECT_EQ(c.params, params(c.container, &status));
    EXPECT_EQ(1u, status);
    EXPECT_EQ(c.mode, mode(c.container, &status));
    EXPECT_EQ(1u, status);
  }
  EXPECT_TRUE(sim_.fibLog().empty());
}

TEST_F(ContainerCacheTest, TheModeComesFromTheCacheStatisticsOrFromTheOfflineDevices) {
  openController(0);
  configure();
  SimContainer offline = container(0, 0xB00, 1);
  offline.offline = true;
  offline.offlineNumber = 9;
  setup(0).containers.push_back(offline);
  simContainer(3).readCache = 1;
  simContainer(3).writeCache = 2;
  ASSERT_EQ(1u, CT_UpdateContainerLists(ctx_));
  dropDeviceConfiguration();

  unsigned int status = 0;
  EXPECT_EQ((Pair{1, 2}), mode(3, &status));
  EXPECT_EQ(1u, status);
  ASSERT_NE(nullptr, lastOf(112));
  EXPECT_EQ(CACHE_MODE_STATS_SIZE, lastOf(112)->replySize & 0x7FFFFFFFu);

  // A number the controller does not know is looked up among the offline
  // logical devices.
  EXPECT_EQ((Pair{0, 0}), mode(9, &status));
  EXPECT_EQ(1u, status);
  EXPECT_EQ((Pair{0, 0}), mode(10, &status));
  EXPECT_EQ(REZ_STS_NO_CONTAINER, status);

  SimScript refused;
  refused.r[0] = 5;
  sim_.controller(0).engine().script(112, refused);
  EXPECT_EQ((Pair{0, 0}), mode(3, &status));
  EXPECT_EQ(329u, status);

  // Without cache parameters nothing is asked.
  ctx_->generalInfo.setEnabledFeatures(ctx_->generalInfo.enabledFeatures() & ~(1u << 18));
  sim_.clearFibLog();
  EXPECT_EQ((Pair{0, 0}), mode(3, &status));
  EXPECT_EQ(1u, status);
  EXPECT_TRUE(sim_.fibLog().empty());
}

}  // namespace
}  // namespace adaptertest
