/*
 * Checks the flat view that FilterCollection builds over a RaidObject tree. A new view holds the
 * root and its descendants breadth first. Each apply call narrows the current result, by type name
 * or by a filter object, and resetFilters brings the full set back, so one view serves several
 * checks in a row. The tests copy the view into a plain vector and compare node pointers, which
 * checks membership and order together. The compare functions and the trace output controlled by
 * universalDebugFlag have tests of their own.
 */
#include "RaidModel/Interface/Tree/FilterCollection.h"

#include <gtest/gtest.h>

#include <string>

#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Tree/RaidCompare.h"
#include "RaidModel/Interface/Tree/RaidFilter.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;

namespace {

using Nodes = std::vector<RaidObject*>;

// Takes a non-const reference because the result of apply or resetFilters, itself a reference to a
// view, is passed straight in.
Nodes contents(FilterCollection& view) {
  Nodes out;
  for (unsigned long i = 0; i < view.size(); ++i) out.push_back(view.elementAt(static_cast<int>(i)));
  return out;
}

// Only the channel and device numbers are set. The caller owns the node until a parent takes it
// through addChild.
TestNode* node(const char* type, unsigned long channel, unsigned long device) {
  auto* n = new TestNode(type);
  n->addr2.channelID = channel;
  n->addr2.deviceID = device;
  return n;
}

// The destructor counts into an int owned by the test, so the count can still be read after the
// collection has deleted the filter.
class OddDevices : public RaidFilter {
 public:
  explicit OddDevices(int* destroyed) : destroyed_(destroyed) {}
  ~OddDevices() override { ++*destroyed_; }
  // The marker 0x7fffffff is itself odd, so without the first test a node that has no device
  // number would pass as an odd device.
  bool accept_object(RaidObject* object) override { const uint64_t id = object->getAddr2().deviceID;
    return id != 0x7fffffff && id % 2 == 1;
  }

 private:
  int* destroyed_;
};

// A system with one controller holding two channels (ids 1 and 0), each with
// one drive, and a chunk below each drive.
struct Tree {
  // Channel 1 is added before channel 0, so tree order and sorted order differ and a missing sort
  // shows up in the results.
  Tree() {
    controller = new TestNode("Adapter");
    channel1 = node("Channel", 1, 0x7fffffff);
    channel0 = new TestNode("SASChannel", "Channel", "Channel");
    channel0->addr2.channelID = 0;
    drive1 = node("HardDrive", 1, 3);
    drive0 = node("HardDrive", 0, 5);
    chunk1 = node("Chunk", 1, 3);
    chunk0 = node("Chunk", 0, 5);
    root.addChild(controller);
    controller->addChild(channel1);
    controller->addChild(channel0);
    channel1->addChild(drive1);
    channel0->addChild(drive0);
    drive1->addChild(chunk1);
    drive0->addChild(chunk0);
  }
  // The nodes below root are on the heap and are freed here; root itself is a member and goes with
  // the struct.
  ~Tree() { root.deleteAllChildren(); }
  TestNode root{"System"};
  TestNode *controller, *channel1, *channel0, *drive1, *drive0, *chunk1, *chunk0;
};

}  // namespace

TEST(FilterCollection, BreadthFirstViewNarrowedAndSorted) {
  Tree t;
  FilterCollection view(&t.root);
  EXPECT_EQ(contents(view), (Nodes{&t.root, t.controller, t.channel1, t.channel0, t.drive1, t.drive0, t.chunk1, t.chunk0}));
  EXPECT_EQ(view.elementAt(-1), nullptr);
  EXPECT_EQ(view.elementAt(static_cast<int>(view.size())), nullptr);

  // With false the matches stay in tree order, so the drive on channel 1 comes first.
  EXPECT_EQ(contents(view.apply("HardDrive", false)), (Nodes{t.drive1, t.drive0}));
  // With true they are sorted: chunk0 (channel 0, device 5) precedes chunk1 (channel 1, device 3),
  // so the channel outranks the device.
  EXPECT_EQ(contents(view.resetFilters().apply("Chunk", true)), (Nodes{t.chunk0, t.chunk1}));
  // Asking for Channel also finds the SASChannel node, while asking for SASChannel leaves the
  // plain channel out.
  EXPECT_EQ(contents(view.resetFilters().apply("Channel", true)), (Nodes{t.channel0, t.channel1}));
  EXPECT_EQ(contents(view.resetFilters().apply("SASChannel", true)), (Nodes{t.channel0}));
  EXPECT_EQ(contents(view.resetFilters().apply("Nothing", true)), Nodes{});
  EXPECT_EQ(view.resetFilters().size(), 8u);

  // Two filters in a row narrow twice; a filter object is deleted after its pass.
  int destroyed = 0;
  // The first pass keeps all eight nodes; the second drops the root, controller and channels and
  // keeps the device numbers 3, 5, 3 and 5.
  view.apply("RaidObject", false).apply(new OddDevices(&destroyed));
  EXPECT_EQ(contents(view), (Nodes{t.drive1, t.drive0, t.chunk1, t.chunk0}));
  EXPECT_EQ(destroyed, 1);
  view.sort(nullptr);
  EXPECT_EQ(contents(view), (Nodes{t.drive1, t.drive0, t.chunk1, t.chunk0}));
  // drive0 and chunk0 share channel 0 and device 5, so only the channel of the front node is
  // checked, not which of the two it is.
  view.sort(compareChunks);
  EXPECT_EQ(contents(view).front()->getAddr2().channelID, 0u);

  FilterCollection empty(nullptr);
  EXPECT_EQ(empty.size(), 0u);
}

TEST(FilterCollection, CompareFunctions) {
  TestNode a, b;
  // The numbers after the type are adapter, array, logical drive, channel and device. Each
  // function compares its own level: adapter 1 is below 2, but array 2 is not below 1. Equal
  // values give false both ways, as a sort predicate must.
  a.addr2 = Addr2(STORLIB_QEL, 1, 2, 3, 4, 5, 0, 0, 0);
  b.addr2 = Addr2(STORLIB_QEL, 2, 1, 3, 4, 6, 0, 0, 0);
  EXPECT_TRUE(compareAdapters(&a, &b));
  EXPECT_FALSE(compareArrays(&a, &b));
  EXPECT_TRUE(compareArrays(&b, &a));
  EXPECT_FALSE(compareLogicalDrives(&a, &b));
  EXPECT_FALSE(compareChannels(&a, &b));
  EXPECT_TRUE(compareChunks(&a, &b));  // same channel, lower device
  // An unset channel is a very large number, so it sorts after real ones: 4 is below 0x7fffffff.
  b.addr2.channelID = 0x7fffffff;
  EXPECT_TRUE(compareChannels(&a, &b));
}

TEST(FilterCollection, TraceLinesFollowTheDebugFlag) {
  // The test never calls resetFilters itself; the first two lines come from the constructor
  // filling the view.
  const std::string operations =
      "FilterCollection::resetFilters()\nFilterCollection::repackResultSet\nFilterCollection::apply(HardDrive)\n"
      "FilterCollection::repackResultSet\nFilterCollection::size\nFilterCollection::elementAt(0)\n";
  struct Case {
    uint64_t flag;
    std::string expected;
  } cases[] = {
      {0, ""},
      {0x10, "Constructing FilterCollection\n" + operations},
      {0x20, operations + "Destructing FilterCollection\n"},
      {0x40, operations},
      {0x80, operations},
  };
  TestNode root;
  for (const Case& c : cases) {
    universalDebugFlag = c.flag;
    testing::internal::CaptureStderr();
    auto* view = new FilterCollection(&root);
    view->apply("HardDrive", false);
    view->size();
    view->elementAt(0);
    // The view is deleted before the captured text is read, so that the destructor's line is
    // included.
    delete view;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << c.flag;
  }
  universalDebugFlag = 0;
}

TEST(FilterCollection, DevicesSortByTheirChannelThenDevice) {
  RaidObject root;
  auto* channel1 = new SCSIChannel();
  auto* channel0 = new SCSIChannel();
  channel1->getAddr2().channelID = 1;
  channel0->getAddr2().channelID = 0;
  root.addChild(channel1);
  root.addChild(channel0);
  auto device = [](Channel* channel, PhysicalDevice* d, unsigned long id) {
    // The channel pointer is set as well as the parent link, because the sort reads the channel
    // number through it.
    d->setChannel(channel);
    d->getAddr2().deviceID = id;
    channel->addChild(d);
    return d;
  };
  PhysicalDevice* drive14 = device(channel1, new HardDrive(), 4);
  PhysicalDevice* cdrom12 = device(channel1, new CDROMDrive(), 2);
  PhysicalDevice* drive07 = device(channel0, new HardDrive(), 7);
  // The device's channel decides, not the channel number in its own address.
  drive07->getAddr2().channelID = 9;

  FilterCollection view(&root);
  EXPECT_EQ(contents(view.apply("PhysicalDevice", true)), (Nodes{drive07, cdrom12, drive14}));
  EXPECT_EQ(contents(view.resetFilters().apply("HardDrive", true)), (Nodes{drive07, drive14}));
  EXPECT_EQ(contents(view.resetFilters().apply("HardDrive", false)), (Nodes{drive14, drive07}));
  root.deleteAllChildren();
}
