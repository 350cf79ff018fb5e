// The monitor's passes read the live controllers while a method routine on
// another thread rewrites them under the storage library's guard (a firmware
// flash reads the controller's general information back into the tree):
// every read of the pass is under the same guard. Under ThreadSanitizer
// (scripts/tsan.sh) an unguarded read is reported as a race.

#include <atomic>
#include <thread>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"
#include "tests/support/ProgressWait.h"

namespace monitortest {
namespace {

// Reads each controller's settings back into the tree under the guard, as
// routines do (a firmware flash sets the general information it read, a
// setting method reads the controller's settings back), until told to stop.
class ReadBackRoutine {
 public:
  ReadBackRoutine(KyvMutexHandle guard, STORLIB_NS::StorLib* library, std::vector<STORLIB_NS::QelAdapter*> controllers)
      : guard_(guard), library_(library), controllers_(std::move(controllers)), thread_([this] { run(); }) {}
  ~ReadBackRoutine() {
    stop_ = true;
    thread_.join();
  }
  int rounds() const { return rounds_.load(); }

 private:
  void run() {
    while (!stop_.load()) {
      KyvMutexLock(guard_);
      for (STORLIB_NS::QelAdapter* controller : controllers_) {
        const STORLIB_NS::REZ_GENERAL_INFO2 info = controller->getRezGeneralInfo();
        controller->setRezGeneralInfo(info);
        controller->updateAdapterDynamicProperties(library_);
      }
      KyvMutexUnlock(guard_);
      ++rounds_;
    }
  }

  KyvMutexHandle guard_;
  STORLIB_NS::StorLib* library_;
  std::vector<STORLIB_NS::QelAdapter*> controllers_;
  std::atomic<bool> stop_{false};
  std::atomic<int> rounds_{0};
  std::thread thread_;
};

TEST_F(PollCycleTest, APassReadsTheLiveControllersUnderTheGuardThatARoutineRewritesThemUnder) {
  startMonitor();
  comparePass();
  takeEvents();
  // Quiet passes keep the tree, so the routine's controllers stay the live ones.
  STORLIB_NS::System* tree = monitor_->newSystem.GetSystem();
  comparePass();
  ASSERT_EQ(monitor_->newSystem.GetSystem(), tree);
  ASSERT_FALSE(monitor_->oldAdapterList.empty());

  ReadBackRoutine routine(gateway_.getStorlibGuard(), library_.get(), monitor_->oldAdapterList);
  for (int pass = 0; pass < 5; ++pass) {
    const int before = routine.rounds();
    comparePass();
    // Each pass overlaps the routine's work: it went on meanwhile, or goes
    // on before the next pass.
    ASSERT_TRUE(testsupport::waitForProgress(
        "the routine's next read-back", [&] { return routine.rounds() > before; }, [&] { return routine.rounds(); }));
  }
  EXPECT_EQ(monitor_->newSystem.GetSystem(), tree);
}

}  // namespace
}  // namespace monitortest
