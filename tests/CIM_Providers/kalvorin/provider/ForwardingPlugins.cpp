// A test build of the RAID provider library: the same objects, with plug-ins
// on the disk-drive and concrete-pool views that serve their cached
// instances and hand every method call to the storage gateway's dispatch
// unchanged (path, name and the received arguments). The controller view is
// the library's own.
#include <chrono>
#include <thread>

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/kalvorin/provider/ForwardingView.h"

namespace {

using namespace CIM_NS::fwf;
using kalvorintest::ForwardingView;
using kalvorintest::kNoPrefix;

__attribute__((constructor)) void installForwardingPlugins() {
  PluginRegistrationTable::setFactory("qel_diskdriveview",
                                      createPlugin<ForwardingView<QEL_OBJ_PHYSICAL_DEVICE, kNoPrefix>>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolview",
                                      createPlugin<ForwardingView<QEL_OBJ_CONCRETE_POOL, kNoPrefix>>);
}

}  // namespace

namespace {

// Each sleep advances the clock by its length and takes a millisecond of
// real time, so the threads that poll on it (monitor, listener) do not spin
// and fill the module log while a request is being answered.
class SteppingClock : public CIM_NS::ManualClock {
 public:
  void sleepMs(uint64_t ms) override {
    ManualClock::sleepMs(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

}  // namespace

// Sleeps of the provider's own threads (monitor, listener) advance the
// provider's clock: their seconds pass in a millisecond of real time.
extern "C" __attribute__((visibility("default"))) void kalvorinTestUseManualClock() {
  static SteppingClock clock;
  CIM_NS::setSystemClock(&clock);
}

// The provider's own root (its module log, user database and fixed paths).
extern "C" __attribute__((visibility("default"))) void cmpiTestSetRoot(const char* root) {
  CIM_NS::setSystemRoot(root);
}
