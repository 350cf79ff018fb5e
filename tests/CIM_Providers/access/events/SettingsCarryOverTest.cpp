// The carry-over of the storage settings (types 15, 16, 17) from the building
// side to the reading side after a rebuild: a client reading the settings on
// another thread meanwhile finds each type's old list or its new one, never
// the type absent or its list short; and the carry-over keeps its codes and
// log lines for a missing type and a duplicate.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

constexpr _eQELObjectType kSettingTypes[] = {QEL_OBJ_FIXED_SETTINGS, QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS,
                                             QEL_OBJ_CONCRETE_GENERATED_SETTINGS};
constexpr size_t kSettingsPerType = 4;
constexpr int kCarryOvers = 2000;

rezCIMInstanceWrapper settingInstance(_eQELObjectType type, size_t n) {
  rezCIMInstanceWrapper setting;
  setting.rezAddProp<std::string>("InstanceID", std::to_string(type) + ":" + std::to_string(n), true, true);
  return setting;
}

void fillSettings(QelCacheManager& side) {
  for (_eQELObjectType type : kSettingTypes) {
    for (size_t n = 0; n < kSettingsPerType; ++n) {
      rezCIMInstanceWrapper setting = settingInstance(type, n);
      side.addObjInstance(type, setting);
    }
  }
}

TEST_F(CacheTest, AReaderBesideRepeatedCarryOversNeverFindsASettingTypeAbsentOrShort) {
  RezIfEventManager manager;
  fillSettings(buildingSide());
  ASSERT_TRUE(manager.updateSMISsettingsInCache());
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> absent{0};
  std::atomic<int> shortLists{0};
  std::thread reader([&] {
    while (!stop.load() || reads.load() < 3) {
      for (_eQELObjectType type : kSettingTypes) {
        std::vector<CIMInstance> out;
        if (readingSide().getRepositoryObject(type, "", {}, false, out) != QEL_CM_SUCCESS) absent.fetch_add(1);
        else if (out.size() != kSettingsPerType) shortLists.fetch_add(1);
      }
      reads.fetch_add(1);
    }
  });
  for (int round = 0; round < kCarryOvers; ++round) manager.updateSMISsettingsInCache();
  stop.store(true);
  reader.join();
  EXPECT_EQ(absent.load(), 0) << "in " << reads.load() << " reads";
  EXPECT_EQ(shortLists.load(), 0) << "in " << reads.load() << " reads";
}

// The building side lacks type 16 and holds a duplicate of type 17 (a list
// swapped in whole is not checked for duplicates); the reading side holds an
// old type-16 list and no type 15.
TEST_F(CacheTest, ACarryOverDropsAMissingTypeAndLeavesADuplicateOutWithItsLogLines) {
  RezIfEventManager manager;
  std::vector<CIMInstance> fixed{settingInstance(QEL_OBJ_FIXED_SETTINGS, 0)};
  std::vector<CIMInstance> concrete{settingInstance(QEL_OBJ_CONCRETE_GENERATED_SETTINGS, 0),
                                    settingInstance(QEL_OBJ_CONCRETE_GENERATED_SETTINGS, 1),
                                    settingInstance(QEL_OBJ_CONCRETE_GENERATED_SETTINGS, 0)};
  buildingSide().swapObjectInstance(QEL_OBJ_FIXED_SETTINGS, fixed);
  buildingSide().swapObjectInstance(QEL_OBJ_CONCRETE_GENERATED_SETTINGS, concrete);
  rezCIMInstanceWrapper old = settingInstance(QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS, 0);
  readingSide().addObjInstance(QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS, old);
  log.reset();

  EXPECT_TRUE(manager.updateSMISsettingsInCache());
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_FIXED_SETTINGS), 1u);
  std::vector<CIMInstance> none;
  EXPECT_EQ(readingSide().getRepositoryObject(QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS, "", {}, false, none),
            static_cast<uint32_t>(QEL_CM_DEVTYPE_NOT_EXIST));
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_CONCRETE_GENERATED_SETTINGS), 2u);
  EXPECT_EQ(log.count(LogCapture::error("Failed to get old adapter instances")), 1u);
  EXPECT_EQ(log.count(LogCapture::error("QEL_CM_DEVTYPE_NOT_EXIST--Device Type:: 15")), 1u);
  EXPECT_EQ(log.count(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 17")), 1u);
  EXPECT_EQ(log.count(LogCapture::error("Failed to update an setting object:17")), 1u);
}

}  // namespace
}  // namespace accesstest
