/*
 * Covers the System root, the RefSystem handle that counts references to it, and the StorLibPlugin
 * call that builds a tree. A System keeps a list of its controllers, ordered by library type,
 * beside the ordinary child list, and both must change together. With a proxy set, children go to
 * the proxy instead. TestSystem and TestPlugin script what a build produces or how it fails, and
 * globalRaidObjectCounter shows whether whole trees were released.
 */
#include "RaidModel/Interface/Tree/System.h"

#include <gtest/gtest.h>

#include <string>

#include "RaidLib/Util/RefSystem.h"
#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "tests/support/TestNode.h"

using namespace STORLIB_NS;
using testsupport::TestNode;

namespace {

// A System whose build adds one controller per entry in controllerTypes, or throws before adding
// the first one.
class TestSystem : public System {
 public:
  TestSystem() : System(STORLIB_QEL) {}
  void buildChildren(StorLib*, Ret& ret) override {
    if (throwOnBuild) throw 1;
    for (EnumStorLibType type : controllerTypes) addChild(controller(type));
    ret.setSuccess();
  }
  unsigned long getControllerCount(StorLib* lib, Ret& ret) override { return System::getControllerCount(lib, ret); }

  // The new node belongs to the caller until a System takes it through addChild.
  static TestNode* controller(EnumStorLibType type) {
    auto* node = new TestNode("Adapter", "Controller");
    node->addr2.storlibType = type;
    return node;
  }

  std::vector<EnumStorLibType> controllerTypes;
  bool throwOnBuild = false;
};

// The adapters list as the nodes' library types.
std::vector<int> adapterTypes(const System& system) {
  std::vector<int> types;
  for (unsigned long i = 0; i < system.getNumAdapters(); ++i) {
    // The listed nodes are really TestNodes, so the pointer is turned back into a RaidObject and
    // only that base is used.
    types.push_back(reinterpret_cast<RaidObject*>(system.getAdapter(i))->getStorLibType());
  }
  return types;
}

}  // namespace

TEST(System, NewSystemWritesOnlyItsTypeAndAttachment) {
  TestSystem system;
  EXPECT_EQ(system.getNumAdapters(), 0u);
  EXPECT_EQ(system.getRefCount(), 0u);
  char* text = nullptr;
  XMLWriter w(&text);
  w.writeTree(system);
  EXPECT_STREQ(text, "<System typeName=\"System\" attachmentType=\"none\"/>\n");
  EXPECT_TRUE(system.isInstanceOf("System"));
  // Equality is false even with the same object on both sides, so it cannot serve as an identity
  // test for a System.
  EXPECT_FALSE(system == system);
  Ret ret;
  system.disableDebugLogging(ret);
  EXPECT_EQ(ret.getReturn(), -1);
  // A fresh Ret, so the -1 checked below cannot be left over from the call before.
  Ret count;
  EXPECT_EQ(system.getControllerCount(nullptr, count), 0u);
  EXPECT_EQ(count.getReturn(), -1);
}

TEST(System, ControllersAreListedByLibraryTypeAndDeletedByType) {
  const uint64_t live = globalRaidObjectCounter;
  TestSystem system;
  TestNode* first9 = TestSystem::controller(STORLIB_QEL);
  TestNode* second9 = TestSystem::controller(STORLIB_QEL);
  system.addChild(first9);
  system.addChild(TestSystem::controller(STORLIB_GORVANTER));
  system.addChild(second9);
  TestNode* seven = TestSystem::controller(STORLIB_VESK);
  seven->addChild(new TestNode);  // not a controller: not listed
  system.addChild(seven);
  // Added as 9, 5, 9, 7 and listed by ascending type. The two of type 9 keep the order in which
  // they were added.
  EXPECT_EQ(adapterTypes(system), (std::vector<int>{5, 7, 9, 9}));
  EXPECT_EQ(static_cast<void*>(system.getAdapter(2)), first9);
  EXPECT_EQ(static_cast<void*>(system.getAdapter(3)), second9);
  EXPECT_EQ(system.getAdapter(4), nullptr);

  // No controller here has the unknown type, so nothing is deleted; it does not act as a wildcard.
  system.DeleteAdapters(STORLIB_UNKNOWN);
  EXPECT_EQ(adapterTypes(system), (std::vector<int>{5, 7, 9, 9}));
  system.DeleteAdapters(STORLIB_QEL);
  EXPECT_EQ(adapterTypes(system), (std::vector<int>{5, 7}));
  EXPECT_EQ(system.getChildCount(), 2u);
  // Four nodes are left: the system, the controllers of types 5 and 7, and the child below the
  // latter.
  EXPECT_EQ(globalRaidObjectCounter, live + 4);

  // Deleting a controller any other way also takes it off the list.
  system.deleteChild(seven);
  EXPECT_EQ(adapterTypes(system), (std::vector<int>{5}));
}

TEST(System, ProxyReceivesTheChildren) {
  TestSystem proxy;
  TestSystem forwarding;
  forwarding.setProxySystem(&proxy);
  TestNode* controller = TestSystem::controller(STORLIB_QEL);
  forwarding.addChild(controller);
  // The overload with a position has to forward as well, or this controller would stay in the
  // forwarding system.
  forwarding.addChild(TestSystem::controller(STORLIB_QEL), 0);
  EXPECT_EQ(forwarding.getChildCount(), 0u);
  EXPECT_EQ(forwarding.getNumAdapters(), 0u);
  EXPECT_EQ(proxy.getChildCount(), 2u);
  EXPECT_EQ(proxy.getNumAdapters(), 2u);
  EXPECT_EQ(controller->getParent(), &proxy);
}

TEST(RefSystem, TheLastReferenceReleasesTheTree) {
  const uint64_t live = globalRaidObjectCounter;
  auto* system = new TestSystem;
  system->addChild(TestSystem::controller(STORLIB_QEL));
  system->getChild(0)->addChild(new TestNode);
  // The system, its controller and the node below that.
  EXPECT_EQ(globalRaidObjectCounter, live + 3);

  RefSystem first(system);
  RefSystem second(first);
  EXPECT_EQ(system->getRefCount(), 2u);
  first.Set(system);  // already held: no change
  second.Set(second);
  EXPECT_EQ(system->getRefCount(), 2u);
  // Both handles already hold the same system, so the assignment must leave the count at 2.
  first = second;
  EXPECT_EQ(system->getRefCount(), 2u);

  // Dropping one of two references empties this handle only; the tree stays alive for the other.
  first.Release();
  EXPECT_TRUE(!first);
  EXPECT_EQ(system->getRefCount(), 1u);
  EXPECT_EQ(globalRaidObjectCounter, live + 3);
  EXPECT_EQ(second->getChildCount(), 1u);
  EXPECT_EQ(static_cast<System*>(second), system);

  second.Set(nullptr);  // the last reference
  EXPECT_TRUE(!second);
  // Releasing the last reference destroys the system and everything below it, with no
  // deleteAllChildren call.
  EXPECT_EQ(globalRaidObjectCounter, live);

  {
    RefSystem scoped(new TestSystem);
    EXPECT_EQ(scoped.GetSystem()->getRefCount(), 1u);
  }
  EXPECT_EQ(globalRaidObjectCounter, live);
}

namespace {

// Hands out a new TestSystem per build, or null when failNew is set, and passes throwOnBuild on to
// it.
class TestPlugin : public StorLibPlugin {
 public:
  TestPlugin() : StorLibPlugin(STORLIB_QEL) {}
  System* newSystem() override {
    if (failNew) return nullptr;
    auto* system = new TestSystem;
    system->controllerTypes = {STORLIB_QEL, STORLIB_GORVANTER};
    system->throwOnBuild = throwOnBuild;
    return system;
  }
  System* current() const { return curSystem.GetSystem(); }
  bool failNew = false;
  bool throwOnBuild = false;
};

}  // namespace

TEST(StorLibPlugin, TreeBuildWithProxy) {
  const uint64_t live = globalRaidObjectCounter;
  {
    TestSystem proxy;
    TestPlugin plugin;
    Ret ret = plugin.getSystemConfigWithProxy(&proxy, &plugin);
    EXPECT_EQ(ret.getReturn(), 0);
    ASSERT_NE(plugin.current(), nullptr);
    EXPECT_EQ(plugin.current()->getProxySystem(), &proxy);
    // The build put both controllers into the proxy, so the plugin's own system has no children
    // and the proxy lists types 5 and 9.
    EXPECT_EQ(plugin.current()->getChildCount(), 0u);
    EXPECT_EQ(plugin.current()->getRefCount(), 1u);
    EXPECT_EQ(adapterTypes(proxy), (std::vector<int>{5, 9}));

    plugin.failNew = true;
    // A null result from newSystem is reported as -3.
    EXPECT_EQ(plugin.getSystemConfigWithProxy(&proxy, &plugin).getReturn(), -3);
    plugin.failNew = false;
    plugin.throwOnBuild = true;
    // An exception thrown by buildChildren comes back as return code -13 instead of reaching the
    // caller.
    EXPECT_EQ(plugin.getSystemConfigWithProxy(&proxy, &plugin).getReturn(), -13);
  }
  // The plugin was declared after the proxy and is destroyed first, so its system does not outlive
  // the proxy it points to. The count also covers the system of the failed build.
  EXPECT_EQ(globalRaidObjectCounter, live);
}
