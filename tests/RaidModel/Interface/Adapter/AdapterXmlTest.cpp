/*
 * Covers a controller's way into and out of XML. ReadController parses a single element and builds
 * an Adapter from it, while the written helper captures what an Adapter sends to an XMLWriter; the
 * round trip feeds one into the other. Further cases read a whole System with several controllers,
 * and elements with odd, truncated or malformed contents. Reading is forgiving about unknown names
 * and bad values, but a syntax error throws, and the last tests pin what remains afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// Parses one controller element; the text stays alive with the node.
struct ReadController {
  // The vector holds the text and its terminator in writable storage, while the parser is given
  // the length without the terminator.
  explicit ReadController(const std::string& xml) : text(xml.c_str(), xml.c_str() + xml.size() + 1) {
    SimpleXmlParser parser(text.data(), xml.size());
    // The Adapter constructor expects the parser to stand on the controller's start already, so
    // this first step has to come before it.
    parser.parseNext();
    adapter.reset(new Adapter(parser));
  }
  ~ReadController() { adapter->deleteAllChildren(); }
  // Members are destroyed in reverse order, so declaring the text first keeps it alive until the
  // adapter is gone.
  std::vector<char> text;
  std::unique_ptr<Adapter> adapter;
};

std::string attributes(const std::string& body) { return "<Controller " + body + "/>"; }

template <typename Write>
std::string written(Write write) {
  // The pointer stays null if the callback writes nothing, as for an empty feature table; the
  // result is then an empty string.
  char* text = nullptr;
  XMLWriter writer(&text);
  write(writer);
  return text == nullptr ? std::string() : std::string(text);
}

}  // namespace

TEST(AdapterXml, EmptyElementGivesDefaultsAndTheSimpleVolume) {
  ReadController read("<Controller></Controller>");
  Adapter& a = *read.adapter;
  // Reading creates a feature table even when no feature attribute is present, unlike the default
  // constructor, which leaves the pointer null.
  ASSERT_NE(nullptr, a.getFeatures());
  EXPECT_EQ("", written([&](XMLWriter& w) { a.getFeatures()->writeTo(&w); }));
  EXPECT_TRUE(a.automaticFailOver);
  EXPECT_EQ(0x7fffffffu, a.getAddr2().adapterID);
  // A simple volume record is added without any feature flag asking for it. It describes one
  // drive, so both member counts are 1.
  ASSERT_EQ(1u, a.raidSupportInfo.size());
  const RaidSupportInfo& sv = a.raidSupportInfo[0];
  EXPECT_EQ(SIMPLE_VOLUME, sv.raidLevel);
  EXPECT_EQ(1u, sv.minStripeSize);
  EXPECT_EQ(1u, sv.maxStripeSize);
  EXPECT_EQ(1, sv.minMemberCount);
  EXPECT_EQ(1, sv.maxMemberCount);
  EXPECT_EQ(0, sv.maxDedicatedSpares);
  EXPECT_TRUE(sv.migrationLevels.empty());
}

// Each row pins one reading rule. A task priority of 5 is rejected and leaves 0. The cache
// preservation flag accepts Enabled but not true. rezLongSerialNum wins over longSerialNum. A
// controller type alone does not set the flavour here, although setAdapterType would derive it;
// the flavour comes from storlibType. Fail-over turns off for the text false, while no leaves the
// default.
TEST(AdapterXml, AttributeRules) {
  // Numbers and texts are fitted to their fields: 258 stay-awake days become 2, which is 258
  // modulo 256. The BIOS version is cut to 31 characters, the hardware revision to 32. When an
  // attribute is repeated, the first value counts.
  struct Case {
    const char* body;
    // For the on-board expanders, each comma-separated group of exactly 16 hex digits fills one
    // row of eight bytes, in either letter case. A group of 4 or 17 digits leaves its row zero
    // without disturbing the next group, and a third group is accepted without effect on the
    // second.
    std::function<bool(const Adapter&)> check;
  } cases[] = {
      {"defaultLDTaskPriority=\"5\"", [](const Adapter& a) { return a.defaultLDTaskPriority == 0; }},
      {"defaultLDTaskPriority=\"2\"", [](const Adapter& a) { return a.defaultLDTaskPriority == 2; }},
      {"ddrCachePreservationEnabled=\"true\"", [](const Adapter& a) { return !a.ddrCachePreservationEnabled; }},
      {"ddrCachePreservationEnabled=\"Enabled\"", [](const Adapter& a) { return a.ddrCachePreservationEnabled; }},
      {"longSerialNum=\"5\" rezLongSerialNum=\"6\"", [](const Adapter& a) { return a.longSerialNum == 6; }},
      {"longSerialNum=\"5\"", [](const Adapter& a) { return a.longSerialNum == 5; }},
      {"controllerType=\"1280\"",
       [](const Adapter& a) { return a.getAdapterType() == 1280 && a.getStorLibType() == 0; }},
      {"storlibType=\"9\" controllerID=\"3\"",
       [](const Adapter& a) { return a.getStorLibType() == 9 && a.getAddr2().adapterID == 3; }},
      {"automaticFailOver=\"false\"", [](const Adapter& a) { return !a.automaticFailOver; }},
      {"automaticFailOver=\"no\"", [](const Adapter& a) { return a.automaticFailOver; }},
      {"autoFailoverEnabled=\"false\"", [](const Adapter& a) { return a.automaticFailOver; }},
      {"unattended=\"True\"", [](const Adapter& a) { return a.unattended; }},
      {"batReconditionRequired=\"false\" batStatus=\"4\"",
       [](const Adapter& a) { return !a.batReconditionRequired && a.batStatus == 4; }},
      {"maxJBODs=\"9\" sasHDCacheMode=\"1\"",
       [](const Adapter& a) { return a.maxJBODs == 0 && a.sasHDCacheMode == 3; }},
      {"physicalSlot=\"x\"", [](const Adapter& a) { return a.physicalSlot == 0; }},
      {"pmStayAwakeDays=\"258\"", [](const Adapter& a) { return a.pmStayAwakeDays == 2; }},
      {"deviceName=\"A&amp;B\"", [](const Adapter& a) { return std::string(a.deviceName) == "A&B"; }},
      {"biosVersion=\"0123456789012345678901234567890123456789\"",
       [](const Adapter& a) { return std::string(a.getBiosVersion()) == "0123456789012345678901234567890"; }},
      {"hardwareRevision=\"0123456789012345678901234567890123456789\"",
       [](const Adapter& a) { return std::string(a.hardwareRevision) == "01234567890123456789012345678901"; }},
      {"maxChannels=\"3\" maxGlobalSpares=\"4\" maxChannels=\"5\"",
       [](const Adapter& a) { return a.maxChannels == 3 && a.maxGlobalSpares == 4; }},
      {"onBoardExpanders=\"0123456789ABCDEF\"",
       [](const Adapter& a) { return a.onBoardExpanders[0][0] == 0x01 && a.onBoardExpanders[0][7] == 0xef; }},
      {"onBoardExpanders=\"0123456789abcdef,fedcba9876543210,1111111111111111\"",
       [](const Adapter& a) { return a.onBoardExpanders[1][0] == 0xfe && a.onBoardExpanders[1][7] == 0x10; }},
      {"onBoardExpanders=\"0123,fedcba9876543210\"",
       [](const Adapter& a) { return a.onBoardExpanders[0][0] == 0 && a.onBoardExpanders[1][0] == 0xfe; }},
      {"onBoardExpanders=\"0123456789abcdeg\"", [](const Adapter& a) { return a.onBoardExpanders[0][7] == 0; }},
      {"onBoardExpanders=\"0123456789abcdef0\"", [](const Adapter& a) { return a.onBoardExpanders[0][0] == 0; }},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh controller, so no value can carry over from the row before.
    ReadController read(attributes(c.body));
    EXPECT_TRUE(c.check(*read.adapter)) << c.body;
  }
}

// The five limits go through the virtual setLimit, so a family's override sees them.
TEST(AdapterXml, LimitsReachTheVirtualSetLimit) {
  struct Family : Adapter {
    std::vector<int> ids;
    // build is called from the derived constructor on purpose. During the Adapter constructor a
    // virtual call would still reach Adapter::setLimit, and the override would record nothing.
    explicit Family(SimpleXmlParser& parser) { build(parser); }
    void setLimit(Limit id, int value) override {
      ids.push_back(id);
      Adapter::setLimit(id, value);
    }
  };
  std::string xml = attributes(
      "maxLogicalDrives=\"1\" maxChannels=\"2\" maxID=\"3\" maxDevicesPerArray=\"4\" maxControllers=\"5\" "
      "maxGlobalSpares=\"6\"");
  // This buffer has no terminator, so the parser has to rely on the length it is given.
  std::vector<char> text(xml.begin(), xml.end());
  SimpleXmlParser parser(text.data(), text.size());
  parser.parseNext();
  Family family(parser);
  // Six attributes are present but only five IDs are recorded: maxLogicalDrives is stored without
  // going through setLimit. The order is that of the reader's calls.
  EXPECT_EQ((std::vector<int>{4, 5, 6, 7, 10}), family.ids);
  EXPECT_EQ(1, family.maxLogicalDrives);
  EXPECT_EQ(6, family.getLimit(LimitMaxGlobalSpares));
}

TEST(AdapterXml, RaidLevelRecords) {
  ReadController read(attributes(
      "featRaid5=\"1\" maxRaid5Members=\"16\" maxDedicatedSparesPerLogicalDrive=\"2\" minStripeSize=\"16\" "
      "maxStripeSize=\"1024\" featExpandRaid5=\"1\" featMorphRaid5ToRaid6=\"1\" featRaid6=\"1\" "
      "featMorphRaid6ToRaid5EE=\"1\" featMorphRaid6ToRaid0=\"1\" featRaid0=\"1\" featMorphRaid0ToRaid5=\"1\" "
      "featMorphRaid0ToRaid5EE=\"1\" featRaid1=\"3\" featSpannedVolume=\"0\""));
  const Adapter& a = *read.adapter;
  std::vector<EnumRaidLevel> levels;
  for (const RaidSupportInfo& info : a.raidSupportInfo) levels.push_back(info.raidLevel);
  // A non-zero level flag yields a record, so featRaid1 with value 3 counts and featSpannedVolume
  // with value 0 does not. The order is fixed by the reader, not by the attributes: the simple
  // volume comes before RAID 6.
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID0, RAID1, RAID5, SIMPLE_VOLUME, RAID6}), levels);
  const RaidSupportInfo& r0 = a.raidSupportInfo[0];
  // Migration targets also come in the reader's order: RAID5EE precedes RAID5 although its
  // attribute stands later in the text.
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID5EE, RAID5}), r0.migrationLevels);
  // RAID 0 gets no dedicated spares even though the element allows 2 per logical drive. Its member
  // maximum is 0 because no attribute supplies one.
  EXPECT_EQ(0, r0.maxDedicatedSpares);
  EXPECT_EQ(0, r0.maxMemberCount);
  const RaidSupportInfo& r1 = a.raidSupportInfo[1];
  // RAID 1 keeps a stripe size of 1 and two members; the element's minimum stripe size of 16
  // applies to RAID 5 below.
  EXPECT_EQ(1u, r1.minStripeSize);
  EXPECT_EQ(2, r1.maxMemberCount);
  EXPECT_EQ(2, r1.maxDedicatedSpares);
  const RaidSupportInfo& r5 = a.raidSupportInfo[2];
  EXPECT_EQ(16u, r5.minStripeSize);
  EXPECT_EQ(1024u, r5.maxStripeSize);
  EXPECT_EQ(3, r5.minMemberCount);
  EXPECT_EQ(16, r5.maxMemberCount);
  EXPECT_EQ(2, r5.maxDedicatedSpares);
  // The expand flag appears as a migration from RAID 5 to itself, ahead of the morph to RAID 6.
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID5, RAID6}), r5.migrationLevels);
  EXPECT_EQ((std::vector<EnumRaidLevel>{RAID0}), a.raidSupportInfo[4].migrationLevels);
  // The flags also keep their raw values in the feature table, so the 3 given for RAID 1 is not
  // reduced to 1.
  EXPECT_EQ(1, a.getFeatures()->getFeature(featRaid5));
  EXPECT_EQ(3, a.getFeatures()->getFeature(featRaid1));
}

TEST(AdapterXml, WritesTheFullAndTheUserSets) {
  char bios[] = "B1";
  char firmware[] = "F&1";
  char driver[] = "D1";
  Adapter a(1280, 2, EnumControllerStatus(1), bios, firmware, driver, 3, true, 1, 2, 3, 4, 5, 6, 7);
  // Build numbers are written with their low 32 bits only, so 0x100000005 appears as 5.
  a.buildNum = 0x100000005ULL;
  a.pmUTCtoLocalTimeDiff = -60;
  // Only the second expander row is filled. The zero row before it is left out, so the attribute
  // holds one group of 16 digits and no comma.
  a.onBoardExpanders[1][0] = 0xab;
  a.onBoardExpanders[1][7] = 0x01;
  // The comparison covers the whole text, so the order of the attributes is pinned along with
  // their values. The ampersand in the firmware version must be escaped.
  EXPECT_EQ(
      " typeName=\"Adapter\" attachmentType=\"none\" storlibType=\"9\" controllerID=\"2\" controllerType=\"1280\" "
      "controllerStatus=\"1\" biosVersion=\"B1\" firmwareVersion=\"F&amp;1\" driverVersion=\"D1\" "
      "firmwareBootVersion=\"\" hardwareRevision=\"\" physicalSlot=\"3\" unattended=\"true\" maxLogicalDrives=\"1\" "
      "maxArrays=\"2\" maxSpannedArrays=\"3\" maxChannels=\"4\" maxID=\"5\" maxDevicesPerArray=\"6\" "
      "maxControllers=\"7\" maxJBODs=\"0\" buildNum=\"5\" firmwareBuildNum=\"0\" biosBuildNum=\"0\" "
      "driverBuildNum=\"0\" alarmState=\"0\" autoFailoverEnabled=\"true\" sasHDCacheMode=\"3\" "
      "sataHDCacheMode=\"3\" defaultLDTaskPriority=\"0\" performanceMode=\"0\" supportedPerformanceModes=\"0\" "
      "functionalMode=\"0\" ddrCachePreservationEnabled=\"false\" ddrCacheState=\"0\" "
      "ddrCachePreservedTotalPercentage=\"0\" pmStayAwakeStart=\"0\" pmStayAwakeStop=\"0\" "
      "pmSpinupLimitInternal=\"0\" pmSpinupLimitExternal=\"0\" pmUTCtoLocalTimeDiff=\"-60\" pcietype=\"0\" "
      "pciespeed=\"0\" pcielinkwidth=\"0\" onBoardExpanders=\"ab00000000000001\" maxPassthroughBufferSize=\"262144\"",
      written([&](XMLWriter& w) { a.writeTo(&w); }));
  // writeToXML gives the shorter user set: status, slot, limits and expanders, among others, are
  // absent, while the attributes it shares with the full set keep their relative order.
  EXPECT_EQ(
      " typeName=\"Adapter\" storlibType=\"9\" controllerID=\"2\" controllerType=\"1280\" biosVersion=\"B1\" "
      "firmwareVersion=\"F&amp;1\" driverVersion=\"D1\" firmwareBootVersion=\"\" hardwareRevision=\"\" "
      "buildNum=\"5\" firmwareBuildNum=\"0\" biosBuildNum=\"0\" driverBuildNum=\"0\" alarmState=\"0\" "
      "defaultLDTaskPriority=\"0\" performanceMode=\"0\" functionalMode=\"0\" pmStayAwakeStart=\"0\" "
      "pmStayAwakeStop=\"0\" pmSpinupLimitInternal=\"0\" pmSpinupLimitExternal=\"0\" pmUTCtoLocalTimeDiff=\"-60\"",
      written([&](XMLWriter& w) { a.writeToXML(&w); }));

  // A non-zero version adds the block of extended limits between the PCIe link width and the
  // passthrough buffer size.
  a.extendedLimitVersion = 1;
  // Index 16 belongs to ID 29, since extended IDs start at 13; it is the last limit in the block.
  a.extendedLimits[16] = 9;
  a.onBoardExpanders[1][0] = 0;
  a.onBoardExpanders[1][7] = 0;
  const std::string text = written([&](XMLWriter& w) { a.writeTo(&w); });
  // With both rows zero the expander attribute disappears altogether.
  EXPECT_EQ(std::string::npos, text.find("onBoardExpanders"));
  EXPECT_NE(std::string::npos, text.find("pcielinkwidth=\"0\" extendedLimitVersion=\"1\" maxRaid0PerAdapter=\"0\" "));
  EXPECT_NE(std::string::npos, text.find("maxPooledSpares=\"0\" maxArraysPerDrive=\"9\" maxPassthroughBufferSize="));
}

// What a write and read-back cycle keeps and loses.
TEST(AdapterXml, WriteAndReadBack) {
  char bios[] = "B&1";
  char firmware[] = "F1";
  char driver[] = "D1";
  Adapter a(1280, 2, EnumControllerStatus(1), bios, firmware, driver, 3, true, 1, 2, 3, 4, 5, 6, 7);
  // The fields below get values other than their defaults; otherwise a field that was lost on the
  // way could not be told from one that was kept.
  std::strcpy(a.hardwareRevision, "rev A");
  a.firmwareBuildNum = 0x100000007ULL;
  a.defaultLDTaskPriority = 1;
  a.performanceMode = 2;
  a.pmStayAwakeStop = 9;
  a.maxJBODs = 4;
  a.sasHDCacheMode = 1;
  a.pmUTCtoLocalTimeDiff = 5;
  a.hostBusSpeed = 3;
  a.automaticFailOver = false;
  a.ddrCachePreservationEnabled = true;
  a.onBoardExpanders[0][0] = 0x12;
  a.extendedLimitVersion = 1;
  a.maxPassthroughBufferSize = 4096;
  const std::string text = written([&](XMLWriter& w) { a.writeTo(&w); });
  // The written text begins with a space, so it can follow the element name directly.
  ReadController read("<Controller" + text + "/>");
  const Adapter& b = *read.adapter;
  // Equality covers type, ID, status, slot and the three versions. The BIOS text B&1 therefore has
  // to be escaped on writing and restored on reading.
  EXPECT_TRUE(b == a);
  // The flavour survives because it is written as storlibType; reading the controller type would
  // not derive it.
  EXPECT_EQ(9, b.getStorLibType());
  EXPECT_STREQ("rev A", b.hardwareRevision);
  // The upper half of 0x100000007 was already dropped by the writer.
  EXPECT_EQ(7u, b.firmwareBuildNum);
  EXPECT_EQ(1, b.defaultLDTaskPriority);
  EXPECT_EQ(2, b.performanceMode);
  EXPECT_EQ(9u, b.pmStayAwakeStop);
  EXPECT_EQ(7, b.getLimit(LimitMaxControllers));
  EXPECT_EQ(0x12, b.onBoardExpanders[0][0]);
  // Lost on the way: written under another name or form, or not read.
  EXPECT_EQ(0u, b.maxJBODs);
  EXPECT_EQ(3, b.sasHDCacheMode);
  EXPECT_EQ(0, b.pmUTCtoLocalTimeDiff);
  EXPECT_EQ(0u, b.getHostBusSpeed());
  // The writer calls this attribute autoFailoverEnabled, a name the reader does not look for, so
  // the default true remains.
  EXPECT_TRUE(b.automaticFailOver);
  // The writer emits true, but the reader accepts only the form Enabled here, so the flag stays
  // off.
  EXPECT_FALSE(b.ddrCachePreservationEnabled);
  EXPECT_EQ(0, b.extendedLimitVersion);
  EXPECT_EQ(0x40000u, b.maxPassthroughBufferSize);
}

namespace {

// Stubs out the two methods that work through a StorLib, so the controllers in these tests can
// come only from the XML text.
class ReadingSystem : public System {
 public:
  ReadingSystem() : System(STORLIB_QEL) {}
  // This override hides the inherited overload that takes a parser; the using declaration below
  // brings it back for the tests.
  void buildChildren(StorLib*, Ret&) override {}
  using System::buildChildren;
  unsigned long getControllerCount(StorLib*, Ret&) override { return 0; }
};

}  // namespace

TEST(AdapterXml, SystemReadsOneControllerPerElement) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<System typeName=\"System\" version=\"3\">\n"
      "  <Controller storlibType=\"9\" controllerID=\"1\"/>\n  <Other a=\"1\"><Controller2/></Other>\n"
      "  <Controller storlibType=\"5\" controllerID=\"0\" deviceName=\"x\"></Controller>\n</System>\n";
  std::vector<char> text(xml.begin(), xml.end());
  SimpleXmlParser parser(text.data(), text.size());
  ReadingSystem system;
  system.buildChildren(parser);
  // The unknown element Other and the Controller2 inside it are passed over without creating a
  // controller.
  ASSERT_EQ(2u, system.getNumAdapters());
  // Controllers are ordered by ID and not by position in the text: the second element has ID 0 and
  // flavour 5 and comes first.
  EXPECT_EQ(5, system.getAdapter(0)->getStorLibType());
  EXPECT_STREQ("x", system.getAdapter(0)->deviceName);
  EXPECT_EQ(1u, system.getAdapter(1)->getAddr2().adapterID);
  EXPECT_STREQ("3", system.attributeList.GetValue("version"));
  // The flavour passed to the constructor is kept in systemType, while the flavour of the node
  // itself stays unknown.
  EXPECT_EQ(STORLIB_UNKNOWN, system.getStorLibType());
  EXPECT_EQ(STORLIB_QEL, system.systemType);
}

// A parse error inside the second controller: the first stays, nothing leaks.
TEST(AdapterXml, ParseErrorKeepsTheControllersReadBefore) {
  std::string xml = "<System><Controller controllerID=\"1\"/><Controller controllerID=2/></System>";
  std::vector<char> text(xml.begin(), xml.end());
  SimpleXmlParser parser(text.data(), text.size());
  ReadingSystem system;
  // The second controllerID has no quotes around its value, which is a syntax error for the
  // parser. The first controller was attached before that point and remains usable.
  EXPECT_THROW(system.buildChildren(parser), SimpleXmlException);
  ASSERT_EQ(1u, system.getNumAdapters());
  EXPECT_EQ(1u, system.getAdapter(0)->getAddr2().adapterID);
}

// Each row builds one controller and inspects its tree. In the first, the hard drive is dropped
// with the unknown channel, while the PHY, the logical drive and the connector from the Mystery
// element make up the three children. In the spare row, 9 names no logical drive and the second 1
// is a repeat, so a single link remains, and it goes to the first of the two drives numbered 1.
TEST(AdapterXml, ChildrenAndBadInput) {
  struct Case {
    const char* name;
    const char* xml;
    // The checks take a mutable reference and contain their own expectations. A failing ASSERT
    // inside one returns from that function only, and the loop goes on to the next row.
    std::function<void(Adapter&)> check;
  } cases[] = {
      {"channel of unknown type: its PHY and logical drive become the controller's",
       "<Controller><Channel typeName=\"FooChannel\" channelID=\"4\"><HardDrive deviceID=\"1\"/><SASPhy phyID=\"2\"/>"
       "<LogicalDrive logicalDriveID=\"5\"/></Channel><Mystery><SASConnector laneID=\"1\"/></Mystery></Controller>",
       [](Adapter& a) {
         EXPECT_EQ(0u, a.channelList.size());
         EXPECT_EQ(0u, a.hardDriveList.size());
         ASSERT_EQ(3u, a.getChildCount());
         EXPECT_STREQ("SASPhy", a.getChild(0)->typeName());
         EXPECT_EQ(5u, a.getLogicalDrive(0)->getAddr2().logicalDriveID);
         EXPECT_EQ(1u, a.connectorList.size());
       }},
      {"channel class chosen by a substring of the type name",
       "<Controller controllerID=\"2\"><Channel typeName=\"FamilySATAChannel\" channelID=\"1\"/>"
       "<Channel typeName=\"SASChannel\" channelID=\"0\"/></Controller>",
       [](Adapter& a) {
         EXPECT_NE(nullptr, a.getSATAChannel(0));
         EXPECT_NE(nullptr, a.getSASChannel(0));
         EXPECT_EQ(2u, a.getChannel(0)->getAddr2().adapterID);
       }},
      {"dangling and repeated spare references",
       "<Controller><Channel typeName=\"SASChannel\" channelID=\"0\"><HardDrive typeName=\"HardDrive\" deviceID=\"1\" "
       "size=\"4096\" spareType=\"2\" assignedTo=\"1,9,1\"/></Channel><LogicalDrive logicalDriveID=\"1\"/>"
       "<LogicalDrive logicalDriveID=\"1\"/></Controller>",
       [](Adapter& a) {
         HardDrive* drive = a.getHardDrive(0);
         ASSERT_NE(nullptr, drive);
         EXPECT_EQ(1u, drive->getAssignedLogicalDriveCount());
         EXPECT_EQ(a.getLogicalDrive(0), drive->getAssignedLogicalDrive(0));
       }},
      {"spare type other than dedicated: placeholders are not linked",
       "<Controller><Channel typeName=\"SASChannel\" channelID=\"0\"><HardDrive typeName=\"HardDrive\" deviceID=\"1\" "
       "size=\"4096\" spareType=\"1\" assignedTo=\"1\"/></Channel><LogicalDrive logicalDriveID=\"1\"/></Controller>",
       [](Adapter& a) { EXPECT_EQ(0u, a.getLogicalDrive(0)->getAssignedSpareVector().size()); }},
      {"input ends before the controller's end",
       "<Controller controllerID=\"3\" featRaid5=\"1\"><LogicalDrive logicalDriveID=\"2\"/><SASPhy",
       [](Adapter& a) {
         EXPECT_EQ(3u, a.getAddr2().adapterID);
         EXPECT_EQ(1, a.getFeature(featRaid5));
         EXPECT_EQ(1u, a.logicalDriveList.size());
       }},
  };
  for (const Case& c : cases) {
    // Failures are reported from inside the row's function; the trace adds the row's name so that
    // the input can be identified.
    SCOPED_TRACE(c.name);
    // For the truncated input, construction must finish without throwing and keep the attributes
    // and the logical drive read before the text ran out.
    ReadController read(c.xml);
    c.check(*read.adapter);
  }
}

// A parse error inside a channel leaves the constructor; what was read is released.
TEST(AdapterXml, ParseErrorInsideAChildReleasesTheNode) {
  std::string xml =
      "<Controller><LogicalDrive logicalDriveID=\"1\"/><Channel typeName=\"SASChannel\" channelID=\"0\">"
      "<HardDrive deviceID=1/></Channel></Controller>";
  std::vector<char> text(xml.begin(), xml.end());
  SimpleXmlParser parser(text.data(), text.size());
  // The error lies deeper, in the unquoted deviceID, so this step onto the controller element
  // succeeds and the exception comes from the constructor.
  parser.parseNext();
  // The counter is sampled just before construction. An equal value afterwards means that the
  // logical drive and the channel created before the error were destroyed again, although the
  // caller never received an adapter through which to delete them.
  const uint64_t before = globalRaidObjectCounter;
  EXPECT_THROW(Adapter adapter(parser), SimpleXmlException);
  EXPECT_EQ(before, globalRaidObjectCounter.load());
}
