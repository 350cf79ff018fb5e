/*
 * Exercises the tree behaviour that nodes get from RaidObject: change notices to ancestors, child
 * positions, type names, searches, XML attributes and copying. TestNode records the nodes
 * announced to it in its added and removed lists, which lets the tests check the order of notices.
 * globalRaidObjectCounter is shared by the whole process, so tests take its value first and check
 * differences from it. Roots live on the stack and their descendants on the heap; a node's
 * destructor does not free its children, so tests call deleteAllChildren before the root goes.
 */
#include "RaidModel/Interface/Tree/RaidObject.h"

#include <gtest/gtest.h>

#include <string>

#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;

namespace {

using Nodes = std::vector<RaidObject*>;

// The writer stores its output through the address of text. The pointer stays null if nothing was
// written, and a std::string must not be built from null.
std::string baseAttributes(const RaidObject& node, bool userConfig) {
  char* text = nullptr;
  XMLWriter w(&text);
  if (userConfig) {
    node.writeToXML(&w);
  } else {
    node.writeTo(&w);
  }
  return text == nullptr ? "" : text;
}

// A small payload for a node: its type name appears as the node's attachmentType, and its single
// attribute is written along with the node's own.
class Attachment : public Serializable {
 public:
  bool isInstanceOf(const char* name) const override { return Serializable::isInstanceOf(name); }
  const char* typeName() const override { return "Extra"; }
  void writeTo(Writer* w) const override;
};
}  // namespace

void Attachment::writeTo(Writer* w) const { w->writeInt("extra", 1); }

TEST(RaidObject, AddChildAnnouncesEachNodeOnceToEveryAncestor) {
  const uint64_t live = globalRaidObjectCounter;
  TestNode ancestor;
  auto* parent = new TestNode;
  ancestor.addChild(parent);
  ancestor.added.clear();

  auto* node = new TestNode;
  auto* first = new TestNode;
  auto* grandchild = new TestNode;
  auto* second = new TestNode;
  first->addChild(grandchild);
  node->addChild(first);
  node->addChild(second);
  // Building the subtree already left notices here. They are cleared so that the later checks show
  // whether nodes inside the subtree are told again when it is attached.
  node->added.clear();
  first->added.clear();

  parent->addChild(node);
  // The notices run depth first with a parent before its children, so grandchild comes before
  // second.
  EXPECT_EQ(parent->added, (Nodes{node, first, grandchild, second}));
  EXPECT_EQ(ancestor.added, (Nodes{node, first, grandchild, second}));
  EXPECT_TRUE(node->added.empty());
  EXPECT_TRUE(first->added.empty());
  EXPECT_EQ(node->getParent(), parent);
  // Six nodes: ancestor, parent, node, first, grandchild and second.
  EXPECT_EQ(globalRaidObjectCounter, live + 6);

  // Deleting tells the parent and every further ancestor about each node.
  parent->deleteChild(node);
  // Removal runs the other way round for parents: children are reported before the node that holds
  // them, and the deleted node comes last.
  EXPECT_EQ(parent->removed, (Nodes{grandchild, first, second, node}));
  EXPECT_EQ(ancestor.removed, parent->removed);
  EXPECT_EQ(parent->getChildCount(), 0u);
  EXPECT_EQ(globalRaidObjectCounter, live + 2);
  ancestor.deleteAllChildren();
  EXPECT_EQ(ancestor.removed.back(), parent);
  EXPECT_EQ(globalRaidObjectCounter, live + 1);
}

TEST(RaidObject, ChildPositionsAndIndexLookups) {
  TestNode root;
  auto* a = new TestNode;
  auto* b = new TestNode;
  auto* c = new TestNode;
  root.addChild(nullptr);
  root.addChild(a);
  // Position 0 puts b ahead of a; position 2 then equals the child count and appends c. Null
  // children are ignored with or without a position.
  root.addChild(b, 0);
  root.addChild(c, 2);
  root.addChild(nullptr, 0);
  EXPECT_EQ(root.getChildren(), (Nodes{b, a, c}));
  EXPECT_EQ(root.getChild(-1), nullptr);
  EXPECT_EQ(root.getChild(3), nullptr);
  EXPECT_EQ(root.getChild(0), b);
  root.deleteChild(&root);  // not a direct child: nothing happens
  EXPECT_EQ(root.getChildCount(), 3u);
  root.deleteAllChildren();
}

TEST(RaidObject, KindAndAncestry) {
  TestNode root("HardDrive");
  auto* child = new TestNode;
  root.addChild(child);
  for (const char* name : {"HardDrive", "RaidObject", "Serializable"}) EXPECT_TRUE(root.isInstanceOf(name)) << name;
  // Names must match exactly: a different case, a mere prefix and the C++ class name of the test
  // node all fail.
  for (const char* name : {"raidobject", "Raid", "TestNode"}) EXPECT_FALSE(root.isInstanceOf(name)) << name;
  Attachment attachment;
  EXPECT_TRUE(attachment.isInstanceOf("Serializable"));
  // Null is treated differently by the two calls: hasAncestor accepts it, isAncestorOf rejects it.
  EXPECT_TRUE(root.hasAncestor(nullptr));
  EXPECT_TRUE(child->hasAncestor(&root));
  EXPECT_FALSE(root.hasAncestor(child));
  EXPECT_FALSE(root.isAncestorOf(nullptr));
  EXPECT_TRUE(root.isAncestorOf(child));
  EXPECT_EQ(child->getRoot(), &root);
  EXPECT_EQ(root.getRoot(), &root);
  root.deleteAllChildren();
}

TEST(RaidObject, CollectingChildren) {
  TestNode root;
  auto* channel = new TestNode("Channel");
  auto* drive1 = new TestNode("HardDrive");
  auto* drive2 = new TestNode("HardDrive");
  auto* deep = new TestNode("HardDrive");
  root.addChild(drive1);
  root.addChild(channel);
  root.addChild(drive2);
  channel->addChild(deep);

  // The call appends to the list it is given. The last argument skips nodes already present, so
  // drive1 stays single here and appears twice in the next call.
  Nodes out{drive1};
  root.getChildren(out, "HardDrive", false, true);
  EXPECT_EQ(out, (Nodes{drive1, drive2}));
  out = {drive1};
  root.getChildren(out, "HardDrive", false, false);
  EXPECT_EQ(out, (Nodes{drive1, drive1, drive2}));
  out.clear();
  // The third argument makes the search recursive. The channel sits between the drives, so deep is
  // found between them.
  root.getChildren(out, "HardDrive", true, false);
  EXPECT_EQ(out, (Nodes{drive1, deep, drive2}));
  out.clear();
  root.getChildren(out, true, true);
  EXPECT_EQ(out, (Nodes{drive1, channel, deep, drive2}));

  auto* phy = new TestNode("SASPhy");
  auto* drivePhy = new TestNode("SASPhy");
  channel->addChild(phy);
  deep->addChild(drivePhy);
  // These nodes only report the name SASPhy, so the returned pointers are compared as bare
  // addresses and not used as SASPhy objects.
  const std::vector<SASPhy*> phys = root.getSASPhys();
  ASSERT_EQ(phys.size(), 2u);
  EXPECT_EQ(static_cast<void*>(phys[0]), drivePhy);  // depth first: the drive's PHY comes first
  EXPECT_EQ(static_cast<void*>(phys[1]), phy);
  root.deleteAllChildren();
}

TEST(RaidObject, AddressLookups) {
  TestNode root;
  // Gives the root an address of its own, so that Addr(0) can show which lookups include the
  // starting node.
  root.addr2.adapterID = 0;
  auto* channel = new TestNode;
  channel->addr2 = Addr2(STORLIB_QEL, 0, 0x7fffffff, 0x7fffffff, 1, 0x7fffffff, 0x7fffffffffffffff, 0x7fffffff,
                         0x7fffffff);
  auto* device = new TestNode;
  device->addr2 = Addr2(STORLIB_QEL, 0, 0x7fffffff, 0x7fffffff, 1, 4, 0x7fffffffffffffff, 0x7fffffff, 0x7fffffff);
  root.addChild(channel);
  channel->addChild(device);

  const Addr deviceAddr(0, 0x7fffffff, 0x7fffffff, 1, 4, 0x7fffffffffffffff, 0x7fffffff, 0x7fffffff);
  Addr2 typedDevice = device->addr2;
  Addr2 otherType = device->addr2;
  // Same numbers under another library type: an Addr2 lookup compares the type too, so this one
  // must find nothing.
  otherType.storlibType = STORLIB_ZELT;
  // The device is a grandchild, so the lookup without recursion misses it.
  EXPECT_EQ(root.getChild(deviceAddr, false), nullptr);
  EXPECT_EQ(root.getChild(deviceAddr, true), device);
  EXPECT_EQ(root.getChild(typedDevice, true), device);
  EXPECT_EQ(root.getChild(otherType, true), nullptr);
  EXPECT_EQ(root.getChild(Addr(0), true), nullptr);  // never the node itself
  EXPECT_EQ(root.getObject(Addr(0)), &root);
  EXPECT_EQ(root.getObject(0, 0x7fffffff, 0x7fffffff, 1, 4), device);
  EXPECT_EQ(root.getObject(otherType), nullptr);
  EXPECT_TRUE(*device == *device);
  EXPECT_TRUE(*device != *channel);
  root.deleteAllChildren();
}

TEST(RaidObject, BaseAttributesWrittenAndRead) {
  RaidObject node;
  EXPECT_EQ(baseAttributes(node, false), " typeName=\"RaidObject\" attachmentType=\"none\"");
  node.addr2.storlibType = STORLIB_QEL;
  node.addr2.adapterID = 0;
  // Unset numbers are left out, but controller 0 is a real number and is written.
  EXPECT_EQ(baseAttributes(node, false),
            " typeName=\"RaidObject\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"0\"");
  // The user configuration form drops attachmentType.
  EXPECT_EQ(baseAttributes(node, true), " typeName=\"RaidObject\" storlibType=\"9\" controllerID=\"0\"");
  node.addr2 = Addr2(STORLIB_QEL, 1, 2, 3, 4, 5, 6, 7, 8);
  node.addr2.chunkID = 6;
  node.addr2.sasPhyID = 8;
  node.attach(new Attachment);
  EXPECT_EQ(baseAttributes(node, false),
            " typeName=\"RaidObject\" attachmentType=\"Extra\" extra=\"1\" storlibType=\"9\" controllerID=\"1\""
            " arrayID=\"2\" logicalDriveID=\"3\" channelID=\"4\" deviceID=\"5\" chunkID=\"6\" itemID=\"7\" phyID=\"8\"");
  node.attach(node.pAttachment);  // the same attachment is kept, not freed

  RaidObject read;
  read.attributeList.Append("controllerID", "3");
  read.attributeList.Append("phyID", "7");
  read.attributeList.Append("typeName", "X");
  // Numbers missing from the attribute list end up unset; the chunk number has a 64-bit unset
  // marker, unlike the channel's.
  read.initBaseAttributes();
  EXPECT_EQ(read.addr2.adapterID, 3u);
  EXPECT_EQ(read.addr2.sasPhyID, 7u);
  EXPECT_EQ(read.addr2.channelID, 0x7fffffffu);
  EXPECT_EQ(read.addr2.chunkID, 0x7fffffffffffffffu);
  EXPECT_EQ(read.addr2.storlibType, STORLIB_UNKNOWN);
}

TEST(RaidObject, CopiesShareChildrenAndCount) {
  const uint64_t live = globalRaidObjectCounter;
  TestNode root;
  auto* child = new TestNode;
  root.addChild(child);
  root.addr2.adapterID = 1;
  {
    // A copy holds the same child pointers and counts as a node, giving root, child and copy. The
    // address is not carried over: the copy's is unset, and an assigned node keeps its own adapter
    // 5.
    RaidObject copy(root);
    EXPECT_EQ(globalRaidObjectCounter, live + 3);
    EXPECT_EQ(copy.getChildren(), (Nodes{child}));
    EXPECT_EQ(copy.addr2.adapterID, 0x7fffffffu);
    RaidObject assigned;
    assigned.addr2.adapterID = 5;
    assigned = root;
    EXPECT_EQ(assigned.getChildren(), (Nodes{child}));
    EXPECT_EQ(assigned.addr2.adapterID, 5u);
  }
  // A node deleted before its children leaves them alive and counted.
  auto* orphanParent = new TestNode;
  auto* orphan = new TestNode;
  orphanParent->addChild(orphan);
  delete orphanParent;
  // Left are root, its child and the orphan, which has to be deleted separately.
  EXPECT_EQ(globalRaidObjectCounter, live + 3);
  delete orphan;
  root.deleteAllChildren();
  EXPECT_EQ(globalRaidObjectCounter, live + 1);
}
