// The monitor event record: defaults, reset, the appended component and
// source texts, the adapter serial and the events-log line.
#include <gtest/gtest.h>

#include "CIM_Providers/monitor/NRMEvent.h"
#include "ModelObjects.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::NRMEvent;
// Builds event records on a controlled clock and checks three things: what construction and reset
// leave in each field, what the setters write from a controller and its drives, and how toString
// formats the result. Each test creates its MonitorRoot before any event, because an event takes
// its time from that clock when constructed or reset. Numeric fields nobody filled in hold the
// largest signed 32-bit value, while objectType and flags start at zero.
constexpr int32_t kUnset = 0x7fffffff;

TEST(NRMEventTest, ConstructorsAndResetSetTheSpecifiedFields) {
  MonitorRoot root;
  NRMEvent plain;
  EXPECT_EQ(plain.time, MonitorRoot::kStartSeconds);
  EXPECT_EQ(plain.code, kUnset);
  EXPECT_EQ(plain.type, kUnset);
  EXPECT_EQ(plain.objectType, 0);
  EXPECT_EQ(plain.address.adapterID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(plain.elementIndex, kUnset);
  EXPECT_EQ(plain.fanIndex, kUnset);
  EXPECT_EQ(plain.powerSupplyIndex, kUnset);
  EXPECT_EQ(plain.flags, 0);

  STORLIB_NS::Addr address(2);
  NRMEvent full(5, 2, "text", address, 1, 2, 3, "SER", "EVENT_X", "FRU");
  EXPECT_EQ(full.address.adapterID, 2u);
  EXPECT_EQ(full.elementIndex, 1);
  EXPECT_EQ(full.fanIndex, 2);
  EXPECT_EQ(full.powerSupplyIndex, 3);
  EXPECT_EQ(full.adapterSerial, "SER");
  EXPECT_EQ(full.eventName, "EVENT_X");
  EXPECT_EQ(full.fruNumber, "FRU");

  full.serialNumber = "DRIVE";
  full.model = "MODEL";
  full.recommendedAction = "act";
  full.source = "src";
  full.component = "comp";
  // Moves the clock so that a time taken anew by reset differs from the one taken at construction.
  root.advanceSeconds(10);
  full.reset();
  EXPECT_EQ(full.time, MonitorRoot::kStartSeconds + 10);
  EXPECT_EQ(full.code, kUnset);
  EXPECT_EQ(full.address.adapterID, STORLIB_NS::STORID_UNSET);
  EXPECT_EQ(full.fanIndex, kUnset);
  // The joined text is empty only if reset cleared all four strings.
  EXPECT_EQ(full.description + full.adapterSerial + full.eventName + full.fruNumber, "");
  // These five survive reset, so a reused record still carries them, and a later setSource or
  // setComponent adds to the old text.
  EXPECT_EQ(full.serialNumber + full.model + full.recommendedAction + full.source + full.component,
            "DRIVEMODELactsrccomp");
}

TEST(NRMEventTest, ComponentSourceAndSerialTexts) {
  MonitorRoot root;
  Controller controller(0);
  LogicalDrive* logical = controller.addLogicalDrive(2, "Data");
  HardDrive* drive = controller.addDrive(controller.addChannel(0), 4);
  drive->setEnclosureID(1);
  drive->setSlotID(7);

  // Types 0 and 42 have no text of their own and fall back to the plain "Controller" of type 3.
  struct Case {
    int type;
    const char* component;
  } cases[] = {{1, "System"}, {2, "Controller 1"}, {3, "Controller"}, {4, "Data"}, {7, "Fan"},
               {8, "Power supply"}, {0, "Controller"}, {42, "Controller"}};
  for (const Case& c : cases) {
    // A fresh event for each case, since setComponent appends.
    NRMEvent event;
    event.setComponent(static_cast<CIM_NS::EnumObjectType>(c.type), controller.adapter.get(), logical, drive);
    EXPECT_EQ(event.component, c.component) << c.type;
  }
  NRMEvent located;
  located.setComponent(CIM_NS::OBJECT_TYPE_PHYSICAL_DRIVE, controller.adapter.get(), nullptr, drive);
  // The caller owns the array getlocation returns, hence the array form of unique_ptr.
  std::unique_ptr<char[]> location(drive->getlocation(controller.adapter.get(), drive));
  EXPECT_EQ(located.component, location.get());

  NRMEvent event;
  event.setSource(controller.adapter.get());
  event.setSource(controller.adapter.get());
  event.setSource(nullptr);
  EXPECT_EQ(event.source, "Controller 1Controller 1");  // appended, not assigned

  event.setAdapterSerial(controller.adapter.get());
  EXPECT_EQ(event.adapterSerial, "S");
  // With an empty serial number, the PCI position stands in for it, bus first: bus 4 gives
  // "4-0-0". It replaces the earlier "S", and a null adapter then leaves it as it is.
  setText(controller.adapter->serialNumber, "");
  controller.adapter->pciBus = 4;
  controller.adapter->pciFunction = 0;
  controller.adapter->pciDevice = 0;
  event.setAdapterSerial(controller.adapter.get());
  EXPECT_EQ(event.adapterSerial, "4-0-0");
  event.setAdapterSerial(nullptr);
  EXPECT_EQ(event.adapterSerial, "4-0-0");
}

TEST(NRMEventTest, LogLines) {
  MonitorRoot root;
  NRMEvent plain;
  EXPECT_EQ(plain.toString(), "Sat Dec 12 22:30:24 2026 | --- | UNKN | ---:A--C--S--L--- | ");

  // Code 5 is padded to 005, adapter 0 to A00 and logical drive 2 to L002; the unset channel and
  // device stay dashes.
  NRMEvent warning(5, 2, "drive degraded", "EVENT_X");
  warning.objectType = CIM_NS::OBJECT_TYPE_LOGICAL_DRIVE;
  warning.address.adapterID = 0;
  warning.address.logicalDriveID = 2;
  EXPECT_EQ(warning.toString(), "Sat Dec 12 22:30:24 2026 | WRN | LDRV | 005:A00C--S--L002 | drive degraded");

  // Types outside the known severities print "---", and object type 9 prints UNKN. Shorter tags
  // are padded to four characters to keep the columns aligned.
  struct Case {
    int type;
    int objectType;
    const char* tags;
  } cases[] = {{1, 1, "ERR | SYS "}, {3, 2, "INF | ADPT"}, {7, 3, "INF | ARR "}, {8, 5, "--- | PDRV"},
               {0, 6, "--- | ENCL"}, {-1, 7, "--- | FAN "}, {5, 8, "INF | PWSP"}, {4, 9, "INF | UNKN"}};
  for (const Case& c : cases) {
    NRMEvent event(201, c.type, "d", "");
    event.objectType = c.objectType;
    event.address.channelID = 1;
    event.address.deviceID = 12;
    EXPECT_EQ(event.toString(), std::string("Sat Dec 12 22:30:24 2026 | ") + c.tags + " | 201:A--C01S12L--- | d");
  }
}

}  // namespace
}  // namespace monitortest
