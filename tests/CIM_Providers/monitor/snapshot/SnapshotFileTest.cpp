// The monitor's snapshot file: built from a controller tree, written byte
// for byte as the golden file, read back with every value the detection
// reads, and kept whole when a write fails or the text is damaged.
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"
#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "CIM_Providers/monitor/snapshot/NRMHardDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMProgress.h"
#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"
#include "CIM_Providers/monitor/snapshot/NRMSES2Enclosure.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "MonitorTestSupport.h"
#include "MonitorTreeBuilder.h"

namespace monitortest {
namespace {

using CIM_NS::NRMConfigBuilder;
using CIM_NS::NRMProgress;
using CIM_NS::NRMProgressCollection;
using STORLIB_NS::RaidObject;

// The directory comes from a macro set at compile time, so the golden file is read from there and
// not from the root each test gets. A deliberate change of the written format needs that file
// changed as well.
std::string goldenPath() { return std::string(MONITOR_TEST_DATA_DIR) + "/golden_snapshot.xml"; }

// A progress collection of a drive task and a logical-drive task.
void addTasks(NRMProgressCollection& progress) {
  // Both records are created with new and handed to the collection, and this helper keeps no
  // pointer to them. The order of the two addChild calls matters: the golden file and the
  // read-back test expect the drive task first and the logical-drive task second.
  auto* drive = new NRMProgress();
  drive->taskID = 5;
  drive->taskType = 3;
  drive->taskState = 1;
  drive->percentageComplete = 40;
  // A drive task is addressed by controller, channel and device. The logical-drive task below sets
  // controller and logical drive instead and leaves its channel unset, which the read-back test
  // checks.
  drive->address.adapterID = 0;
  drive->address.channelID = 0;
  drive->address.deviceID = 1;
  drive->adapterSerial = "SER-A";
  progress.addChild(drive);
  auto* logical = new NRMProgress();
  // The value is 4294967302, one bit more than 32 bits can hold. Cut to the low 32 bits it is 6,
  // and 6 is what the read-back test expects.
  logical->taskID = (1ULL << 32) + 6;  // written with its low 32 bits
  logical->taskType = 4;
  logical->taskState = 1;
  logical->percentageComplete = 99;
  logical->address.adapterID = 0;
  logical->address.logicalDriveID = 1;
  logical->adapterSerial = "SER-A";
  // This ID needs 37 bits and, unlike the task ID above, has to come back whole. A reader or
  // writer that used 32 bits would turn it into 0x34567890.
  logical->LDUniqueID = 0x1234567890ULL;
  progress.addChild(logical);
}

// Finds nodes at any depth below root, such as drives under a channel under a controller. A base
// kind also matches derived classes: asking for Adapter in a stored tree gives NRMAdapter objects.
// The tests pair live and stored nodes by position, so they depend on both trees being walked in
// the same order.
std::vector<RaidObject*> nodesOf(RaidObject* root, const char* kind) {
  std::vector<RaidObject*> found;
  root->getChildren(found, kind, true, true);
  return found;
}

// Gives each test its own root directory and a snapshot path inside it, so a file left by one test
// is not read by the next. Tests create their own builders on that path; a second builder on the
// same path sees just what is in the file.
class SnapshotFileTest : public ::testing::Test {
 protected:
  // The builder's tree of the two controllers and their tasks.
  static void buildTwoControllersWithTasks(TreeBuilder& tree, NRMConfigBuilder& builder) {
    buildTwoControllers(tree);
    // The collection is a local that ends with this function, while the callers write the file
    // later. They therefore count on build having taken what it needs from the collection before
    // it returns. The tree, in contrast, belongs to the caller and lives on for comparison.
    NRMProgressCollection progress;
    addTasks(progress);
    builder.build(&tree.system, &progress);
  }

  // Must stay declared before path: members are initialised in declaration order, and the
  // initialiser of path calls root.install.
  MonitorRoot root;
  std::string path = root.install("NRMREZConfig.xml");
};

// Takes one tree through build, write and read with a single builder, then compares the stored
// objects with the live ones kept in the tree. Values that the file stores in another form, such
// as the cut task ID, are checked against literals instead.
TEST_F(SnapshotFileTest, WritesTheGoldenFileAndReadsBackEveryComparedValue) {
  TreeBuilder tree;
  NRMConfigBuilder builder(path);
  buildTwoControllersWithTasks(tree, builder);
  ASSERT_TRUE(builder.writeXML());
  // A write gives up the built tree, so after it the builder holds no system until build or
  // readXML runs again. This also shows that the values below come from the file and not from
  // objects left over from the build.
  EXPECT_EQ(builder.nrmSystem, nullptr);
  // The comparison is on raw text, so indentation, attribute order and the last line end count as
  // much as the values do.
  EXPECT_EQ(readFile(path), readFile(goldenPath()));

  ASSERT_TRUE(builder.readXML());
  // A borrowed pointer: the builder keeps ownership, so it and the nodes found below are good only
  // while the builder holds this tree.
  RaidObject* stored = builder.nrmSystem.get();

  // Controllers: one getter table over the live and the stored objects.
  using AdapterValue = std::function<int64_t(Adapter*)>;
  // Each getter takes the base class Adapter, so the same function reads a live controller and a
  // stored one. The results are widened to int64_t to fit one table; for that reason the vendor
  // row compares the length of the text and not its letters.
  const std::vector<std::pair<const char*, AdapterValue>> adapterValues = {
      {"controllerID", [](Adapter* a) { return static_cast<int64_t>(a->getAddr2().adapterID); }},
      {"physicalSlot", [](Adapter* a) { return a->physicalSlot; }},
      {"batStatus", [](Adapter* a) { return a->batStatus; }},
      {"automaticFailOver", [](Adapter* a) { return a->automaticFailOver; }},
      {"ddrCachePreservationEnabled", [](Adapter* a) { return a->ddrCachePreservationEnabled; }},
      {"dataScrubRate", [](Adapter* a) { return static_cast<int64_t>(a->dataScrubRate); }},
      {"heatSensorTemperature", [](Adapter* a) { return a->heatSensorTemperature; }},
      {"heatSensorThresholdHi", [](Adapter* a) { return a->heatSensorThresholdHi; }},
      {"maxTopLevelLogicalDrives", [](Adapter* a) { return a->maxTopLevelLogicalDrives; }},
      {"rescanIndicator", [](Adapter* a) { return a->rescanIndicator; }},
      {"vendor", [](Adapter* a) { return static_cast<int64_t>(std::string(a->deviceVendor).size()); }},
  };
  const std::vector<RaidObject*> liveAdapters = nodesOf(&tree.system, "Adapter");
  const std::vector<RaidObject*> storedAdapters = nodesOf(stored, "Adapter");
  // Asserted and not just expected, because the loop below uses the position in the live list as
  // an index into this one.
  ASSERT_EQ(storedAdapters.size(), 2u);
  for (size_t i = 0; i < liveAdapters.size(); ++i) {
    auto* live = static_cast<Adapter*>(liveAdapters[i]);
    auto* back = static_cast<Adapter*>(storedAdapters[i]);
    EXPECT_TRUE(back->isInstanceOf("NRMAdapter"));
    EXPECT_STREQ(back->serialNumber, live->serialNumber);
    EXPECT_STREQ(back->deviceName, live->deviceName);
    for (const auto& [name, value] : adapterValues) EXPECT_EQ(value(back), value(live)) << name << " of controller " << i;
  }

  // Logical drives: unique IDs above 32 bits, names, bad blocks, block size.
  const std::vector<RaidObject*> liveDrives = nodesOf(&tree.system, "LogicalDrive");
  const std::vector<RaidObject*> storedDrives = nodesOf(stored, "LogicalDrive");
  // A stored list shorter than the live one would be indexed past its end in the loop, so a
  // difference in size stops the test here.
  ASSERT_EQ(storedDrives.size(), liveDrives.size());
  for (size_t i = 0; i < liveDrives.size(); ++i) {
    auto* live = static_cast<LogicalDrive*>(liveDrives[i]);
    auto* back = static_cast<CIM_NS::NRMLogicalDrive*>(storedDrives[i]);
    EXPECT_EQ(back->getUniqueID(), live->getUniqueID());
    // The stored class keeps the name in a field of its own, logicalName, while the live drive
    // answers through getName, so the two sides are read differently.
    EXPECT_EQ(back->logicalName, live->getName());
    EXPECT_EQ(back->getAddr2().adapterID, live->getAddr2().adapterID);
    EXPECT_EQ(back->getAddr2().logicalDriveID, live->getAddr2().logicalDriveID);
    EXPECT_EQ(back->raidLevel, live->raidLevel);
    EXPECT_EQ(back->dataSpace, live->dataSpace);
    EXPECT_EQ(back->badBlockCount, live->badBlockCount);
    EXPECT_EQ(back->blockSize, live->blockSize);
    // The string comparison treats two null pointers as equal and a null against a text as
    // different. A drive without a mount point must therefore come back without one, not with an
    // empty text.
    EXPECT_STREQ(back->unixmountpoint.get(), live->unixmountpoint.get());
  }

  // Drives carry the IDs of their controller and channel, and their PHYs.
  const std::vector<RaidObject*> storedHardDrives = nodesOf(stored, "NRMHardDrive");
  ASSERT_EQ(storedHardDrives.size(), 2u);
  // The second drive sits under the second controller, so its address must be 1, 1, 3. A reader
  // that failed to pass the controller or channel number down to the drive would show here, where
  // neither of them is 0.
  auto* drive = static_cast<CIM_NS::NRMHardDrive*>(storedHardDrives[1]);
  EXPECT_EQ(drive->getAddr2().adapterID, 1u);
  EXPECT_EQ(drive->getAddr2().channelID, 1u);
  EXPECT_EQ(drive->getAddr2().deviceID, 3u);
  EXPECT_STREQ(drive->serialNumber, "D3");
  EXPECT_EQ(nodesOf(storedHardDrives[0], "SASPhy").size(), 1u);

  // The SAF-TE enclosure answers from its stored pages.
  const std::vector<RaidObject*> enclosures = nodesOf(stored, "NRMEnclosure");
  ASSERT_EQ(enclosures.size(), 1u);
  auto* safte = static_cast<CIM_NS::NRMEnclosure*>(enclosures[0]);
  // The flag says that the stored pages were accepted. The counts, states and slot lookups that
  // follow are answered from those pages, with no live enclosure behind them.
  EXPECT_TRUE(safte->nrmSafteDataValid);
  EXPECT_EQ(safte->getFanCount(), 4);
  EXPECT_EQ(safte->getPowerSupplyCount(), 2);
  EXPECT_EQ(safte->getFanStatus(1), 1);
  EXPECT_EQ(safte->getPowerSupplyStatus(0), 0x10);
  EXPECT_TRUE(safte->isTempOutOfRange());
  EXPECT_EQ(safte->getSlotNumberFromDeviceID(9), 3);
  // A lookup without a match answers 0x7fffffff, not 0 or -1, in both directions: device 300 has
  // no slot and slot -1 has no device. Callers have to test for that value before they use the
  // result, since 0 can be a real number.
  EXPECT_EQ(safte->getSlotNumberFromDeviceID(300), 0x7fffffff);
  EXPECT_EQ(safte->getDeviceIDFromSlotNumber(-1), 0x7fffffff);

  // The SES-2 enclosure: its elements with their PHYs.
  const std::vector<RaidObject*> sesEnclosures = nodesOf(stored, "NRMSES2Enclosure");
  ASSERT_EQ(sesEnclosures.size(), 1u);
  EXPECT_TRUE(static_cast<CIM_NS::NRMSES2Enclosure*>(sesEnclosures[0])->isSESDataValid());
  const std::vector<RaidObject*> elements = nodesOf(sesEnclosures[0], "SESElement");
  ASSERT_EQ(elements.size(), 2u);
  auto* power = static_cast<SESElement*>(elements[1]);
  EXPECT_EQ(power->getType(), 2u);
  EXPECT_EQ(power->getStatus(), 2u);
  // The ampersand is special in XML and has to be escaped in the file. Getting the plain character
  // back shows that writer and reader agree on the escape.
  EXPECT_STREQ(power->getDescriptor(), "PSU & 2");
  EXPECT_EQ(nodesOf(power, "SASPhy").size(), 1u);

  // The stored task progress.
  const std::vector<RaidObject*> records = nodesOf(stored, "Progress");
  ASSERT_EQ(records.size(), 2u);
  // Records come back in the order addTasks added them, so index 1 is the logical-drive task.
  auto* logical = static_cast<NRMProgress*>(records[1]);
  EXPECT_EQ(logical->taskID, 6u);
  EXPECT_EQ(logical->LDUniqueID, 0x1234567890ULL);
  EXPECT_EQ(logical->address.logicalDriveID, 1u);
  // addTasks never sets the channel of this record. An unset address part has to survive as
  // 0x7fffffff, because a 0 would name the real channel 0.
  EXPECT_EQ(logical->address.channelID, 0x7fffffffu);
  EXPECT_EQ(logical->adapterSerial, "SER-A");
}

TEST_F(SnapshotFileTest, AnEmptyBuildAndASecondWriteGiveTheSpecifiedElements) {
  NRMConfigBuilder builder(path);
  // With neither a tree nor a progress collection, build still makes a system with an empty
  // progress element, so the first write is more than a bare root.
  builder.build(nullptr, nullptr);
  ASSERT_TRUE(builder.writeXML());
  EXPECT_EQ(readFile(path), "<System>\n    <ProgressCollection/>\n</System>\n");
  // The first write released the built tree, so the second has nothing but the root element to
  // write. It also replaces the earlier text instead of adding to it.
  ASSERT_TRUE(builder.writeXML());
  EXPECT_EQ(readFile(path), "<System/>\n");
}

TEST_F(SnapshotFileTest, AMissingOrDamagedFileReadsAsAnEmptySnapshot) {
  const std::vector<std::string> damaged = {
      "",                                                        // empty
      "<System><Controller controllerID=\"0\"/ ></System>",     // "/" not followed by ">"
      "<System><Controller controllerID=0/></System>",          // value without quotes
      std::string(100000, '<'),                                 // no element at all
  };
  // A file that does not exist is no error: readXML answers true and gives a system without
  // children. A file that exists but is damaged also gives an empty system, yet answers false, so
  // callers can tell a first start from a broken file.
  NRMConfigBuilder missing(root.install("absent.xml"));
  EXPECT_TRUE(missing.readXML());
  EXPECT_EQ(missing.nrmSystem->getChildCount(), 0u);
  for (const std::string& text : damaged) {
    writeFile(path, text);
    NRMConfigBuilder builder(path);
    // The result is not looked at here, since this loop is about the tree. Even after damaged text
    // there must be a system object, so that callers can search it without a null check.
    builder.readXML();
    ASSERT_NE(builder.nrmSystem, nullptr);
    EXPECT_TRUE(nodesOf(builder.nrmSystem.get(), "Adapter").empty()) << text.substr(0, 60);
    EXPECT_TRUE(nodesOf(builder.nrmSystem.get(), "Progress").empty());
  }
  writeFile(path, damaged[1]);
  NRMConfigBuilder builder(path);
  EXPECT_FALSE(builder.readXML());
  EXPECT_NE(builder.readError().find("malformed XML"), std::string::npos);
}

// Only a whole document is a snapshot: the written file cut after each
// element, inside each element, and with an element damaged reads as none,
// with the reason.
TEST_F(SnapshotFileTest, AFileCutShortOrDamagedIsNoSnapshot) {
  TreeBuilder tree;
  NRMConfigBuilder writer(path);
  buildTwoControllersWithTasks(tree, writer);
  ASSERT_TRUE(writer.writeXML());
  const std::string whole = readFile(path);
  // The loop below looks for a line end from each line start. Without one at the very end, the
  // search on the last line would give npos and the cut positions would be meaningless.
  ASSERT_EQ(whole.back(), '\n');

  // Starts with the empty text: an existing file of 0 bytes counts as malformed, unlike a missing
  // file.
  std::vector<std::string> broken = {""};
  // Makes up to three cuts per line: half way, one character short of its end, and just after its
  // line end. A first line of 8 characters has its line end at 8 and gives texts of 4, 7 and 9
  // bytes.
  for (size_t lineStart = 0; lineStart + 1 < whole.size();) {
    const size_t lineEnd = whole.find('\n', lineStart);
    // Inside the element's tag, after its name and a few attributes.
    broken.push_back(whole.substr(0, lineStart + (lineEnd - lineStart) / 2));
    broken.push_back(whole.substr(0, lineEnd - 1));
    // Skipped for the last line, where this cut would be the complete document, which must read
    // successfully.
    if (lineEnd + 1 < whole.size()) broken.push_back(whole.substr(0, lineEnd + 1));
    lineStart = lineEnd + 1;
  }
  // Changes the first match only. When the text to replace is absent it returns an empty string,
  // which the assertion in the loop below catches, so a change of the written format cannot
  // quietly turn a damage case into an undamaged file.
  const auto replaced = [&whole](const std::string& from, const std::string& to) {
    std::string text = whole;
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
  };
  // The six cases are an end tag that is not closed, an end tag with another name, a lost quote, a
  // lost opening bracket, an element that is opened but never ended, and a second root element
  // after the first.
  for (const std::string& damaged : {replaced("</Channel>", "</Channel"), replaced("</Controller>", "</Controler>"),
                                     replaced("\" controllerID", " controllerID"), replaced("<HardDrive", "HardDrive"),
                                     replaced("/>\n", ">\n"), whole + "<System/>\n"}) {
    ASSERT_FALSE(damaged.empty());
    broken.push_back(damaged);
  }

  for (const std::string& text : broken) {
    writeFile(path, text);
    NRMConfigBuilder builder(path);
    // The message shows the last 60 bytes, where a cut text went wrong. Shorter texts start at 0,
    // because the unsigned subtraction would otherwise wrap to a huge position.
    EXPECT_FALSE(builder.readXML()) << text.size() << " bytes: ..." << text.substr(text.size() > 60 ? text.size() - 60 : 0);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // reason begins with the prefix; the byte position after it varies.
    EXPECT_EQ(builder.readError().rfind("malformed XML at byte ", 0), 0u) << builder.readError();
    ASSERT_NE(builder.nrmSystem, nullptr);
    // Many of these texts hold complete controllers before the damage. None of them may be kept,
    // since a partial tree would look like a system whose devices had gone.
    EXPECT_EQ(builder.nrmSystem->getChildCount(), 0u) << text.size() << " bytes";
  }
  // Without the last line end the document is still whole.
  writeFile(path, whole.substr(0, whole.size() - 1));
  NRMConfigBuilder builder(path);
  EXPECT_TRUE(builder.readXML()) << builder.readError();
  EXPECT_EQ(nodesOf(builder.nrmSystem.get(), "Adapter").size(), 2u);
}

TEST_F(SnapshotFileTest, AFailedWriteKeepsThePreviousFile) {
  NRMConfigBuilder builder(path);
  builder.build(nullptr, nullptr);
  ASSERT_TRUE(builder.writeXML());
  // The text to be preserved is read back from the disk, after a successful write, so the last
  // check compares file with file.
  const std::string previous = readFile(path);

  TreeBuilder tree;
  buildTwoControllers(tree);
  // The larger tree is needed so that the 512-byte limit set below falls inside the new text. The
  // empty system would fit under the limit and the write would succeed.
  builder.build(&tree.system, nullptr);
  // A full disk: the file size limit stops the write part way.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write call fails with an error instead, and that is the case under test.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Lowers the soft limit and leaves the hard one alone, so an ordinary user can raise it again
  // afterwards.
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked only after the limit is back, because a failure message going
  // to a log file would run into the limit too.
  const bool written = builder.writeXML();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(written);
  EXPECT_EQ(readFile(path), previous);
}

TEST_F(SnapshotFileTest, TheReaderTakesOldFormsAndKnowsWhatAnOlderFileLacks) {
  // Puts the odd forms into one text: booleans as words, repeated attributes, a priority out of
  // range, an element name in lower case, an unknown element and a PHY in the wrong place. None of
  // them may make the read fail; each is converted, ignored or skipped.
  writeFile(path,
            "<System>\n"
            "  <Controller controllerID=\"3\" controllerType=\"7\" automaticFailOver=\"false\"\n"
            "      ddrCachePreservationEnabled=\"Enabled\" defaultLDTaskPriority=\"5\" batTempWarning=\"1\"\n"
            "      batTempWarning=\"false\" batStatus=\"4\" batStatus=\"9\" heatSensorTemperature=\"65531\">\n"
            "    <controller controllerID=\"9\"/>\n"
            "    <Channel channelID=\"2\"><HardDrive deviceID=\"4\"/><SASPhy phyID=\"1\"/></Channel>\n"
            "    <LogicalDrive logicalDriveID=\"1\" uniqueID=\"00000001000000AB\"/>\n"
            "  </Controller>\n"
            "  <Extra/>\n"
            "  <ProgressCollection><Progress controllerID=\"3\"/></ProgressCollection>\n"
            "</System>\n");
  NRMConfigBuilder builder(path);
  ASSERT_TRUE(builder.readXML());
  const std::vector<RaidObject*> adapters = nodesOf(builder.nrmSystem.get(), "Adapter");
  // Just one controller, although the text also has an element spelled with a small c. Element
  // names are case-sensitive, and the unknown one is skipped without losing its neighbours.
  ASSERT_EQ(adapters.size(), 1u);
  auto* adapter = static_cast<CIM_NS::NRMAdapter*>(adapters[0]);
  EXPECT_EQ(adapter->getAddr2().adapterID, 3u);
  EXPECT_EQ(adapter->adapterType, 7);
  EXPECT_FALSE(adapter->automaticFailOver);
  EXPECT_TRUE(adapter->ddrCachePreservationEnabled);
  EXPECT_EQ(adapter->defaultLDTaskPriority, 0);  // 5 is not a priority: kept
  EXPECT_TRUE(adapter->batTempWarning);          // the first of two counts
  // The attribute appears twice, as 4 and then 9. The first one wins, as with batTempWarning
  // above.
  EXPECT_EQ(adapter->batStatus, 4);
  // 65531 is above 32767, the largest signed 16-bit value, so it stands for 65531 - 65536 = -5.
  EXPECT_EQ(adapter->heatSensorTemperature, -5);  // a 16-bit reading below zero
  // Tells whether the file had the attribute at all. A field that was absent holds just its
  // default, and comparing that with a live value would report a change that never took place.
  EXPECT_TRUE(adapter->holdsValue("batStatus"));
  EXPECT_FALSE(adapter->holdsValue("dataScrubRate"));

  const std::vector<RaidObject*> drives = nodesOf(adapter, "HardDrive");
  ASSERT_EQ(drives.size(), 1u);
  // The drive element gives only its device ID. Controller 3 and channel 2 come from the elements
  // around it.
  EXPECT_EQ(drives[0]->getAddr2().adapterID, 3u);
  EXPECT_EQ(drives[0]->getAddr2().channelID, 2u);
  EXPECT_FALSE(static_cast<CIM_NS::NRMHardDrive*>(drives[0])->holdsValue("taskInProgress"));
  EXPECT_TRUE(nodesOf(adapter, "SASPhy").empty());  // a PHY directly under a channel is skipped

  const std::vector<RaidObject*> logical = nodesOf(adapter, "LogicalDrive");
  ASSERT_EQ(logical.size(), 1u);
  // The attribute is 16 hexadecimal digits without a prefix. Read as such it is 0x1000000AB, or
  // 4294967467, which does not fit in 32 bits.
  EXPECT_EQ(static_cast<LogicalDrive*>(logical[0])->getUniqueID(), 0x1000000ABULL);

  const std::vector<RaidObject*> records = nodesOf(builder.nrmSystem.get(), "Progress");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(static_cast<NRMProgress*>(records[0])->taskID, 0u);  // a missing ID reads as 0
}

TEST(NRMProgressCollectionTest, AssignmentAddsCopiesToTheRecordsHeld) {
  NRMProgressCollection two;
  NRMProgressCollection three;
  for (int i = 0; i < 2; ++i) two.addChild(new NRMProgress());
  for (int i = 0; i < 3; ++i) three.addChild(new NRMProgress());
  // Assignment does not replace what the left side holds: 2 records plus copies of 3 give 5. Code
  // that wants an exact copy has to start from an empty collection.
  two = three;
  EXPECT_EQ(two.getChildCount(), 5u);
}

}  // namespace
}  // namespace monitortest
