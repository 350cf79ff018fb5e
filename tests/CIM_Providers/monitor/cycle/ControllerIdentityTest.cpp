// A controller is known again at every start of the provider: whatever bytes
// its serial number holds (the snapshot keeps some of them only in another
// form), a restart is quiet and a change made while the provider was down is
// reported once; a stored controller that went while a new one came in
// another slot is reported gone; one that moved while a new one took its old
// slot is still itself, whichever of the two the library lists first; and a
// place is its slot number and PCI address together, also where firmware
// reports one slot number for every controller.

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/CIM_Providers/monitor/cycle/PollCycleFixture.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
using STORLIB_NS::rezsim::SimControllerSpec;
using STORLIB_NS::rezsim::SimScenario;

const std::vector<int> kControllerCodes = {202, 207, 208, 753, 754};

// Twelve serial bytes as the controller's manufacturing-serial words, in the
// order the library reads them.
void setSerial(SimControllerSpec& controller, const std::string& bytes) {
  for (size_t word = 0; word < 3; ++word) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(4 * word + i))) << (8 * i);
    controller.identity.mfgSerial[word] = value;
  }
}

// The PCI slot the controller sits in, as its PCI information and its own
// supplement tell it.
void placeIn(SimControllerSpec& controller, uint32_t slot) {
  controller.driver.pciSlot = slot;
  uint32_t& word = controller.firmware.supplementWords[40];
  word = (word & ~0xFFu) | slot;
}

SimControllerSpec controllerWith(const std::string& serial, uint32_t slot) {
  SimControllerSpec controller = SimScenario::fullController();
  setSerial(controller, serial);
  placeIn(controller, slot);
  controller.firmware.settings.copyback = 0;
  return controller;
}

SimScenario scenarioOf(const std::vector<SimControllerSpec>& controllers) {
  SimScenario scenario;
  scenario.controllers = controllers;
  return scenario;
}

std::string described(const std::vector<NRMEvent>& events) {
  std::string text;
  for (const NRMEvent& event : events)
    text += std::to_string(event.code) + " on " + std::to_string(event.address.adapterID) + " \"" +
            event.adapterSerial + "\"; ";
  return text;
}

class RestartTest : public PollCycleTest {
 protected:
  explicit RestartTest(const SimScenario& scenario) : PollCycleTest(scenario) {}
  // A start of the provider: the controller events of its start pass.
  std::vector<NRMEvent> start() {
    monitor_.reset();
    startMonitor();
    return withCodes(takeEvents(), kControllerCodes);
  }
  // The live serial number of the controller the event is raised on.
  std::string liveSerialOf(const NRMEvent& event) {
    for (STORLIB_NS::QelAdapter* live : monitor_->newAdapterList) {
      if (live->getAddr2().adapterID == event.address.adapterID) return live->serialNumber;
    }
    return "(none)";
  }
  void switchCopyBack(int controller) {
    auto& settings = sim_.simulator().controller(controller).spec().firmware.settings;
    settings.copyback = settings.copyback != 0 ? 0 : 1;
  }
};

struct SerialCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const SerialCase& serial, std::ostream* out) { *out << serial.name; }

std::string withByte(size_t at, char byte) {
  std::string serial = "89VK0001ABCD";
  serial[at] = byte;
  return serial;
}

class SerialBytesTest : public RestartTest, public ::testing::WithParamInterface<SerialCase> {
 protected:
  SerialBytesTest() : RestartTest(scenarioOf({controllerWith(GetParam().bytes, 14)})) {}
};

TEST_P(SerialBytesTest, TheControllerIsItselfAtEveryStart) {
  const std::vector<NRMEvent> first = start();
  ASSERT_EQ(first.size(), 1u) << described(first);
  EXPECT_EQ(first[0].code, 207);
  EXPECT_EQ(monitor_->newAdapterList.at(0)->serialNumber, GetParam().bytes);

  std::vector<NRMEvent> events = start();
  EXPECT_TRUE(events.empty()) << described(events);

  // Copy-back switched on while the provider was down: reported once.
  switchCopyBack(0);
  events = start();
  ASSERT_EQ(events.size(), 1u) << described(events);
  EXPECT_EQ(events[0].code, 753);
  events = start();
  EXPECT_TRUE(events.empty()) << described(events);
  comparePass();
  EXPECT_TRUE(withCodes(takeEvents(), kControllerCodes).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SerialBytesTest,
    ::testing::Values(SerialCase{"Control01", withByte(5, '\x01')}, SerialCase{"Control1F", withByte(5, '\x1f')},
                      SerialCase{"High80", withByte(5, '\x80')}, SerialCase{"HighE9", withByte(5, '\xe9')},
                      SerialCase{"AllFF", std::string(12, '\xff')}, SerialCase{"High80First", withByte(0, '\x80')},
                      SerialCase{"AllControl", std::string(12, '\x02')}, SerialCase{"Blank", withByte(5, ' ')},
                      SerialCase{"Ampersand", withByte(5, '&')}, SerialCase{"LessThan", withByte(5, '<')},
                      SerialCase{"Delete7F", withByte(5, '\x7f')}, SerialCase{"Plain", withByte(5, '1')}),
    [](const ::testing::TestParamInfo<SerialCase>& info) { return std::string(info.param.name); });

// Two controllers whose serial numbers differ only in bit 7 of one byte:
// the snapshot keeps both as the same text, so they are told apart by where
// they sit, and a change on one is reported on that one.
class StoredTwinsTest : public RestartTest {
 protected:
  StoredTwinsTest()
      : RestartTest(scenarioOf({controllerWith(withByte(5, 'A'), 14), controllerWith(withByte(5, '\xc1'), 15)})) {}
};

TEST_F(StoredTwinsTest, SerialNumbersStoredAlikeAreToldApartByTheirPlace) {
  ASSERT_EQ(start().size(), 2u);
  std::vector<NRMEvent> events = start();
  EXPECT_TRUE(events.empty()) << described(events);
  switchCopyBack(1);
  events = start();
  ASSERT_EQ(events.size(), 1u) << described(events);
  EXPECT_EQ(events[0].code, 753);
  EXPECT_EQ(liveSerialOf(events[0]), withByte(5, '\xc1'));
}

const std::string kKept = "KEPT00000001", kGone = "GONE00000002", kNew = "NEW000000003";

// Kept in slot 15 throughout; gone from slot 14 while the provider was down,
// when a new one came into slot 16.
class GoneAndNewTest : public RestartTest {
 protected:
  GoneAndNewTest()
      : RestartTest(scenarioOf({controllerWith(kGone, 14), controllerWith(kKept, 15), controllerWith(kNew, 16)})) {}
};

TEST_F(GoneAndNewTest, TheGoneOneIsReportedAndTheNewOneAdded) {
  sim_.simulator().removeController(2);
  ASSERT_EQ(start().size(), 2u);
  sim_.simulator().removeController(0);
  sim_.simulator().restoreController(2);
  const std::vector<NRMEvent> events = start();
  ASSERT_EQ(events.size(), 2u) << described(events);
  EXPECT_EQ(events[0].code, 207);
  EXPECT_EQ(liveSerialOf(events[0]), kNew);
  EXPECT_EQ(events[1].code, 202);
  EXPECT_EQ(events[1].type, 3);
  EXPECT_EQ(events[1].adapterSerial, kGone);
  EXPECT_TRUE(start().empty());
}

// A new controller whose firmware reports the slot of a kept one (a slot
// number can be reported for more than one) takes nothing over: it is added.
class SharedSlotNumberTest : public RestartTest {
 protected:
  SharedSlotNumberTest() : RestartTest(scenarioOf({controllerWith(kKept, 15), controllerWith(kNew, 16)})) {
    sim_.simulator().controller(1).spec().firmware.supplementWords[40] = 0x00050400u | 15u;
  }
};

TEST_F(SharedSlotNumberTest, ANewControllerReportingAKeptOnesSlotIsAdded) {
  sim_.simulator().removeController(1);
  ASSERT_EQ(start().size(), 1u);
  sim_.simulator().restoreController(1);
  const std::vector<NRMEvent> events = start();
  ASSERT_EQ(events.size(), 1u) << described(events);
  EXPECT_EQ(events[0].code, 207);
  EXPECT_EQ(liveSerialOf(events[0]), kNew);
  EXPECT_EQ(monitor_->newAdapterList.at(0)->getPhysicalSlot(), monitor_->newAdapterList.at(1)->getPhysicalSlot());
}

// A controller moves from slot 14 to 16 while the provider is down, its
// copy-back switched, and a new one takes slot 14; the library lists the new
// one first, or the moved one.
class MovedAndReplacedTest : public RestartTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr uint32_t kOldSlot = 14, kNewSlot = 16;
  MovedAndReplacedTest()
      : RestartTest(GetParam() ? scenarioOf({controllerWith(kNew, kOldSlot), controllerWith(kGone, kOldSlot),
                                             controllerWith(kKept, 15)})
                               : scenarioOf({controllerWith(kGone, kOldSlot), controllerWith(kNew, kOldSlot),
                                             controllerWith(kKept, 15)})) {}
  int newIndex() const { return GetParam() ? 0 : 1; }
  int movedIndex() const { return GetParam() ? 1 : 0; }
};

TEST_P(MovedAndReplacedTest, TheMovedOneIsItselfAndTheNewOneReplacedItInItsSlot) {
  sim_.simulator().removeController(newIndex());
  ASSERT_EQ(start().size(), 2u);
  sim_.simulator().restoreController(newIndex());
  placeIn(sim_.simulator().controller(movedIndex()).spec(), kNewSlot);
  switchCopyBack(movedIndex());
  const std::vector<NRMEvent> events = start();
  ASSERT_EQ(events.size(), 2u) << described(events);
  for (const NRMEvent& event : events) {
    if (event.code == 208) {
      EXPECT_EQ(liveSerialOf(event), kNew);
    } else {
      EXPECT_EQ(event.code, 753) << described(events);
      EXPECT_EQ(liveSerialOf(event), kGone);
    }
  }
  EXPECT_TRUE(start().empty());
}

INSTANTIATE_TEST_SUITE_P(ListOrders, MovedAndReplacedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "NewOneFirst" : "MovedOneFirst";
                         });

// Where controllers sit, told by their slot numbers as firmware reports them
// and by their PCI addresses, while a controller goes, comes, moves or is
// replaced with the provider down. Three places on bus 3: the gone (or
// moving) controller's device 14, the kept one's 15, and 16, free at first.
enum class Numbering { Distinct, AllSeven, NewSharesGonesNumber, NewSharesKeptsNumber };
enum class Change { Removed, RemovedAndNewElsewhere, Replaced, Moved, MovedAndReplaced };
constexpr uint32_t kGonesPlace = 14, kKeptsPlace = 15, kFreePlace = 16;

uint32_t slotNumberAt(Numbering numbering, uint32_t pciDevice) {
  switch (numbering) {
    case Numbering::Distinct: return pciDevice;
    case Numbering::AllSeven: return 7;
    case Numbering::NewSharesGonesNumber: return pciDevice == kFreePlace ? kGonesPlace : pciDevice;
    case Numbering::NewSharesKeptsNumber: return pciDevice == kFreePlace ? kKeptsPlace : pciDevice;
  }
  return pciDevice;
}

void placeAt(SimControllerSpec& controller, Numbering numbering, uint32_t pciDevice) {
  controller.driver.pciSlot = pciDevice;
  uint32_t& word = controller.firmware.supplementWords[40];
  word = (word & ~0xFFu) | slotNumberAt(numbering, pciDevice);
}

SimControllerSpec controllerAt(const std::string& serial, Numbering numbering, uint32_t pciDevice) {
  SimControllerSpec controller = controllerWith(serial, pciDevice);
  placeAt(controller, numbering, pciDevice);
  return controller;
}

struct PlaceCase {
  Numbering numbering;
  Change change;
  bool newOneListedFirst;
};

const char* const kNumberingNames[] = {"DistinctSlots", "AllSlots7", "NewSharesGonesSlot", "NewSharesKeptsSlot"};
const char* const kChangeNames[] = {"Removed", "RemovedAndNewElsewhere", "Replaced", "Moved", "MovedAndReplaced"};

std::string placeCaseName(const PlaceCase& c) {
  return std::string(kNumberingNames[static_cast<int>(c.numbering)]) + "_" + kChangeNames[static_cast<int>(c.change)] +
         (c.newOneListedFirst ? "_NewListedFirst" : "_NewListedLast");
}
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << placeCaseName(c); }

bool newOneComes(Change change) { return change != Change::Removed && change != Change::Moved; }
bool goneOneMoves(Change change) { return change == Change::Moved || change == Change::MovedAndReplaced; }

// The start's controller events, as code and serial number, in a fixed order.
using Reported = std::multiset<std::pair<int, std::string>>;

Reported expectedFor(Numbering numbering, Change change) {
  switch (change) {
    case Change::Removed: return {{202, kGone}};
    case Change::RemovedAndNewElsewhere:
      // A new controller that alone reports the gone one's slot number sits
      // in its slot, whatever its PCI address.
      if (numbering == Numbering::NewSharesGonesNumber) return {{208, kNew}};
      return {{202, kGone}, {207, kNew}};
    case Change::Replaced: return {{208, kNew}};
    case Change::Moved: return {{753, kGone}};
    case Change::MovedAndReplaced: return {{208, kNew}, {753, kGone}};
  }
  return {};
}

class ControllerPlaceTest : public RestartTest, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  ControllerPlaceTest() : RestartTest(scenarioOf(listed())) {}
  static std::vector<SimControllerSpec> listed() {
    const PlaceCase& c = GetParam();
    const uint32_t newPlace =
        c.change == Change::Replaced || c.change == Change::MovedAndReplaced ? kGonesPlace : kFreePlace;
    std::vector<SimControllerSpec> controllers = {controllerAt(kGone, c.numbering, kGonesPlace),
                                                  controllerAt(kKept, c.numbering, kKeptsPlace),
                                                  controllerAt(kNew, c.numbering, newPlace)};
    if (c.newOneListedFirst) std::reverse(controllers.begin(), controllers.end());
    return controllers;
  }
  int goneIndex() const { return GetParam().newOneListedFirst ? 2 : 0; }
  int newIndex() const { return GetParam().newOneListedFirst ? 0 : 2; }
  Reported reported(const std::vector<NRMEvent>& events) {
    Reported out;
    for (const NRMEvent& event : events)
      out.insert({event.code, event.code == 202 ? event.adapterSerial : liveSerialOf(event)});
    return out;
  }
};

TEST_P(ControllerPlaceTest, EachChangeWhileDownIsReportedOnceByWhereTheControllersSit) {
  const PlaceCase& c = GetParam();
  sim_.simulator().removeController(newIndex());
  ASSERT_EQ(start().size(), 2u);
  if (goneOneMoves(c.change)) {
    placeAt(sim_.simulator().controller(goneIndex()).spec(), c.numbering, kFreePlace);
    switchCopyBack(goneIndex());
  } else {
    sim_.simulator().removeController(goneIndex());
  }
  if (newOneComes(c.change)) sim_.simulator().restoreController(newIndex());
  const std::vector<NRMEvent> events = start();
  EXPECT_EQ(reported(events), expectedFor(c.numbering, c.change)) << described(events);
  for (const NRMEvent& event : events) {
    if (event.code == 202) {
      EXPECT_EQ(event.type, 3);
    }
  }
  const std::vector<NRMEvent> again = start();
  EXPECT_TRUE(again.empty()) << described(again);
}

std::vector<PlaceCase> allPlaceCases() {
  std::vector<PlaceCase> cases;
  for (Numbering numbering : {Numbering::Distinct, Numbering::AllSeven, Numbering::NewSharesGonesNumber,
                              Numbering::NewSharesKeptsNumber}) {
    for (Change change : {Change::Removed, Change::RemovedAndNewElsewhere, Change::Replaced, Change::Moved,
                          Change::MovedAndReplaced}) {
      for (bool newFirst : {false, true}) cases.push_back({numbering, change, newFirst});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, ControllerPlaceTest, ::testing::ValuesIn(allPlaceCases()),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return placeCaseName(info.param); });

// The same change while the provider runs, every slot reported as 7: the
// forced re-read pairs the controllers by serial number, so the one that
// went is reported gone once and the new one is compared as new.
class RunTimePlaceTest : public RestartTest {
 protected:
  RunTimePlaceTest()
      : RestartTest(scenarioOf({controllerAt(kGone, Numbering::AllSeven, kGonesPlace),
                                controllerAt(kKept, Numbering::AllSeven, kKeptsPlace),
                                controllerAt(kNew, Numbering::AllSeven, kFreePlace)})) {}
};

TEST_F(RunTimePlaceTest, AControllerGoneWhileRunningIsReportedOnceWhereEverySlotIs7) {
  sim_.simulator().removeController(2);
  startMonitor();
  comparePass();
  takeEvents();
  sim_.simulator().removeController(0);
  sim_.simulator().restoreController(2);
  root_.advanceSeconds(600);  // the forced re-read; the count stays two
  comparePass();
  const std::vector<NRMEvent> events = withCodes(takeEvents(), kControllerCodes);
  ASSERT_EQ(events.size(), 1u) << described(events);
  EXPECT_EQ(events[0].code, 202);
  EXPECT_EQ(events[0].type, 1);
  EXPECT_EQ(events[0].adapterSerial, kGone);
  comparePass();
  EXPECT_TRUE(withCodes(takeEvents(), kControllerCodes).empty());
}

// Where slot numbers are distinct, a slot number names one place: a new
// controller of another family in a gone one's slot replaced it, although its
// card sits behind a bridge of its own, one PCI bus further on, whichever of
// the two the library lists first.
class ReplacedBehindABridgeTest : public RestartTest, public ::testing::WithParamInterface<bool> {
 protected:
  ReplacedBehindABridgeTest() : RestartTest(scenarioOf(listed())) {}
  static std::vector<SimControllerSpec> listed() {
    SimControllerSpec behindBridge = controllerWith(kNew, 14);
    behindBridge.driver.pciBus += 1;
    std::vector<SimControllerSpec> controllers = {controllerWith(kGone, 14), controllerWith(kKept, 15), behindBridge};
    if (GetParam()) std::reverse(controllers.begin(), controllers.end());
    return controllers;
  }
  int goneIndex() const { return GetParam() ? 2 : 0; }
  int newIndex() const { return GetParam() ? 0 : 2; }
};

TEST_P(ReplacedBehindABridgeTest, ANewControllerInAGoneOnesSlotReplacedIt) {
  sim_.simulator().removeController(newIndex());
  ASSERT_EQ(start().size(), 2u);
  sim_.simulator().removeController(goneIndex());
  sim_.simulator().restoreController(newIndex());
  const std::vector<NRMEvent> events = start();
  ASSERT_EQ(events.size(), 1u) << described(events);
  EXPECT_EQ(events[0].code, 208) << described(events);
  EXPECT_EQ(liveSerialOf(events[0]), kNew);
  EXPECT_TRUE(start().empty());
}

INSTANTIATE_TEST_SUITE_P(ListOrders, ReplacedBehindABridgeTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "NewOneFirst" : "GoneOneFirst";
                         });

}  // namespace
}  // namespace monitortest
