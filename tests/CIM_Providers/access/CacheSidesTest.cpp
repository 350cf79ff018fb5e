// The two cache sides: which one a thread gets, the latest mark, and a
// rebuild's copy and flip.
#include "tests/CIM_Providers/access/AccessTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace accesstest {
namespace {

// What the processor thread does around a rebuild.
void rebuild(const std::vector<unsigned>& controllers) {
  // From here to exitCacheUpdate this thread gets the building side even when it asks with true,
  // so the calls below leave the reading side alone until the copy.
  QelCacheManager::initCacheUpdate();
  QelCacheManager* building = QelCacheManager::getInstance(true);
  // The side still holds an earlier build. Without the flush its old controllers would remain and
  // equal ones would be refused as duplicates.
  building->flushCache();
  for (unsigned n : controllers) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    building->addObjInstance(QEL_OBJ_CONTROLLER, controller);
  }
  // The copy comes before the flip, so both sides already hold the new build when readers are
  // moved to the other side.
  QelCacheManager::copyNewCachetoOldCache();
  QelCacheManager::reverseCacheSwapFlag();
  QelCacheManager::exitCacheUpdate();
}

TEST_F(CacheTest, TheUpdatingThreadGetsTheBuildingSide) {
  // Both pointers are taken before the update starts, because during it this thread's
  // getInstance(true) no longer gives the reading side.
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  QelCacheManager* building = QelCacheManager::getInstance(false);
  ASSERT_NE(reading, nullptr);
  ASSERT_NE(reading, building);
  QelCacheManager::initCacheUpdate();
  EXPECT_EQ(QelCacheManager::getInstance(true), building);
  QelCacheManager::exitCacheUpdate();
  // No flip took place, so leaving the update gives this thread its former reading side back.
  EXPECT_EQ(QelCacheManager::getInstance(true), reading);
  EXPECT_TRUE(log.has(LogCapture::trace("ENTER:: initCacheUpdate")));
  EXPECT_TRUE(log.has(LogCapture::trace("EXIT:: exitCacheUpdate")));
}

TEST_F(CacheTest, ARebuildCopiesTheBuildingSideAndFlips) {
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  // A setting added to the reading side between rebuilds.
  rezCIMInstanceWrapper setting;
  setting.rezAddProp<std::string>("InstanceID", "setting_1", true, true);
  // Type 16 is not part of what rebuild stores, so it can show whether the copy merges into the
  // reading side or replaces it.
  ASSERT_EQ(reading->addObjInstance(typeOf(16), setting), 0u);

  rebuild({1, 2});
  QelCacheManager* flipped = QelCacheManager::getInstance(true);
  // The flip swaps the roles of the two objects, not their contents: the former reading side is
  // still reachable through the old pointer and holds the copied controllers.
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
  // Emptying the source makes an unwanted copy visible: had one run, the reading side would fall
  // from 1 controller to 0.
  building.flushCache();
  QelCacheManager::copyNewCachetoOldCache();
  EXPECT_EQ(countOf(reading, 1), 1u);
}

// The log lines from the level tag on (the time stamps differ).
std::vector<std::string> taggedLines(const LogCapture& log) {
  // Cuts each line at its level tag so that logs of different moments can be compared. A line
  // without the tag is kept whole rather than dropped, so the number of lines stays right.
  std::vector<std::string> out;
  for (const std::string& line : log.lines()) {
    const size_t at = line.find(":LOG_");
    out.push_back(at == std::string::npos ? line : line.substr(at));
  }
  return out;
}

// Lists the CSName values in stored order, repeats included. An instance without the key appears
// as "?", so the length still equals the number of instances.
std::vector<std::string> controllerIds(QelCacheManager& side) {
  std::vector<CIMInstance> out;
  side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out);
  std::vector<std::string> ids;
  for (CIMInstance& instance : out) {
    const CIMProperty* key = instance.getPropertyByName("CSName");
    ids.push_back(key != nullptr ? fwtest::stringValue(*key) : "?");
  }
  return ids;
}

TEST_F(CacheTest, EveryCopyOfTheBuildingSideLogsAndStoresTheSame) {
  QelCacheManager& reading = readingSide();
  QelCacheManager& building = buildingSide();  // marked latest
  // A swapped-in list may repeat an instance: each copy leaves it out and says so.
  std::vector<CIMInstance> controllers{controllerInstance(1), controllerInstance(1), controllerInstance(2)};
  // The repeat has to come in by a swap, since addObjInstance would refuse it. The building side
  // now holds 1, 1, 2.
  building.swapObjectInstance(QEL_OBJ_CONTROLLER, controllers);

  // Drops the lines of the setup, so that firstLines holds just what one copy logs.
  log.reset();
  QelCacheManager::copyNewCachetoOldCache();
  const std::vector<std::string> firstLines = taggedLines(log);
  const std::vector<std::string> copied = controllerIds(reading);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_TRUE(log.has(LogCapture::error("QEL_CM_ENTRY_ALREADY_EXIST--Device Type:: 1")));

  // The steps build on each other, as neither side is reset between them. The last field is the
  // number of controllers the reading side must hold after that step's copy.
  struct Step {
    const char* what;
    std::function<void()> change;
    size_t kept;
  };
  const std::vector<Step> steps = {
      {"nothing changed", [] {}, 2},
      {"the reading side gained an instance",
       [&] {
         // Controller 7 exists on the reading side alone, so the next copy must remove it and the
         // count returns to 2.
         rezCIMInstanceWrapper extra = controllerInstance(7);
         reading.addObjInstance(QEL_OBJ_CONTROLLER, extra);
       },
       2},
      {"the reading side was flushed", [&] { reading.flushCache(); }, 2},
      {"the building side gained an instance",
       [&] {
         // The source becomes 1, 1, 2, 3, which copies as three distinct controllers.
         rezCIMInstanceWrapper extra = controllerInstance(3);
         building.addObjInstance(QEL_OBJ_CONTROLLER, extra);
       },
       3},
      {"nothing changed after that", [] {}, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Comes after the change, so that lines logged by the change itself are not taken for lines of
    // the copy.
    log.reset();
    QelCacheManager::copyNewCachetoOldCache();
    // Each copy must log the same lines as the first, including the duplicate error, even when
    // nothing changed since the last one or when the source has grown.
    EXPECT_EQ(taggedLines(log), firstLines);
    std::vector<std::string> expected;
    // Builds the expected list from the source by keeping the first of each repeated name: 1, 1, 2
    // becomes 1, 2 in the same order.
    for (const std::string& id : controllerIds(building))
      if (std::find(expected.begin(), expected.end(), id) == expected.end()) expected.push_back(id);
    EXPECT_EQ(controllerIds(reading), expected);
    EXPECT_EQ(expected.size(), step.kept);
  }
}

// Each controller of a side as "name:ready drives", in stored order.
std::vector<std::string> controllerStates(QelCacheManager& side) {
  // A type that is absent, as after a flush, leaves this list empty and so gives no states, which
  // is what the flush case expects.
  std::vector<CIMInstance> out;
  side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out);
  std::vector<std::string> states;
  for (const CIMInstance& instance : out) {
    const CIMProperty* name = instance.findPropertyByName("CSName");
    const CIMProperty* ready = instance.findPropertyByName("CSNoOfReadyDrives");
    states.push_back((name != nullptr ? fwtest::stringValue(*name) : "?") + ":" +
                     (ready != nullptr ? std::to_string(ready->uint16Value().m_data.at(0)) : "?"));
  }
  return states;
}

// After a copy both sides hold the same instances; whatever one side then
// does to its list, the other keeps reading what was copied.
TEST_F(CacheTest, AChangeAfterACopyStaysOnItsOwnSide) {
  // Each change gets the side as a parameter, so the same entry can run on the source and on the
  // copy of the last copying.
  struct Change {
    const char* what;
    std::function<void(QelCacheManager&)> apply;
    std::vector<std::string> after;  // the changed side's controllers
  };
  const std::vector<Change> changes = {
      {"add",
       [](QelCacheManager& side) {
         rezCIMInstanceWrapper extra = controllerInstance(3);
         side.addObjInstance(QEL_OBJ_CONTROLLER, extra);
       },
       {"qelController_1:4", "qelController_2:4", "qelController_3:4"}},
      {"modify",
       [](QelCacheManager& side) {
         std::vector<CIMProperty> keys{keyOf("CSName", "qelController_2")};
         // Only controller 2 is selected, so the changed side must show 9 for it and 4 for
         // controller 1, while the other side shows 4 for both.
         std::vector<CIMProperty> values{
             CIMProperty("CSNoOfReadyDrives", CIMValue<unsigned short>(9, false, false), false, PDT_UINT16, false)};
         side.modifyObjectInstance(QEL_OBJ_CONTROLLER, keys, values);
       },
       {"qelController_1:4", "qelController_2:9"}},
      {"keyed delete",
       [](QelCacheManager& side) {
         std::vector<CIMProperty> keys{keyOf("CSName", "qelController_1")};
         side.deleteObjectInstance(QEL_OBJ_CONTROLLER, keys);
       },
       {"qelController_2:4"}},
      {"swap",
       [](QelCacheManager& side) {
         // The list handed in has one controller and comes back with the two that were stored, so
         // the exchange must not reach the other side's list.
         std::vector<CIMInstance> other{controllerInstance(5)};
         side.swapObjectInstance(QEL_OBJ_CONTROLLER, other);
         EXPECT_EQ(other.size(), 2u);  // the caller gets the former list
       },
       {"qelController_5:4"}},
      {"flush", [](QelCacheManager& side) { side.flushCache(); }, {}},
  };
  const std::vector<std::string> copied = {"qelController_1:4", "qelController_2:4"};
  for (const Change& change : changes) {
    // Both directions are needed: a list shared after the copy could be altered through either
    // side.
    for (bool changeSource : {true, false}) {
      SCOPED_TRACE(std::string(change.what) + (changeSource ? " on the source" : " on the copy"));
      QelCacheManager& reading = readingSide();
      QelCacheManager& building = buildingSide();  // marked latest
      // The previous pass left the two sides different. Both are emptied so that each pass starts
      // from controllers 1 and 2 alone, with no add refused as a duplicate.
      reading.flushCache();
      building.flushCache();
      for (unsigned n : {1u, 2u}) {
        rezCIMInstanceWrapper controller = controllerInstance(n);
        building.addObjInstance(QEL_OBJ_CONTROLLER, controller);
      }
      QelCacheManager::copyNewCachetoOldCache();
      QelCacheManager& changed = changeSource ? building : reading;
      QelCacheManager& kept = changeSource ? reading : building;
      change.apply(changed);
      EXPECT_EQ(controllerStates(changed), change.after);
      // The side left alone must still read 1:4 and 2:4 in the stored order, whatever was added,
      // altered, removed or swapped on the other.
      EXPECT_EQ(controllerStates(kept), copied);
    }
  }
}

}  // namespace
}  // namespace accesstest
