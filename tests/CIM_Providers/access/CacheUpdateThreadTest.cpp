// A reader enumerating controllers on its own thread while the updating
// thread rebuilds, copies, flips and exits: the reader always sees a whole
// list, never an emptied or partly copied side. And a reader of one side
// while the other side changes, drops and replaces the lists the two share.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "tests/CIM_Providers/access/AccessTestSupport.h"

namespace accesstest {
namespace {

constexpr unsigned kControllers = 8;
constexpr int kRounds = 20;

// Reads the controllers of the side `side` gives, on a thread of its own,
// until stopped (and at least three times); counts the reads `refused`
// returns true for.
class ControllerReader {
 public:
  ControllerReader(std::function<QelCacheManager*()> side, std::function<bool(uint32_t, const std::vector<CIMInstance>&)> refused)
      : m_thread([this, side, refused] {
          while (!m_stop.load() || m_reads.load() < 3) {
            std::vector<CIMInstance> out;
            const uint32_t code = side()->getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out);
            if (refused(code, out)) m_refused.fetch_add(1);
            m_reads.fetch_add(1);
          }
        }) {}
  ~ControllerReader() { refusedReads(); }
  ControllerReader(const ControllerReader&) = delete;
  ControllerReader& operator=(const ControllerReader&) = delete;

  // Stops the reader and waits for it.
  int refusedReads() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
    return m_refused.load();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_reads{0};
  std::atomic<int> m_refused{0};
  std::thread m_thread;
};

unsigned short readyDrives(const CIMInstance& controller) {
  const CIMProperty* ready = controller.findPropertyByName("CSNoOfReadyDrives");
  return ready != nullptr ? ready->uint16Value().m_data.at(0) : static_cast<unsigned short>(-1);
}

void fill(QelCacheManager& side, unsigned readyDrives) {
  side.flushCache();
  for (unsigned n = 0; n < kControllers; ++n) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    controller.getPropertyByName("CSNoOfReadyDrives")->mutableUint16Value().m_data[0] = static_cast<unsigned short>(readyDrives);
    side.addObjInstance(QEL_OBJ_CONTROLLER, controller);
  }
}

TEST_F(CacheTest, ReadersNeverSeeAPartialSideDuringARebuild) {
  fill(readingSide(), 0);
  fill(buildingSide(), 0);
  for (int round = 1; round <= kRounds; ++round) {
    // One round per reader, so that no reader holds a side across the next
    // rebuild's clearing of it.
    ControllerReader reader([] { return QelCacheManager::getInstance(true); },
                            [](uint32_t code, const std::vector<CIMInstance>& out) {
                              return code != 0 || out.size() != kControllers;
                            });
    QelCacheManager::initCacheUpdate();
    fill(*QelCacheManager::getInstance(true), static_cast<unsigned>(round));
    QelCacheManager::copyNewCachetoOldCache();
    QelCacheManager::reverseCacheSwapFlag();
    QelCacheManager::exitCacheUpdate();
    EXPECT_EQ(reader.refusedReads(), 0) << "round " << round;
  }
  std::vector<CIMInstance> newest;
  ASSERT_EQ(readingSide().getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, newest), 0u);
  EXPECT_EQ(newest.at(0).getPropertyByName("CSNoOfReadyDrives")->getUint16Value().m_data.at(0), kRounds);
}

// The reading side shares its lists with the building side after each copy.
// The reader, inside the shared list, must see every controller with one
// ready-drive count (a whole round), while the building side changes the
// shared list (taking its own copy), deletes from it, flushes it, and the
// next copy drops the reading side's former list.
TEST_F(CacheTest, AReaderOfASharedListSeesWholeRoundsWhileTheOtherSideChangesIt) {
  QelCacheManager& reading = readingSide();
  QelCacheManager& building = buildingSide();  // marked latest
  fill(building, 0);
  QelCacheManager::copyNewCachetoOldCache();
  // A read is whole when it has every controller, all of one round.
  ControllerReader reader([&reading] { return &reading; },
                          [](uint32_t, const std::vector<CIMInstance>& out) {
                            if (out.size() != kControllers) return true;
                            for (const CIMInstance& instance : out)
                              if (readyDrives(instance) != readyDrives(out.front())) return true;
                            return false;
                          });
  std::vector<CIMProperty> everyController;
  for (int round = 1; round <= kRounds; ++round) {
    std::vector<CIMProperty> ready{CIMProperty("CSNoOfReadyDrives",
                                               CIMValue<unsigned short>(static_cast<unsigned short>(round), false, false),
                                               false, PDT_UINT16, false)};
    building.modifyObjectInstance(QEL_OBJ_CONTROLLER, everyController, ready);
    QelCacheManager::copyNewCachetoOldCache();
    std::vector<CIMProperty> first{keyOf("CSName", "qelController_0")};
    building.deleteObjectInstance(QEL_OBJ_CONTROLLER, first);
    building.flushCache();
    fill(building, static_cast<unsigned>(round));
    QelCacheManager::copyNewCachetoOldCache();
  }
  EXPECT_EQ(reader.refusedReads(), 0);
  std::vector<CIMInstance> last;
  reading.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, last);
  EXPECT_EQ(last.size(), kControllers);
}

// A setting read back replaces one controller's instance on both sides
// (which share their lists after a copy) while a client reads it by its key
// on another thread: every read finds the instance, old or new, and the
// other controllers stay as they were.
TEST_F(CacheTest, AReaderOfOneControllerFindsItWhileItsInstanceIsReplacedOnBothSides) {
  QelCacheManager& reading = readingSide();
  QelCacheManager& building = buildingSide();  // marked latest
  fill(building, 0);
  QelCacheManager::copyNewCachetoOldCache();
  const std::vector<CIMProperty> third{keyOf("CSName", "qelController_3")};
  std::atomic<unsigned short> lastReplaced{0};
  std::atomic<bool> wentBack{false};
  ControllerReader reader([&reading] { return &reading; }, [&](uint32_t, const std::vector<CIMInstance>&) {
    std::vector<CIMInstance> out;
    const unsigned short before = lastReplaced.load();
    if (reading.getRepositoryObject(QEL_OBJ_CONTROLLER, "", third, false, out) != 0 || out.size() != 1) return true;
    // A read never shows a value older than one replaced before it began.
    if (readyDrives(out.front()) < before) wentBack.store(true);
    return false;
  });
  for (int round = 1; round <= kRounds; ++round) {
    rezCIMInstanceWrapper replacement = controllerInstance(3);
    replacement.getPropertyByName("CSNoOfReadyDrives")->mutableUint16Value().m_data[0] =
        static_cast<unsigned short>(round);
    EXPECT_EQ(reading.replaceObjectInstance(QEL_OBJ_CONTROLLER, third, replacement), 0u);
    EXPECT_EQ(building.replaceObjectInstance(QEL_OBJ_CONTROLLER, third, replacement), 0u);
    lastReplaced.store(static_cast<unsigned short>(round));
  }
  EXPECT_EQ(reader.refusedReads(), 0);
  EXPECT_FALSE(wentBack.load());
  for (QelCacheManager* side : {&reading, &building}) {
    std::vector<CIMInstance> all;
    ASSERT_EQ(side->getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, all), 0u);
    ASSERT_EQ(all.size(), kControllers);
    for (const CIMInstance& controller : all) {
      const bool replaced = controller.findPropertyByName("CSName")->stringValue().m_data.at(0) == "qelController_3";
      EXPECT_EQ(readyDrives(controller), replaced ? kRounds : 0);
    }
  }
  std::vector<CIMProperty> ninth{keyOf("CSName", "qelController_9")};
  EXPECT_EQ(reading.replaceObjectInstance(QEL_OBJ_CONTROLLER, ninth, controllerInstance(9)), 1u);
}

// The controllers' ready-drive counts that another thread (not the updating
// one) reads from the side.
std::vector<unsigned short> readyDrivesSeenElsewhere(QelCacheManager& side) {
  std::vector<unsigned short> seen;
  std::thread([&] {
    std::vector<CIMInstance> out;
    side.getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, out);
    for (const CIMInstance& instance : out) seen.push_back(readyDrives(instance));
  }).join();
  return seen;
}

void rebuild(unsigned readyDrives) {
  QelCacheManager::initCacheUpdate();
  fill(*QelCacheManager::getInstance(true), readyDrives);
  QelCacheManager::copyNewCachetoOldCache();
  QelCacheManager::reverseCacheSwapFlag();
  QelCacheManager::exitCacheUpdate();
}

// A reader keeps the side it took across a flip; the next rebuild clears and
// refills that side. Until the rebuild's copy the reader finds the side as
// the last rebuild left it, while the rebuilding thread works on its own
// build; after the copy both sides hold the new build.
TEST_F(CacheTest, ASideHeldAcrossAFlipShowsTheLastWholeBuildUntilTheNextRebuildsCopy) {
  rebuild(1);
  QelCacheManager* held = QelCacheManager::getInstance(true);
  rebuild(2);
  const std::vector<unsigned short> second(kControllers, 2);
  ASSERT_EQ(readyDrivesSeenElsewhere(*held), second);

  QelCacheManager::initCacheUpdate();
  QelCacheManager* building = QelCacheManager::getInstance(true);
  ASSERT_EQ(building, held);
  building->flushCache();
  std::vector<CIMInstance> none;
  EXPECT_EQ(building->getRepositoryObject(QEL_OBJ_CONTROLLER, "", {}, false, none), 3u);
  EXPECT_EQ(readyDrivesSeenElsewhere(*held), second);
  rezCIMInstanceWrapper first = controllerInstance(0);
  first.getPropertyByName("CSNoOfReadyDrives")->mutableUint16Value().m_data[0] = 3;
  building->addObjInstance(QEL_OBJ_CONTROLLER, first);
  EXPECT_EQ(readyDrivesSeenElsewhere(*held), second);
  EXPECT_EQ(countOf(*building, QEL_OBJ_CONTROLLER), 1u);  // the rebuild sees its own build

  fill(*building, 3);
  QelCacheManager::copyNewCachetoOldCache();
  const std::vector<unsigned short> third(kControllers, 3);
  EXPECT_EQ(readyDrivesSeenElsewhere(*held), third);
  QelCacheManager::reverseCacheSwapFlag();
  QelCacheManager::exitCacheUpdate();
  EXPECT_EQ(readyDrivesSeenElsewhere(readingSide()), third);
  EXPECT_EQ(readyDrivesSeenElsewhere(buildingSide()), third);
}

// Another thread's copy while a rebuild is under way (the first fill's second
// copy) carries the building side as it was last whole, never the rebuild's
// cleared or partial build.
TEST_F(CacheTest, AnotherThreadsCopyDuringARebuildCarriesTheLastWholeBuild) {
  rebuild(1);
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  QelCacheManager::initCacheUpdate();
  QelCacheManager* building = QelCacheManager::getInstance(true);  // marked latest
  building->flushCache();
  std::thread([] { QelCacheManager::copyNewCachetoOldCache(); }).join();
  const std::vector<unsigned short> first(kControllers, 1);
  EXPECT_EQ(readyDrivesSeenElsewhere(*reading), first);
  EXPECT_EQ(readyDrivesSeenElsewhere(*building), first);
  // The rebuild goes on with its own build, which its copy then carries.
  EXPECT_EQ(countOf(*building, QEL_OBJ_CONTROLLER), 0u);
  fill(*building, 2);
  QelCacheManager::copyNewCachetoOldCache();
  EXPECT_EQ(readyDrivesSeenElsewhere(*reading), std::vector<unsigned short>(kControllers, 2));
  QelCacheManager::exitCacheUpdate();
}

// A rebuild that ends before its copy (a builder threw) leaves its side with
// what it stored so far, for every thread.
TEST_F(CacheTest, ARebuildEndedBeforeItsCopyLeavesItsSideWithWhatItStored) {
  rebuild(1);
  QelCacheManager::initCacheUpdate();
  QelCacheManager* building = QelCacheManager::getInstance(true);
  building->flushCache();
  building->addObjInstance(QEL_OBJ_CONTROLLER, controllerInstance(0));
  QelCacheManager::exitCacheUpdate();
  EXPECT_EQ(countOf(*building, QEL_OBJ_CONTROLLER), 1u);
  EXPECT_EQ(readyDrivesSeenElsewhere(*building).size(), 1u);
  EXPECT_EQ(readyDrivesSeenElsewhere(readingSide()), std::vector<unsigned short>(kControllers, 1));
}

}  // namespace
}  // namespace accesstest
