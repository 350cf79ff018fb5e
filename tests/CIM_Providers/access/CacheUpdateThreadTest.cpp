// A reader enumerating controllers on its own thread while the updating
// thread rebuilds, copies, flips and exits: the reader always sees a whole
// list, never an emptied or partly copied side. And a reader of one side
// while the other side changes, drops and replaces the lists the two share.
#include <atomic>
#include <functional>
#include <thread>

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
  return ready != nullptr ? ready->m_uint16Value.m_data.at(0) : static_cast<unsigned short>(-1);
}

void fill(QelCacheManager& side, unsigned readyDrives) {
  side.flushCache();
  for (unsigned n = 0; n < kControllers; ++n) {
    rezCIMInstanceWrapper controller = controllerInstance(n);
    controller.getPropertyByName("CSNoOfReadyDrives")->m_uint16Value.m_data[0] = static_cast<unsigned short>(readyDrives);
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

}  // namespace
}  // namespace accesstest
