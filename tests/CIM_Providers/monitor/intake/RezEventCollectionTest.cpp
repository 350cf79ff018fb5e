// A controller's event list read into event records: the table of list
// shapes, and every element the library's event writers produce.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/intake/RezEventCollection.h"
#include "ModelObjects.h"
#include "RaidLib/Util/XmlReading/SimpleXmlException.h"

namespace monitortest {
namespace {

using CIM_NS::RezEventCollection;
using CIM_NS::RezEventNRM;

// The name appears in failure messages, and an empty records list means that the text must give no
// record.
struct ListCase {
  const char* name;
  const char* xml;
  // eventCode and subEventCode of each record, in order.
  std::vector<std::pair<int32_t, int32_t>> records;
};

TEST(RezEventCollectionTest, ReadsEachEventElementInOrder) {
  // A record without a sub-code keeps 0x7fffffff, and one without an event code keeps 0. Attribute
  // names are case-sensitive, so EventCode="4" leaves the code at 0. In 0x100000007 bit 32 is
  // dropped, which leaves 7.
  const std::vector<ListCase> cases = {
      {"empty list", "<eventlog></eventlog>", {}},
      {"no attributes", "<eventlog><event/></eventlog>", {{0, 0x7fffffff}}},
      {"order, list attributes ignored",
       "<eventlog eventCode=\"9\"><event eventCode=\"1\"/><event eventCode=\"0x8000\" taskFunctionCode=\"17\"/></eventlog>",
       {{1, 0x7fffffff}, {0x8000, 17}}},
      {"last sub-code wins", "<eventlog><event taskFunctionCode=\"3\" status_bits=\"0x40\"/></eventlog>", {{0, 0x40}}},
      {"unknown and differently cased names", "<eventlog><event EventCode=\"4\" colour=\"red\" smartEventCode=\"2\"/></eventlog>",
       {{0, 2}}},
      {"value over 32 bits keeps its low bits", "<eventlog><event eventCode=\"0x100000007\"/></eventlog>", {{7, 0x7fffffff}}},
      {"other elements give no record", "<eventlog><Event eventCode=\"1\"/><events/></eventlog>", {}},
  };
  Controller controller(4, "V", "N", "SER-4");
  for (const ListCase& c : cases) {
    RezEventCollection events(c.xml, controller.adapter.get());
    // An ASSERT, not an EXPECT, because the loop below indexes the records and must not run past a
    // shorter list.
    ASSERT_EQ(events.getNumberOfEvents(), static_cast<int>(c.records.size())) << c.name;
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(events.events[i].eventCode, c.records[i].first) << c.name;
      EXPECT_EQ(events.events[i].subEventCode, c.records[i].second) << c.name;
    }
    // The texts name no controller, so the number and the serial number have to come from the
    // adapter object, for the empty list too.
    EXPECT_EQ(events.getAdapterID(), 4u);
    EXPECT_EQ(events.getSerialNum(), "SER-4");
  }
}

TEST(RezEventCollectionTest, ReadsTaskFieldsAndKeepsDefaultsElsewhere) {
  Controller controller(0);
  RezEventCollection events(
      "<eventlog><event eventCode=\"0x8000\" Date=\"1700000000\" controllerID=\"0\" logicalDriveID=\"2\""
      " taskFunctionCode=\"17\" taskID=\"5\" taskState=\"1\" tenthsOfAPercent=\"999\" taskSpecific2=\"2\"/>"
      "<event eventCode=\"0x20\"/></eventlog>",
      controller.adapter.get());
  // Two elements are read: the first fills many fields, the second gives an event code alone.
  ASSERT_EQ(events.getNumberOfEvents(), 2);
  const RezEventNRM& task = events.events[0];
  EXPECT_EQ(task.date, 1700000000u);
  EXPECT_EQ(task.address.logicalDriveID, 2u);
  EXPECT_EQ(task.address.channelID, 0x7fffffffu);
  EXPECT_EQ(task.taskID, 5);
  EXPECT_EQ(task.taskState, 1);
  EXPECT_EQ(task.tenthsOfAPercent, 999);
  EXPECT_EQ(task.taskSpecific2, 2);
  // Index 7 is past the two records. The answer is a record with default values instead of a
  // failure, which also makes the defaults easy to check.
  const RezEventNRM defaults = events.getEvent(7);
  EXPECT_EQ(defaults.taskState, 5);
  EXPECT_EQ(defaults.subTypeCode, 0x7fffffff);
  EXPECT_EQ(defaults.hbaConnectorID, 0);
  // Of the two records, just the one with code 0x8000 counts as progress; code 0x20 is left out.
  ASSERT_EQ(events.getProgressEvents().size(), 1u);
  EXPECT_EQ(events.getProgressEvents()[0].taskID, 5);
}

TEST(RezEventCollectionTest, NoAdapterNoTextAndMalformedText) {
  // Without an adapter the text is not turned into records, even though it holds a valid event
  // element.
  RezEventCollection noAdapter("<eventlog><event/></eventlog>", nullptr);
  EXPECT_EQ(noAdapter.getNumberOfEvents(), 0);
  EXPECT_EQ(noAdapter.getSerialNum(), "");
  Controller controller(2, "V", "N", "SER-2");
  // A null text is accepted and gives an empty list, but the serial number is still taken from the
  // adapter.
  RezEventCollection noText(nullptr, controller.adapter.get());
  EXPECT_EQ(noText.getNumberOfEvents(), 0);
  EXPECT_EQ(noText.getSerialNum(), "SER-2");
  // The attribute value lacks its quotes. The parse error leaves the constructor as an exception,
  // so a caller gets no half-filled collection.
  EXPECT_THROW(RezEventCollection("<eventlog><event eventCode=1/></eventlog>", controller.adapter.get()),
               STORLIB_NS::SimpleXmlException);
}

TEST(RezEventCollectionTest, ATenMegabyteListReadsWhole) {
  std::string xml = "<eventlog>";
  const std::string element = "<event eventCode=\"0x8000\" taskID=\"3\"/>";
  while (xml.size() < 10u * 1024 * 1024) xml += element;
  xml += "</eventlog>";
  Controller controller(0);
  RezEventCollection events(xml.c_str(), controller.adapter.get());
  // The 21 characters are the opening tag (10) and the closing tag (11). Each element has 38, so
  // the loop stops after 275,941 elements, and that many records are expected.
  EXPECT_EQ(events.getNumberOfEvents(), static_cast<int>((xml.size() - 21) / element.size()));
  // Each element has code 0x8000, so the progress list must be as long as the whole list.
  EXPECT_EQ(events.getProgressEvents().size(), events.events.size());
}

TEST(RezEventCollectionTest, CompareEventsOrdersByDateAndTestsEquality) {
  RezEventNRM a;
  RezEventNRM b;
  a.date = b.date = 10;
  a.eventCode = b.eventCode = 3;
  EXPECT_EQ(RezEventCollection::compareEvents(a, b), 0);
  // With equal dates a difference in another field is enough to lose equality: device 4 against
  // the default gives -1, not 0.
  b.address.deviceID = 4;
  EXPECT_EQ(RezEventCollection::compareEvents(a, b), -1);
  // Date 11 against 10 gives 1, although the device numbers still differ.
  a.date = 11;
  EXPECT_EQ(RezEventCollection::compareEvents(a, b), 1);
}

// Every element the library's event writers produce reads back with its
// event code and its sub-code.
TEST(RezEventCollectionTest, ReadsEveryElementOfTheLibrarysEventWriters) {
  std::ifstream file(EVENT_LINES_FILE);
  ASSERT_TRUE(file.is_open());
  // The leading space makes the pattern match a whole attribute name and not the tail of a longer
  // one. Group 1 is the value without its quotes.
  const std::regex codeAttribute(" eventCode=\"(0x[0-9A-Fa-f]+|[0-9]+)\"");
  // Group 1 is the attribute name and group 2 the value, which may be hexadecimal or a decimal
  // with a minus sign.
  const std::regex subCodeAttribute(
      " (containerEventCode|enclosureEventCode|batteryEventCode|smartEventCode|diskSetEventCode|clusterEventCode|"
      "containerScsiEventCode|groupCode|generalUpdateEventCode|taskFunctionCode|buManagerEventCode|vandrell3EventCode|"
      "fwupdateEventCode|hotSpareEventCode|status_bits)=\"(0x[0-9A-Fa-f]+|-?[0-9]+)\"");
  Controller controller(0);
  int rows = 0;
  std::string line;
  while (std::getline(file, line)) {
    // A usable line has the form "text => element". Comment lines, blank lines and lines without
    // the arrow are skipped, and the 4 added below is the length of the arrow with its two spaces.
    const size_t arrow = line.find(" => ");
    if (line.empty() || line[0] == '#' || arrow == std::string::npos) continue;
    const std::string element = line.substr(arrow + 4);
    std::smatch code;
    ASSERT_TRUE(std::regex_search(element, code, codeAttribute)) << element;
    // Stays at the no-sub-code value if the element has none of the listed attributes.
    int32_t subCode = 0x7fffffff;
    for (auto it = std::sregex_iterator(element.begin(), element.end(), subCodeAttribute); it != std::sregex_iterator();
         ++it) {
      // Each match overwrites the one before, which mirrors the reader's rule that the last
      // sub-code wins. Base 0 takes hexadecimal and decimal. Parsing as long long lets a value
      // such as 0xFFFFFFFF through, which the cast then turns into -1.
      subCode = static_cast<int32_t>(std::stoll((*it)[2].str(), nullptr, 0));
    }
    RezEventCollection events(("<eventlog>" + element + "</eventlog>").c_str(), controller.adapter.get());
    ASSERT_EQ(events.getNumberOfEvents(), 1) << element;
    EXPECT_EQ(events.events[0].eventCode, static_cast<int32_t>(std::stoll(code[1].str(), nullptr, 0))) << element;
    EXPECT_EQ(events.events[0].subEventCode, subCode) << element;
    ++rows;
  }
  // Guards against a file that is empty or has changed its form, where the loop would check
  // nothing and still pass.
  EXPECT_GT(rows, 50);
}

}  // namespace
}  // namespace monitortest
