// The two cache sides: which one a thread gets, the latest mark, and a
// rebuild's copy and flip.
#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

// What the processor thread does around a rebuild.
void rebuild(const std::vector<unsigned>& controllers) {
  QelCacheManager::initCacheUpdate();
  QelCacheManager* building = QelCacheManager::getInstance(true);
  building->flushCache();
  for (unsigned n : controllers) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    building->addObjInstance(QEL_OBJ_CONTROLLER, controller);
  }
  QelCacheManager::copyNewCachetoOldCache();
  QelCacheManager::reverseCacheSwapFlag();
  QelCacheManager::exitCacheUpdate();
}

TEST_F(CacheTest, TheUpdatingThreadGetsTheBuildingSide) {
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  QelCacheManager* building = QelCacheManager::getInstance(false);
  ASSERT_NE(reading, nullptr);
  ASSERT_NE(reading, building);
  QelCacheManager::initCacheUpdate();
  EXPECT_EQ(QelCacheManager::getInstance(true), building);
  QelCacheManager::exitCacheUpdate();
  EXPECT_EQ(QelCacheManager::getInstance(true), reading);
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER:: initCacheUpdate")));
  EXPECT_TRUE(log.has(LogCapture::trace("EXIT:: exitCacheUpdate")));
}

TEST_F(CacheTest, ARebuildCopiesTheBuildingSideAndFlips) {
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  // A setting added to the reading side between rebuilds.
  rezCIMInstanceWrapper setting;
  setting.rezAddProp<std::string>("InstanceID", "setting_1", true, true);
  ASSERT_EQ(reading->addObjInstance(typeOf(16), setting), 0u);

  rebuild({1, 2});
  QelCacheManager* flipped = QelCacheManager::getInstance(true);
  EXPECT_NE(flipped, reading);
  EXPECT_EQ(countOf(*flipped, 1), 2u);
  EXPECT_EQ(countOf(*reading, 1), 2u);
  // The copy replaced the former reading side whole.
  std::vector<CIMInstance> out;
  EXPECT_EQ(reading->getRepositoryObject(typeOf(16), "", {}, false, out), 3u);
}

TEST_F(CacheTest, TheLatestMarkDecidesTheCopyDirection) {
  QelCacheManager& reading = readingSide();
  QelCacheManager& building = buildingSide();  // marked latest
  rezCIMInstanceWrapper controller = controllerInstance(3);
  building.addObjInstance(QEL_OBJ_CONTROLLER, controller);
  std::vector<CIMInstance> none;
  building.swapObjectInstance(QEL_OBJ_ENCLOSURE, none);  // a type without instances is not carried
  QelCacheManager::copyNewCachetoOldCache();
  EXPECT_EQ(countOf(reading, 1), 1u);
  std::vector<CIMInstance> out;
  EXPECT_EQ(reading.getRepositoryObject(QEL_OBJ_ENCLOSURE, "", {}, false, out), 3u);

  // Neither side marked latest: nothing is copied.
  QelCacheManager::setSQelCacheRepoNewIsLatest(false);
  QelCacheManager::setSQelCacheRepoOldIsLatest(false);
  building.flushCache();
  QelCacheManager::copyNewCachetoOldCache();
  EXPECT_EQ(countOf(reading, 1), 1u);
}

}  // namespace
}  // namespace accesstest
