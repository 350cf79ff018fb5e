#include "RaidModel/Interface/Tree/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RaidLib/Util/AddrType.h"
#include "tests/RaidModel/Interface/Tree/IndexedSystem.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;
using treetest::IndexedSystem;

namespace {

Addr unit(STORID_T adapter, STORID_T channel, STORID_T device) {
  return Addr(adapter, STORID_UNSET, STORID_UNSET, channel, device, BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
}

TestNode* node(RaidObject* parent, const Addr& address, const char* type = "TestNode") {
  auto* made = new TestNode(type);
  made->addr2 = address;
  made->addr2.chunkID = address.chunkID;
  parent->addChild(made);
  return made;
}

// Two controllers; the first holds a channel with two drives, the second a
// drive and a logical drive with a chunk.
struct Machine {
  Machine() {
    controller0 = node(&system, Addr(0), "Adapter");
    controller1 = node(&system, Addr(1), "Adapter");
    channel = node(controller0, unit(0, 2, STORID_UNSET));
    drive0 = node(channel, unit(0, 2, 5));
    node(channel, unit(0, 2, 6));
    node(controller1, unit(1, 2, 5));
    logical = node(controller1, Addr(1, STORID_UNSET, 3, STORID_UNSET, STORID_UNSET, BLOCK_UNSET, STORID_UNSET,
                                     STORID_UNSET));
    node(logical, Addr(1, STORID_UNSET, 3, 2, 6, 7, STORID_UNSET, STORID_UNSET));
  }

  IndexedSystem system;
  RaidObject* controller0;
  RaidObject* controller1;
  RaidObject* channel;
  RaidObject* drive0;
  RaidObject* logical;
};

std::vector<Addr> probes() {
  return {Addr(0),
          Addr(1),
          Addr(2),
          Addr(),
          unit(0, 2, STORID_UNSET),
          unit(0, 2, 5),
          unit(0, 2, 6),
          unit(1, 2, 5),
          unit(1, 2, 6),
          unit(0, 9, 9),
          Addr(1, STORID_UNSET, 3, STORID_UNSET, STORID_UNSET, BLOCK_UNSET, STORID_UNSET, STORID_UNSET),
          Addr(1, STORID_UNSET, 3, 2, 6, 7, STORID_UNSET, STORID_UNSET)};
}

// Every probe (and every address the tree holds) finds what the search from
// the top finds, through both the addressed-call lookup and getObject.
void expectSameAsSearch(IndexedSystem& system, const std::string& stage) {
  std::vector<Addr> addresses = probes();
  std::vector<RaidObject*> all;
  system.getChildren(all, true, true);
  for (RaidObject* held : all) addresses.push_back(held->addr2);
  for (const Addr& address : addresses) {
    SCOPED_TRACE(stage + ": adapter " + std::to_string(address.adapterID) + " channel " +
                 std::to_string(address.channelID) + " device " + std::to_string(address.deviceID) + " chunk " +
                 std::to_string(address.chunkID));
    EXPECT_EQ(system.findDescendant(address), system.getChild(address, true));
    // (getObject matches a logical-drive address among the logical drives.)
    if (address.getType() != ADDR_TYPE_LOGICAL) { EXPECT_EQ(system.getObject(address), system.getObjectHelper(address)); }
  }
}

}  // namespace

TEST(SystemAddressIndex, LookupsFollowTheTreeThroughEveryChange) {
  Machine m;
  expectSameAsSearch(m.system, "built");
  EXPECT_EQ(m.system.findDescendant(unit(0, 2, 5)), m.drive0);

  // Copies of held nodes and nodes no index held leave every index current;
  // a held node destroyed makes them stale.
  const uint64_t released = raidObjectsReleased.load();
  { RaidObject copy(*m.drive0), loose; }
  EXPECT_EQ(raidObjectsReleased.load(), released);

  RaidObject* added = node(m.controller1, unit(1, 2, 6));
  expectSameAsSearch(m.system, "drive added");
  EXPECT_EQ(m.system.findDescendant(unit(1, 2, 6)), added);

  // Renumbered in place, with no change to the tree's shape.
  m.drive0->addr2.deviceID = 8;
  expectSameAsSearch(m.system, "drive renumbered");
  EXPECT_EQ(m.system.findDescendant(unit(0, 2, 5)), nullptr);
  EXPECT_EQ(m.system.findDescendant(unit(0, 2, 8)), m.drive0);

  m.channel->deleteChild(m.drive0);
  EXPECT_GT(raidObjectsReleased.load(), released);
  expectSameAsSearch(m.system, "drive deleted");
  EXPECT_EQ(m.system.findDescendant(unit(0, 2, 8)), nullptr);

  // Taken out of its parent's list without the tree being told.
  auto& siblings = m.controller1->children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), added));
  added->setParent(nullptr);
  expectSameAsSearch(m.system, "drive detached");
  EXPECT_EQ(m.system.findDescendant(unit(1, 2, 6)), nullptr);
  delete added;

  // The System's own address is found by getObject only.
  m.system.addr2 = Addr(7);
  expectSameAsSearch(m.system, "system addressed");
  EXPECT_EQ(m.system.getObject(Addr(7)), &m.system);
  EXPECT_EQ(m.system.findDescendant(Addr(7)), nullptr);
}

TEST(SystemAddressIndex, SharedAddressesAreDecidedByTheSearchOrder) {
  // Below controller 0: a channel whose drive holds the address, then a
  // sibling of the channel holding it too. The search for a child compares
  // the controller's children before their subtrees (the sibling); the
  // search for an object goes depth first (the drive).
  Machine m;
  RaidObject* sibling = node(m.controller0, unit(0, 2, 5));
  expectSameAsSearch(m.system, "shared");
  EXPECT_EQ(m.system.findDescendant(unit(0, 2, 5)), sibling);
  EXPECT_EQ(m.system.getObject(unit(0, 2, 5)), m.drive0);

  // A drive renumbered in place onto an address the index holds for another
  // node is seen once the tree changes shape.
  m.drive0->addr2.deviceID = 6;
  node(m.controller1, unit(1, 4, 4));
  expectSameAsSearch(m.system, "renumbered onto another");
}
