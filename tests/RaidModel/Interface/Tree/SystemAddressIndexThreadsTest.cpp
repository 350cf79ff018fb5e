/*
 * Runs findDescendant and getObject from four threads at once on one tree of 4 controllers with 64
 * drives each. Every round first adds a node, which makes the address index stale, then starts the
 * threads and joins them before the next change, so the tree is not modified while it is being
 * read.
 */
#include "RaidModel/Interface/Tree/System.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/RaidModel/Interface/Tree/IndexedSystem.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;
using treetest::IndexedSystem;

namespace {

Addr drive(STORID_T adapter, STORID_T device) {
  return Addr(adapter, STORID_UNSET, STORID_UNSET, 0, device, BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
}

}  // namespace

// Lookups from several threads share one index: the first rebuilds it while
// the others wait for it, and every thread finds each drive.
TEST(SystemAddressIndexThreads, ConcurrentLookupsShareOneRebuild) {
  IndexedSystem system;
  std::vector<RaidObject*> drives;
  for (STORID_T c = 0; c < 4; ++c) {
    auto* controller = new TestNode("Adapter");
    controller->addr2 = Addr(c);
    system.addChild(controller);
    for (STORID_T d = 0; d < 64; ++d) {
      auto* made = new TestNode();
      made->addr2 = drive(c, d);
      controller->addChild(made);
      drives.push_back(made);
    }
  }
  for (int round = 0; round < 3; ++round) {
    auto* extra = new TestNode();
    // Devices 100 to 102 lie beyond the 0 to 63 already used, so no address is shared.
    extra->addr2 = drive(0, 100 + round);
    static_cast<RaidObject*>(system.children[0])->addChild(extra);  // the index is out of date again
    std::atomic<int> misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        // Threads 0 and 2 take the even positions, 1 and 3 the odd ones, so nearly every drive is
        // looked up by two threads.
        for (size_t i = static_cast<size_t>(t); i < drives.size(); i += 2) {
          if (system.findDescendant(drives[i]->addr2) != drives[i]) ++misses;
          if (system.getObject(drives[i]->addr2) != drives[i]) ++misses;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(system.findDescendant(extra->addr2), extra);
  }
}
