// The SSD cache's settings and queries on the controller object: the checks
// made before a handle is opened, the dirty-data answer carried in the
// result, the drive-cache mode with its two values swapped into the
// controller's form, and the background coherency status taken from the
// SSD-cache logical drives.

#include <functional>
#include <string>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

namespace qeltest {
namespace {

// The first constant indexes the supplementWords of the simulated firmware, while
// kSupplementFeatureWord is the position given to u32() and setU32() of the information record.
// The two are not interchangeable.
constexpr size_t kCacheOptionsWord = 144;
constexpr uint32_t kDirtyQueryBit = 1u << 15, kCacheGeneration3 = 1u << 17;
constexpr size_t kSupplementFeatureWord = 2444;
constexpr uint32_t kDriveCachePolicyFeature = 1u << 15;

// A logical drive whose first task is the given one.
class TaskedLogicalDrive : public LogicalDrive {
 public:
  TaskedLogicalDrive(Adapter* adapter, unsigned long id, int type, int state) : LogicalDrive(adapter, id) {
    task_.setType(EnumTaskType(type));
    task_.setStatus(EnumTaskState(state));
  }
  // Reports exactly one task, with the type and state given at construction, so a test row decides
  // alone what the status query finds.
  Ret getProgress(ProgressCollection& collection) override {
    collection.add(task_);
    return Ret(RETURN_SUCCESS);
  }

 private:
  Progress task_;
};

class CachePoolSettingsTest : public QelTest {
 protected:
  // The bits are set before make(0), so the adapter finds them in the controller when it is
  // created, and under the simulator's lock.
  CachePoolSettingsTest() {
    sim_.locked([&] {
      SimControllerSpec& spec = sim_.controller(0).spec();
      spec.firmware.supplementWords[kCacheOptionsWord] |= kDirtyQueryBit | kCacheGeneration3;
      spec.identity.supplementFeatures |= kDriveCachePolicyFeature;
    });
    adapter_ = make(0);
  }
  // The logical drives added by tests were constructed with a pointer to this adapter, so they are
  // deleted before it.
  ~CachePoolSettingsTest() override {
    adapter_->deleteAllChildren();
    adapter_.reset();
  }
  // A running count, useful only as a difference between before and after a call.
  unsigned writeOpens() { return sim_.openCounts(0).readWriteOpens; }
  // Switches one bit in the adapter's own copy of the controller information and leaves the
  // simulated controller as it is. The record is fetched, changed and stored back, so the other
  // bits of the word survive.
  void driveCacheFeature(bool on) {
    REZ_GENERAL_INFO2 info = adapter_->getRezGeneralInfo();
    const uint32_t word = info.u32(kSupplementFeatureWord);
    info.setU32(kSupplementFeatureWord, on ? word | kDriveCachePolicyFeature : word & ~kDriveCachePolicyFeature);
    adapter_->rezGeneralInfo = info;
  }

  std::unique_ptr<QelAdapter> adapter_;
};

TEST_F(CachePoolSettingsTest, ChecksBeforeTheHandle) {
  struct Row {
    const char* what;
    // Rows share one adapter and do not undo their setup, so generation 3 stays off from the third
    // row on. A new row must set whatever it depends on.
    std::function<void()> setup;
    std::function<Ret()> call;
    // -1 stands for a missing feature and -2 for a value out of range.
    int code;
    const char* line;  // null: no line expected
  } rows[] = {
      {"read factor 0", [] {}, [&] { return adapter_->setVandrellRWFactor(0, 5); }, -2,
       "The read, write balance factor should be in the range of 1 to 10, paramValue=0"},
      {"write factor 11", [] {}, [&] { return adapter_->setVandrellRWFactor(5, 11); }, -2,
       "The read, write balance factor should be in the range of 1 to 10"},
      {"write disable without generation 3", [&] { adapter_->setFeature(featQV3Supported, 0); },
       [&] { return adapter_->setVandrellWriteDisableAll(); }, -1,
       "Not Supported: Vandrell 3.0 is not supported by this controller, value=0"},
      {"coherency check without generation 3", [&] { adapter_->setFeature(featQV3Supported, 0); },
       [&] { return adapter_->StartVandrellCoherencyCheck(); }, -1, "Not Supported: !getFeature(FeatQV3Supported)"},
      {"background check without generation 3", [&] { adapter_->setFeature(featQV3Supported, 0); },
       [&] { return adapter_->setVandrellBgCheck(true); }, -1, "Not Supported: !getFeature(FeatQV3Supported)"},
      {"container list without generation 3", [&] { adapter_->setFeature(featQV3Supported, 0); },
       [&] {
         int list[4], count = 4;
         return adapter_->getVandrellContainerList(list, &count);
       },
       -1, "Not Supported: Vandrell 3.0 is not supported by this controller"},
      {"write caching without either cache",
       [&] {
         // Both features are off here, and the logged line names FeatVandrellSupport, not the
         // generation 3 feature.
         adapter_->setFeature(featQV3Supported, 0);
         adapter_->setFeature(featVandrellSupport, 0);
       },
       [&] { return adapter_->setVandrellWrite(true); }, -1, "Not Supported: !getFeature(FeatVandrellSupport)"},
      {"drive cache without the feature", [&] { driveCacheFeature(false); },
       [&] { return adapter_->setPhysicalDriveCache(EnumHardDriveCacheMode(0), EnumHardDriveCacheMode(0)); }, -1,
       nullptr},
      {"drive cache mode 2 first", [&] { driveCacheFeature(true); },
       [&] { return adapter_->setPhysicalDriveCache(EnumHardDriveCacheMode(2), EnumHardDriveCacheMode(0)); }, -2,
       nullptr},
      {"drive cache mode 2 second", [&] { driveCacheFeature(true); },
       [&] { return adapter_->setPhysicalDriveCache(EnumHardDriveCacheMode(0), EnumHardDriveCacheMode(2)); }, -2,
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.setup();
    const size_t logBefore = errorLog().size();
    const unsigned opensBefore = writeOpens();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), row.code);
    // An unchanged count of read-write opens shows that the refusal came before a handle was
    // opened.
    EXPECT_EQ(writeOpens(), opensBefore);
    const std::string added = errorLog().substr(logBefore);
    // Only the part of the log added by this call is searched. Rows without a line demand complete
    // silence, so an extra message would fail them.
    if (row.line != nullptr) {
      EXPECT_NE(added.find(row.line), std::string::npos) << added;
    } else {
      EXPECT_TRUE(added.empty()) << added;
    }
  }
}

TEST_F(CachePoolSettingsTest, FactorsAtTheLimitsGoToTheController) {
  for (const auto& factors : {std::pair<unsigned long, unsigned long>{1, 10}, {10, 1}}) {
    const unsigned opensBefore = writeOpens();
    // Both limits are inside the range. The controller's own answer is not judged; anything but
    // -2, together with one new read-write open, shows that the values passed the check.
    EXPECT_NE(adapter_->setVandrellRWFactor(factors.first, factors.second).getReturn(), -2);
    EXPECT_EQ(writeOpens(), opensBefore + 1);
  }
}

TEST_F(CachePoolSettingsTest, DirtyDataTravelsInTheResult) {
  // The sequence goes back and forth so that a stale vandrellDirty from the previous round would
  // be noticed in both directions.
  for (const bool dirty : {true, false, true}) {
    SCOPED_TRACE(dirty);
    sim_.controller(0).spec().containers.ssdPool.dirty = dirty;
    const size_t logBefore = errorLog().size();
    const Ret ret = adapter_->isVandrellHasDirtyData();
    // The query returns -5 even when it worked, and the answer is in the API code: 639 for dirty,
    // 640 for not dirty. Callers must not take the nonzero return for a failure, and nothing is
    // logged for it.
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), dirty ? 639 : 640);
    EXPECT_EQ(adapter_->vandrellDirty, dirty);
    EXPECT_EQ(errorLog().size(), logBefore);
  }
}

TEST_F(CachePoolSettingsTest, AnEmptyContainerListIsNoError) {
  adapter_->setFeature(featQV3Supported, 1);
  int list[8] = {};
  // The count works both ways: it goes in as the room in the list, 8, and comes back as the number
  // of entries.
  int count = 8;
  EXPECT_EQ(adapter_->getVandrellContainerList(list, &count).getReturn(), 0) << errorLog();
  EXPECT_EQ(0, count) << "no entries, not the room the caller gave";
}

TEST_F(CachePoolSettingsTest, DriveCacheModesAreSentSwapped) {
  driveCacheFeature(true);
  struct Row {
    int first, second;
    // A set bit stands for mode 0. With modes 1 and 0, bit 1 is clear and bit 0 is set, which
    // gives 1; modes 0 and 0 set both bits and give 3.
    uint32_t policy;  // the controller's bit 1 (first) and bit 0 (second)
  } rows[] = {{1, 0, 1}, {0, 1, 2}, {0, 0, 3}, {1, 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first * 10 + row.second);
    const Ret ret =
        adapter_->setPhysicalDriveCache(EnumHardDriveCacheMode(row.first), EnumHardDriveCacheMode(row.second));
    ASSERT_EQ(ret.getReturn(), 0) << errorLog();
    EXPECT_EQ(sim_.controller(0).spec().firmware.settings.deviceCachePolicy, row.policy);
    // The adapter's own fields keep the caller's values; only the word sent to the controller is
    // swapped.
    EXPECT_EQ(adapter_->sataHDCacheMode, row.first);
    EXPECT_EQ(adapter_->sasHDCacheMode, row.second);
  }
}

TEST_F(CachePoolSettingsTest, CoherencyStatusFollowsTheCacheDrives) {
  struct Row {
    const char* what;
    bool bgCheckEnabled;
    bool ssdDrive;
    int taskType, taskState;
    int status;
  } rows[] = {
      {"no SSD-cache drive", true, false, 17, 2, 0},
      {"background check on", true, true, 0, 0, 1},
      {"a coherency check runs", false, true, 17, 2, 2},
      {"another task runs", false, true, 3, 2, 0},
      {"the check is not running", false, true, 17, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Removes the previous row's drive, which would otherwise still take part in the status.
    adapter_->deleteAllChildren();
    auto* drive = new TaskedLogicalDrive(adapter_.get(), 1, row.taskType, row.taskState);
    drive->isVandrell = row.ssdDrive;
    adapter_->addChild(drive);
    adapter_->vandrellBgCheckEnabled = row.bgCheckEnabled;
    // 7 is none of the expected results, so a row that expects 0 passes only if the method really
    // writes the field.
    adapter_->isBackgroundCoherencyCheckStatus = 7;
    adapter_->setVandrellBgCoherencyCheckStatus();
    EXPECT_EQ(adapter_->isBackgroundCoherencyCheckStatus, row.status);
  }
}

}  // namespace
}  // namespace qeltest
