#pragma once
// A RAID library object over the simulated controllers (kes0 the full kind,
// kes1 the older one), with what the tests read of its trees: the handles of
// the current controllers and the node opens that a rebuild costs.

#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "RaidModel/Implementation/Qel/System/QelSystem.h"
#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {

class LibraryTest : public QelTest {
 protected:
  explicit LibraryTest(const SimScenario& scenario = SimScenario::bothProfiles()) : QelTest(scenario) {}

  // The read-only handles of the current tree's controllers, in order.
  std::vector<void*> handles(StorLib& lib) {
    std::vector<void*> out;
    for (unsigned long i = 0; i < lib.getNumAdapters(); ++i) {
      out.push_back(static_cast<QelAdapter*>(lib.getAdapter(i))->getHandle());
    }
    return out;
  }
  // Node opens of controller i that a bare enumeration costs (it opens each
  // node to read its record); a build that opens no controller costs that
  // much and no more.
  unsigned enumerationOpens(int i) {
    const unsigned before = sim_.openCounts(i).opens();
    std::vector<_tagREZ_ADAPTER_ENUM_INFO> ignored;
    RezEnumAdaptersA(nullptr, "", &ignored, collect);
    return sim_.openCounts(i).opens() - before;
  }
  // Opens of each controller's node during action.
  template <typename Action>
  std::vector<unsigned> opensDuring(Action action) {
    std::vector<unsigned> before;
    for (int i = 0; i < sim_.controllerCount(); ++i) before.push_back(sim_.openCounts(i).opens());
    action();
    std::vector<unsigned> delta;
    for (int i = 0; i < sim_.controllerCount(); ++i) delta.push_back(sim_.openCounts(i).opens() - before[i]);
    return delta;
  }
  uint32_t recordWord(int controller, size_t offset) const {
    return recordU32(records_.at(static_cast<size_t>(controller)).bytes, offset);
  }
  std::string stringOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
};

}  // namespace qeltest
