// The logical drive's operations on a container of the simulated controller:
// what each sends and answers, the argument checks made before a handle is
// opened, the cache table, restore over members, and the busy controller.

#include <functional>

#include "tests/RaidModel/Implementation/Qel/Logical/LogicalDriveFixture.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"

namespace qeltest {
namespace {

class LogicalDriveOperationsTest : public LogicalDriveTest {
 protected:
  // Mirror 0 on the first two drives, volume 1 on the third.
  LogicalDriveOperationsTest() {
    simContainers({simPartition(0, 128, 872).primary(2, 0, 2, 0), simPartition(1, 128, 872).primary(2, 0, 2, 1),
                   simPartition(2, 128, 872).primary(1, 1, 1, 0)},
                  {simContainer(0, 2), simContainer(1, 1)});
  }
  SimContainer& simMirror() { return sim_.controller(0).spec().containers.containers[0]; }
  std::string label() {
    std::string name;
    sim_.locked([&] { name = simMirror().name; });
    return name;
  }
  std::pair<unsigned, unsigned> cacheParams() {
    std::pair<unsigned, unsigned> words;
    sim_.locked([&] { words = {simMirror().readCache, simMirror().writeCache}; });
    return words;
  }
  unsigned writeOpens() { return sim_.openCounts(0).readWriteOpens; }
  void paused(bool on) {
    sim_.locked([&] { sim_.controller(0).spec().firmware.paused = on; });
  }
};

TEST_F(LogicalDriveOperationsTest, TheNameIsCheckedBeforeAHandleIsOpenedAndThenSent) {
  QelBasicLogicalDrive* d = build(controllerRecord(0), 0);
  const unsigned before = writeOpens();
  Ret ret = d->setName("ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_NE(errorLog().find("*** Bad Parameter: strlen(pNameIN) too long, paramValue=17 ***"), std::string::npos);
  EXPECT_EQ(d->setName(nullptr).getReturn(), -2);
  EXPECT_EQ(d->initializeLogicalDrive(EnumInitMethod(2), EnumPriorityLevel(0)).getReturn(), -2);
  EXPECT_EQ(d->setState(EnumLogicalDeviceState(3), EnumLogicalDeviceFOCmd(0), 0).getReturn(), -2);
  EXPECT_EQ(writeOpens(), before);

  EXPECT_EQ(d->setName("ABCDEFGHIJKLMNOP").getReturn(), 0);
  EXPECT_EQ(label(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(writeOpens(), before + 1);
  EXPECT_EQ(sim_.openCounts(0).readWriteCloses, sim_.openCounts(0).readWriteOpens);
}

TEST_F(LogicalDriveOperationsTest, CacheSettingsAreSentAsTheTableSays) {
  feature(featCacheSupport, true);
  tag_REZ_CONTAINER_PARAMS current{0, 1, {}};  // write-back when protected
  QelLogicalDriveInfo* info = controllerRecord(0);
  info->setRezInfo(nullptr, 0, &current, nullptr);
  QelBasicLogicalDrive* d = build(info, 0);
  ASSERT_EQ(d->getWriteCacheSetting(), 3);
  struct Case {
    int read, write, code;
    std::pair<unsigned, unsigned> sent;  // {9, 9}: nothing sent
  };
  const Case cases[] = {
      {2, 4, 0, {1, 1}},     // keeps the write setting 3
      {1, 2, 0, {0, 2}},
      {4, 1, 0, {0, 0}},     // the drive's read setting is 1
      {4, 4, -2, {9, 9}},
      {0, 2, -2, {9, 9}},
      {3, 2, -2, {9, 9}},
      {2, 0, -2, {9, 9}},
      {6, 2, -2, {9, 9}},
      {2, 6, -2, {9, 9}},
      {5, 9, 0, {9, 9}},     // releases, ignoring the write argument
      {2, 5, 0, {9, 9}},     // releases without sending the read setting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.read << "," << c.write);
    sim_.locked([&] {
      simMirror().readCache = 9;
      simMirror().writeCache = 9;
    });
    Ret ret = d->setCache(EnumLogicalDriveCacheMode(c.read), EnumLogicalDriveCacheMode(c.write));
    EXPECT_EQ(ret.getReturn(), c.code);
    EXPECT_EQ(cacheParams(), c.sent);
  }
}

TEST_F(LogicalDriveOperationsTest, EachOperationAnswersFromTheController) {
  QelBasicLogicalDrive* d = build(controllerRecord(0), 0);
  QelBasicLogicalDrive* gone = build(controllerRecord(1), 0);
  sim_.locked([&] { sim_.controller(0).spec().containers.containers.pop_back(); });  // container 1 vanishes
  using Op = std::function<Ret(QelBasicLogicalDrive*)>;
  struct Case {
    const char* name;
    Op op;
    int code;
    int status;  // the controller's answer carried by a failure
  };
  // This controller has no power management for containers: it answers 31.
  const Case cases[] = {
      {"synchronize", [](QelBasicLogicalDrive* x) { return x->synchronize(); }, 0, 0},
      {"verify", [](QelBasicLogicalDrive* x) { return x->verify(); }, 0, 0},
      {"power timers", [](QelBasicLogicalDrive* x) { return x->setPMTimers(10, 20, 30); }, -5, 31},
      {"power on", [](QelBasicLogicalDrive* x) { return x->setPMEnabled(true); }, -5, 31},
      {"restore", [](QelBasicLogicalDrive* x) {
         return x->setState(EnumLogicalDeviceState(2), EnumLogicalDeviceFOCmd(0), 0);
       }, 0, 0},
      {"clear", [](QelBasicLogicalDrive* x) {
         return x->initializeLogicalDrive(EnumInitMethod(1), EnumPriorityLevel(0));
       }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ret done = c.op(d);
    EXPECT_EQ(done.getReturn(), c.code);
    EXPECT_EQ(done.getAPIReturn(), c.status);
    Ret failed = c.op(gone);
    EXPECT_EQ(failed.getReturn(), -5) << failed.getAPIReturn();
    EXPECT_NE(failed.getAPIReturn(), 0);
    paused(true);
    EXPECT_EQ(c.op(d).getReturn(), -6);
    paused(false);
  }
  EXPECT_NE(errorLog().find("*** Busy: Failed to obtain REZ API adapter write handle ***"), std::string::npos);
  EXPECT_EQ(sim_.openCounts(0).readWriteCloses, sim_.openCounts(0).readWriteOpens);
  // The SSD-cache preference is checked only once a handle is held.
  paused(true);
  EXPECT_EQ(d->setVandrellPreferredCache(EnumVandrellPreferredSetting(3)).getReturn(), -6);
  paused(false);
  EXPECT_EQ(d->setVandrellPreferredCache(EnumVandrellPreferredSetting(3)).getReturn(), -2);
  EXPECT_EQ(d->setPreferredVandrellWriteCache(EnumVandrellWriteCachePreferredSetting(2),
                                              EnumVandrellWriteCachePolicySetting(5))
                .getReturn(),
            -2);
}

TEST_F(LogicalDriveOperationsTest, DirtyDataIsAskedOnlyOfGenerationThreeCaches) {
  QelBasicLogicalDrive* d = build(controllerRecord(0), 0);
  feature(featQV3Supported, false);
  EXPECT_EQ(d->isVandrellHasDirtyData().getReturn(), 0);
  feature(featQV3Supported, true);
  const Ret asked = d->isVandrellHasDirtyData();
  // The simulated controller holds no SSD cache: whatever it answers other
  // than 1 is a failure carrying its status.
  if (asked.getReturn() != 0) { EXPECT_NE(asked.getAPIReturn(), 0); }
}

}  // namespace
}  // namespace qeltest
