// Tree builds of the RAID library object over the simulated controllers: a
// rebuild takes the open handles over instead of opening the controllers
// again, a controller taken away has its handle closed with the old tree,
// and the matching by serial number and device node.
#include "tests/RaidModel/Implementation/Qel/System/LibraryFixture.h"

#include "rezapi/exports/adapter/RezEnumAdapters.h"

namespace qeltest {
namespace {

TEST_F(LibraryTest, ARebuildTakesEveryHandleOverAndReleasesTheEarlierText) {
  const unsigned bare[] = {enumerationOpens(0), enumerationOpens(1)};
  QelLib lib;
  char* text = nullptr;
  std::vector<unsigned> opens = opensDuring([&] { EXPECT_EQ(lib.getSystemConfig(&text).getReturn(), 0); });
  ASSERT_EQ(lib.getNumAdapters(), 2u) << errorLog();
  // The first build opens each controller once beside the enumeration.
  EXPECT_EQ(opens, (std::vector<unsigned>{bare[0] + 1, bare[1] + 1}));
  const std::vector<void*> first = handles(lib);
  EXPECT_NE(first[0], nullptr);
  EXPECT_NE(first[1], nullptr);
  const std::string firstText = stringOf(text);

  // The same pointer again: the first array is released (the leak check
  // would catch it otherwise) and a new one stored.
  opens = opensDuring([&] { EXPECT_EQ(lib.getSystemConfig(&text).getReturn(), 0); });
  EXPECT_EQ(opens, (std::vector<unsigned>{bare[0], bare[1]}));
  EXPECT_EQ(handles(lib), first);
  EXPECT_EQ(stringOf(text), firstText);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 1u) << i;
  EXPECT_EQ(lib.freeBuffer(text).getReturn(), 0);

  // Each controller keeps exactly one handle until the last tree goes.
  EXPECT_EQ(lib.getSystemConfig().getReturn(), 0);
  EXPECT_EQ(handles(lib), first);
}

TEST_F(LibraryTest, AControllerTakenAwayHasItsHandleClosedWithTheOldTree) {
  for (int gone : {1, 0}) {
    SCOPED_TRACE(gone);
    const int stays = 1 - gone;
    QelLib lib;
    ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
    ASSERT_EQ(lib.getNumAdapters(), 2u);
    void* kept = handles(lib)[static_cast<size_t>(stays)];
    const unsigned bare = enumerationOpens(stays);

    sim_.removeController(gone);
    std::vector<unsigned> opens = opensDuring([&] { lib.getSystemConfig(); });
    ASSERT_EQ(lib.getNumAdapters(), 1u);
    EXPECT_EQ(handles(lib)[0], kept);
    EXPECT_EQ(opens[static_cast<size_t>(stays)], bare);
    EXPECT_EQ(sim_.openCounts(gone).open(), 0u);
    EXPECT_EQ(sim_.openCounts(stays).open(), 1u);
    // The remaining controller is numbered by its place in the enumeration.
    EXPECT_EQ(lib.getAdapter(0)->getAddr2().getAdapterID(), 0u);

    // Given back, it is opened anew; the other keeps its handle.
    sim_.restoreController(gone);
    opens = opensDuring([&] { lib.getSystemConfig(); });
    ASSERT_EQ(lib.getNumAdapters(), 2u);
    EXPECT_EQ(handles(lib)[static_cast<size_t>(stays)], kept);
    EXPECT_EQ(opens[static_cast<size_t>(stays)], bare);
    EXPECT_EQ(sim_.openCounts(gone).open(), 1u);
    EXPECT_EQ(sim_.openCounts(stays).open(), 1u);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 0u) << i;
}

// Which earlier controller object lends its handle to the rebuild. kes0
// (the full kind) enumerates with a long serial number, kes1 (the older
// kind) with none (0xFFFFFFFF), which matches on the first serial word alone.
TEST_F(LibraryTest, AHandleIsLentOnlyToTheSameSerialNumber) {
  ASSERT_NE(recordWord(0, ENUM_INFO_SERIAL_NUMBER3), 0xFFFFFFFFu);
  ASSERT_EQ(recordWord(1, ENUM_INFO_SERIAL_NUMBER3), 0xFFFFFFFFu);
  struct Case {
    const char* name;
    int controller;
    void (*change)(Adapter&);
    bool lends;
  };
  const Case cases[] = {
      {"unchanged, long serial", 0, [](Adapter&) {}, true},
      {"unchanged, no long serial", 1, [](Adapter&) {}, true},
      {"serial word 0 is 0", 0, [](Adapter& a) { a.serialNum0 = 0; }, false},
      {"serial word 0 is 0, no long serial", 1, [](Adapter& a) { a.serialNum0 = 0; }, false},
      {"other serial word 0", 1, [](Adapter& a) { ++a.serialNum0; }, false},
      {"other serial word 1", 0, [](Adapter& a) { ++a.serialNum1; }, false},
      {"other long serial", 0, [](Adapter& a) { ++a.longSerialNum; }, false},
      {"other words 1 and long, no long serial", 1,
       [](Adapter& a) {
         ++a.serialNum1;
         a.longSerialNum = 7;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QelLib lib;
    ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
    ASSERT_EQ(lib.getNumAdapters(), 2u);
    Adapter* earlier = lib.getAdapter(static_cast<unsigned long>(c.controller));
    void* handle = handles(lib)[static_cast<size_t>(c.controller)];
    c.change(*earlier);
    const unsigned bare = enumerationOpens(c.controller);
    const std::vector<unsigned> opens = opensDuring([&] { lib.getSystemConfig(); });
    EXPECT_EQ(opens[static_cast<size_t>(c.controller)], c.lends ? bare : bare + 1);
    if (c.lends) {
      EXPECT_EQ(handles(lib)[static_cast<size_t>(c.controller)], handle);
    }
    // Whether lent or not, the controller ends with one open handle.
    EXPECT_EQ(sim_.openCounts(c.controller).open(), 1u);
  }
}

// Two controllers of the full kind with the same serial number in two PCI
// slots.
class TwinLibraryTest : public LibraryTest {
 protected:
  static SimScenario twins() {
    SimScenario scenario;
    for (uint32_t slot : {14u, 15u}) {
      SimControllerSpec controller = SimScenario::fullController();
      controller.driver.pciSlot = slot;
      scenario.controllers.push_back(controller);
    }
    return scenario;
  }
  TwinLibraryTest() : LibraryTest(twins()) {}
  static uint32_t pciSlotOf(StorLib& lib, unsigned long i) { return lib.getAdapter(i)->pciDevice; }
};

// Each twin keeps its own handle across rebuilds, also when the other goes
// and comes back: a handle is lent only on the same device node.
TEST_F(TwinLibraryTest, EachTwinKeepsItsOwnHandle) {
  QelLib lib;
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  ASSERT_EQ(lib.getNumAdapters(), 2u);
  const std::vector<void*> first = handles(lib);
  ASSERT_EQ(lib.getAdapter(0)->serialNum0, lib.getAdapter(1)->serialNum0);
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    EXPECT_EQ(lib.getSystemConfig().getReturn(), 0);
    EXPECT_EQ(handles(lib), first);
    EXPECT_EQ(pciSlotOf(lib, 0), 14u);
    EXPECT_EQ(pciSlotOf(lib, 1), 15u);
  }

  sim_.removeController(0);
  EXPECT_EQ(lib.getSystemConfig().getReturn(), 0) << errorLog();
  ASSERT_EQ(lib.getNumAdapters(), 1u);
  EXPECT_EQ(handles(lib)[0], first[1]);
  EXPECT_EQ(pciSlotOf(lib, 0), 15u);
  EXPECT_EQ(sim_.openCounts(0).open(), 0u);

  sim_.restoreController(0);
  EXPECT_EQ(lib.getSystemConfig().getReturn(), 0);
  ASSERT_EQ(lib.getNumAdapters(), 2u);
  EXPECT_EQ(handles(lib)[1], first[1]);
  EXPECT_EQ(pciSlotOf(lib, 0), 14u);
  EXPECT_EQ(pciSlotOf(lib, 1), 15u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(sim_.openCounts(i).open(), 1u) << i;
}

TEST_F(LibraryTest, CountingAsksTheEnumerationAndLeavesTheTree) {
  QelLib lib;
  unsigned long count = 99;
  Ret ret = lib.getControllerCount(count);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(count, 99u);
  EXPECT_NE(errorLog().find("*** Bad Parameter: curSystem==NULL, paramValue=0 ***"), std::string::npos);

  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  System* tree = lib.getSystem();
  ret = lib.getControllerCount(count);
  EXPECT_EQ(ret.getReturn(), 0);
  EXPECT_EQ(count, 2u);

  sim_.removeController(1);
  EXPECT_EQ(lib.getControllerCount(count).getReturn(), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(lib.getSystem(), tree);
  EXPECT_EQ(lib.getNumAdapters(), 2u);

  sim_.removeController(0);
  ret = lib.getControllerCount(count);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 3);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezEnumAdapters() rezStatus=3 ***"), std::string::npos);
}

TEST_F(LibraryTest, WithoutControllersABuildLeavesAnEmptyTree) {
  sim_.removeController(0);
  sim_.removeController(1);
  QelLib lib;
  char* text = nullptr;
  Ret ret = lib.getSystemConfig(&text);
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_EQ(ret.getAPIReturn(), 3);
  ASSERT_NE(lib.getSystem(), nullptr);
  EXPECT_EQ(lib.getNumAdapters(), 0u);
  // The empty tree is still written and handed over.
  ASSERT_NE(text, nullptr);
  EXPECT_NE(stringOf(text).find("<System"), std::string::npos);
  EXPECT_NE(errorLog().find("*** REZ API Error: RezEnumAdapters rezStatus=3 ***"), std::string::npos);
  lib.freeBuffer(text);
}

TEST_F(LibraryTest, ASingleControllerBuildTakesThePositionOfTheEnumeration) {
  QelLib lib;
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  void* second = handles(lib)[1];
  const unsigned bare = enumerationOpens(1);

  std::vector<unsigned> opens = opensDuring([&] { EXPECT_EQ(lib.getSystemConfigForSingleAdapter(1).getReturn(), 0); });
  ASSERT_EQ(lib.getNumAdapters(), 1u);
  EXPECT_EQ(lib.getAdapter(0)->getAddr2().getAdapterID(), 1u);
  EXPECT_EQ(handles(lib)[0], second);
  EXPECT_EQ(opens[1], bare);
  // kes0 was not taken over: its handle went with the old tree.
  EXPECT_EQ(sim_.openCounts(0).open(), 0u);

  Ret ret = lib.getSystemConfigForSingleAdapter(2);
  EXPECT_EQ(ret.getReturn(), -2);
  EXPECT_EQ(ret.getSignedReturn(), 2);
  EXPECT_EQ(lib.getNumAdapters(), 0u);
  EXPECT_NE(errorLog().find("buildChildrenForSingleAdapter(StorLib *pStorLibIN, ULONG indexIN, Ret & retOUT) - "
                            "invalid indexIN specified, paramValue=2"),
            std::string::npos);
  EXPECT_EQ(sim_.openCounts(1).open(), 0u);
}

// A system's own single-controller refresh on the current tree, as playback
// does: the new object is added after the old ones and takes the handle
// over from its predecessor in the same tree.
TEST_F(LibraryTest, ASingleControllerRefreshOnTheCurrentTreeTakesItsOwnHandleOver) {
  QelLib lib;
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  auto* system = static_cast<QelSystem*>(lib.getSystem());
  void* first = handles(lib)[0];
  Ret ret;
  system->buildChildrenForSingleAdapter(&lib, 0, ret);
  EXPECT_EQ(ret.getReturn(), 0);
  ASSERT_EQ(system->getNumQelAdapters(), 3u);
  EXPECT_EQ(system->getQelAdapter(2)->getHandle(), first);
  EXPECT_EQ(system->getQelAdapter(3), nullptr);
  EXPECT_EQ(sim_.openCounts(0).open(), 1u);
}

}  // namespace
}  // namespace qeltest
