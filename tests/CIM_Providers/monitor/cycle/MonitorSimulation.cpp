// Compiled without the framework's seam namespace: the root and clock set
// here are the storage library's.
#include "tests/CIM_Providers/monitor/cycle/MonitorSimulation.h"

#include <sys/stat.h>

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "tests/support/SimulatedHost.h"

namespace monitortest {

namespace {

// A system whose build finds the controllers busy.
class BusySystem : public STORLIB_NS::QelSystem {
 public:
  // The answer goes into ret and no child is added, so a read that gets this object ends busy with
  // an empty tree.
  void buildChildren(STORLIB_NS::StorLib*, STORLIB_NS::Ret& ret) override { ret.setBusy(); }
};

}  // namespace

STORLIB_NS::System* ScriptedLibrary::newSystem() {
  if (duringRead_) {
    // Moved out and cleared before the call, so the change runs once even if it starts another
    // read, and a change it installs for a later read is kept.
    const std::function<void()> change = std::move(duringRead_);
    duringRead_ = nullptr;
    change();
  }
  // Counts down one per read. The change above has already run by then, so it also takes place
  // when the read answers busy.
  if (busyReads_ > 0) {
    --busyReads_;
    return new BusySystem();
  }
  return QelLib::newSystem();
}

void ScriptedLibrary::scriptEvents(uint32_t controller, const std::string& xml) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[controller].push_back(xml);
}

void ScriptedLibrary::holdEventFetches() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void ScriptedLibrary::releaseEventFetches() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  // Wakes all, because held fetches and waitForHeldFetch() wait on the same condition variable for
  // different things.
  changed_.notify_all();
}

void ScriptedLibrary::waitForHeldFetch() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Needs holdEventFetches() first: a fetch that is not held raises and lowers waiting_ without
  // giving up the mutex, so it would go unseen here.
  changed_.wait(lock, [&] { return waiting_ > 0; });
}

STORLIB_NS::Ret ScriptedLibrary::getEvents(const STORLIB_NS::Addr& address, unsigned long start, char** xml) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    ++fetches_;
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !held_; });
    --waiting_;
    // Looked up after the hold ends, so a text scripted while the fetch waited is still served.
    // Texts go out in the order given, one per fetch.
    auto it = scripts_.find(static_cast<uint32_t>(address.getAdapterID()));
    if (it != scripts_.end() && !it->second.empty()) {
      const std::string text = it->second.front();
      it->second.pop_front();
      // The old buffer is freed as an array, so the caller must pass null or memory from new[],
      // and must free the new text the same way.
      delete[] *xml;
      *xml = new char[text.size() + 1];
      std::memcpy(*xml, text.c_str(), text.size() + 1);
      return STORLIB_NS::Ret(0);
    }
  }
  // Reached with the mutex released, so the real fetch does not block the scripting calls.
  return QelLib::getEvents(address, start, xml);
}

struct MonitorSimulation::Parts {
  explicit Parts(const STORLIB_NS::rezsim::SimScenario& scenario) : host(scenario) {}
  testsupport::SimulatedHost host;
};

MonitorSimulation::MonitorSimulation(const STORLIB_NS::rezsim::SimScenario& scenario)
    : parts_(std::make_unique<Parts>(scenario)) {}

// Defaulted here, where Parts is complete, because unique_ptr cannot delete a type that is only
// declared.
MonitorSimulation::~MonitorSimulation() = default;

STORLIB_NS::rezsim::ControllerSimulator& MonitorSimulation::simulator() { return parts_->host.simulator; }

void MonitorSimulation::advanceLibraryMs(uint64_t ms) { parts_->host.clock.sleepMs(ms); }

ScriptedLibrary* MonitorSimulation::makeLibrary() { return new ScriptedLibrary(); }

}  // namespace monitortest
