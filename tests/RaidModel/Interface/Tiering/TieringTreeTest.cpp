// The tiering library's object model and configuration calls: a hand-built
// tree of one adapter, two logical devices, a pool over both and a volume
// over the pool, written as configuration and user XML, searched by driver
// index, filtered, and read back; and the library object's playback and
// user-configuration calls over that tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/StorLib.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tiering/LogicalDevice.h"
#include "RaidModel/Interface/Tree/System.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "tests/support/StorTestRoot.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextPattern.h"

namespace {

using namespace zelt;

// Builds one small tiering tree by hand and checks how it is written, searched, filtered and read
// back, alone and through the library object. chunkFrom and addTree make the tree, and written
// turns an object into text that is compared with constants holding the expected XML. TreeLib
// hands out a TreeSystem from newSystem, so a library call that builds from the driver ends in
// addTree. The playback tests also need a log file in a temporary directory, because the reason
// for a failure appears there and not in the return code.
Chunk* chunkFrom(RaidObject* provider) {
  Chunk* chunk = new Chunk;
  chunk->setProvider(provider);
  return chunk;
}

// A system whose build from the driver hangs the hand-built tree below it.
class TreeSystem : public System {
 public:
  TreeSystem() : System(STORLIB_ZELT) {}
  // Both arguments are ignored, so the Ret stays as the caller set it and the tree has the same
  // shape on each build. Overriding this overload hides the base's other buildChildren overloads;
  // the using declaration brings them back, and the parser test calls one of them on a TreeSystem.
  void buildChildren(StorLib*, Ret&) override { addTree(); }
  using System::buildChildren;
  // Answers from the adapters already hanging in the tree instead of asking the library passed in.
  unsigned long getControllerCount(StorLib*, Ret&) override { return getNumAdapters(); }

  // The order of the addChild calls matters: the expected XML, the adapter's lists and the
  // filtered views all follow it. A second call on the same system would add a second adapter and
  // overwrite the pointers kept below.
  void addTree() {
    adapter = new Adapter;
    device1 = new LogicalDevice;
    device2 = new LogicalDevice;
    pool = new VirtualPool;
    // The pool gets a chunk that names the device as its provider, not the device itself. That
    // lets the device stay a child of the adapter while the pool still counts it as a member.
    pool->addChild(chunkFrom(device1));
    pool->addChild(chunkFrom(device2));
    volume = new VirtualVolume;
    volume->addChild(chunkFrom(pool));
    adapter->addChild(device1);
    adapter->addChild(device2);
    adapter->addChild(pool);
    adapter->addChild(volume);
    addChild(adapter);
  }

  // Shortcuts into the tree for the tests to compare against, null until addTree runs. One must
  // not be followed after its object has been deleted from the tree.
  Adapter* adapter = nullptr;
  LogicalDevice* device1 = nullptr;
  LogicalDevice* device2 = nullptr;
  VirtualPool* pool = nullptr;
  VirtualVolume* volume = nullptr;
};

// Everything below the adapter shows index 0, although addTree sets none: the value comes from the
// adapter. The system has no jovIndex because its own index is unset. Objects without children
// close in one tag, and each level indents by four blanks.
const char kConfigXml[] =
    "<System typeName=\"System\" attachmentType=\"none\">\n"
    "    <Adapter typeName=\"Adapter\" attachmentType=\"none\" jovIndex=\"0\">\n"
    "        <LogicalDevice typeName=\"LogicalDevice\" attachmentType=\"none\" jovIndex=\"0\"/>\n"
    "        <LogicalDevice typeName=\"LogicalDevice\" attachmentType=\"none\" jovIndex=\"0\"/>\n"
    "        <VirtualPool typeName=\"VirtualPool\" attachmentType=\"none\" jovIndex=\"0\">\n"
    "            <Chunk typeName=\"Chunk\" attachmentType=\"none\" jovIndex=\"0\"/>\n"
    "            <Chunk typeName=\"Chunk\" attachmentType=\"none\" jovIndex=\"0\"/>\n"
    "        </VirtualPool>\n"
    "        <VirtualVolume typeName=\"VirtualVolume\" attachmentType=\"none\" jovIndex=\"0\">\n"
    "            <Chunk typeName=\"Chunk\" attachmentType=\"none\" jovIndex=\"0\"/>\n"
    "        </VirtualVolume>\n"
    "    </Adapter>\n"
    "</System>\n";

// The same tree in the user form, which differs here only in leaving out attachmentType.
const char kUserXml[] =
    "<System typeName=\"System\">\n"
    "    <Adapter typeName=\"Adapter\" jovIndex=\"0\">\n"
    "        <LogicalDevice typeName=\"LogicalDevice\" jovIndex=\"0\"/>\n"
    "        <LogicalDevice typeName=\"LogicalDevice\" jovIndex=\"0\"/>\n"
    "        <VirtualPool typeName=\"VirtualPool\" jovIndex=\"0\">\n"
    "            <Chunk typeName=\"Chunk\" jovIndex=\"0\"/>\n"
    "            <Chunk typeName=\"Chunk\" jovIndex=\"0\"/>\n"
    "        </VirtualPool>\n"
    "        <VirtualVolume typeName=\"VirtualVolume\" jovIndex=\"0\">\n"
    "            <Chunk typeName=\"Chunk\" jovIndex=\"0\"/>\n"
    "        </VirtualVolume>\n"
    "    </Adapter>\n"
    "</System>\n";

// The result is copied inside the block, while the writer is still alive, so it does not depend on
// what becomes of the buffer once the writer is gone.
std::string written(const RaidObject& root, bool userConfig) {
  char* text = nullptr;
  std::string result;
  {
    XMLWriter writer(&text);
    if (userConfig) {
      writer.writeUserConfigTree(&root);
    } else {
      writer.writeTree(&root);
    }
    // Building a std::string from a null pointer is undefined, so a writer that left the pointer
    // null is taken as empty text.
    result = text != nullptr ? text : "";
  }
  return result;
}

TEST(TieringTree, WrittenAsConfigurationAndUserXml) {
  TreeSystem system;
  system.addTree();
  EXPECT_EQ(written(system, false), kConfigXml);
  EXPECT_EQ(written(system, true), kUserXml);
}

// The first case leaves type, index and name unset, and none of the three is written, while
// attachmentType still appears in the configuration form. The second case sets all three and shows
// that the name's attribute differs: logicalDeviceName in the configuration form, logicalDriveName
// in the user form.
TEST(TieringTree, AddressAttributesAppearOnlyWhenSet) {
  struct Case {
    const char* what;
    EnumStorLibType type;
    unsigned long index;
    const char* name;
    const char* config;
    const char* user;
  } cases[] = {
      {"nothing set", STORLIB_UNKNOWN, STORID_UNSET, "",
       "<LogicalDevice typeName=\"LogicalDevice\" attachmentType=\"none\"/>\n",
       "<LogicalDevice typeName=\"LogicalDevice\"/>\n"},
      {"type, index and name", STORLIB_ZELT, 3, "ld",
       "<LogicalDevice typeName=\"LogicalDevice\" attachmentType=\"none\" storlibType=\"14\" jovIndex=\"3\" "
       "logicalDeviceName=\"ld\"/>\n",
       "<LogicalDevice typeName=\"LogicalDevice\" storlibType=\"14\" jovIndex=\"3\" logicalDriveName=\"ld\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogicalDevice device;
    // The address takes a pointer to writable characters, so the constant is copied first. For the
    // empty name, &name[0] points at the string's terminator and is still a valid empty text.
    std::string name = c.name;
    // Brace initialization refuses to narrow an unsigned long variable to int, hence the cast.
    device.getAddr2() = Addr2(c.type, address{static_cast<int>(c.index), &name[0]});
    device.getAddr2().setStorLibType(c.type);
    EXPECT_EQ(written(device, false), c.config);
    EXPECT_EQ(written(device, true), c.user);
  }
}

TEST(TieringTree, AdapterGivesIndexZeroAndListsItsObjects) {
  TreeSystem system;
  system.addTree();
  Adapter& adapter = *system.adapter;
  EXPECT_EQ(system.getNumAdapters(), 1u);
  EXPECT_EQ(system.getAdapter(0), &adapter);
  // The system reports no index, while the adapter below it reports 0 without having been given
  // one.
  EXPECT_EQ(system.getJovIndex(), STORID_UNSET);
  EXPECT_EQ(adapter.getJovIndex(), 0u);
  // A chunk two levels below the adapter still answers with the adapter's index.
  EXPECT_EQ(system.volume->getChild(0)->getJovIndex(), 0u);

  EXPECT_EQ(adapter.getLogicalDevices(), (std::vector<LogicalDevice*>{system.device1, system.device2}));
  EXPECT_EQ(adapter.getVirtualPools(), (std::vector<VirtualPool*>{system.pool}));
  EXPECT_EQ(adapter.getVirtualVolumes(), (std::vector<VirtualVolume*>{system.volume}));
  // The pool's children are chunks, yet its member lists hold the devices behind them, in the
  // order the chunks were added.
  EXPECT_EQ(system.pool->memberLogicalDevices, (std::vector<LogicalDevice*>{system.device1, system.device2}));
  EXPECT_TRUE(system.pool->memberVirtualPools.empty());
  EXPECT_EQ(system.volume->memberVirtualPools, (std::vector<VirtualPool*>{system.pool}));
  EXPECT_TRUE(system.volume->memberVirtualVolumes.empty());
  EXPECT_EQ(system.pool->getVirtualPoolID(), 0u);

  // A deleted object leaves the adapter's lists.
  adapter.deleteChild(system.volume);
  EXPECT_TRUE(adapter.getVirtualVolumes().empty());

  // An index given at construction; a copy takes nothing from its source.
  Adapter indexed(7);
  EXPECT_EQ(indexed.getJovIndex(), 7u);
  Adapter copy(adapter);
  EXPECT_EQ(copy.getJovIndex(), 0u);
  EXPECT_TRUE(copy.getLogicalDevices().empty());
  EXPECT_EQ(copy.getChildCount(), 0u);
}

TEST(TieringTree, VolumeOverAVolumeListsItAsMember) {
  VirtualVolume lower;
  VirtualVolume upper;
  upper.addChild(chunkFrom(&lower));
  EXPECT_EQ(upper.memberVirtualVolumes, (std::vector<VirtualVolume*>{&lower}));
  EXPECT_TRUE(upper.memberVirtualPools.empty());
  // Removes the heap-made chunk while its provider, the local variable lower, still exists.
  upper.deleteAllChildren();
}

TEST(TieringTree, ObjectsAreFoundByDriverIndex) {
  TreeSystem system;
  system.addTree();
  // All objects from the adapter down answer to index 0, so the result also shows which match
  // wins: the adapter, which is the nearest to the root.
  EXPECT_EQ(system.getObject(0UL), system.adapter);
  EXPECT_EQ(system.getObject(1UL), nullptr);
  EXPECT_EQ(system.getObject(Addr(0)), system.adapter);
  // addTree gives its objects no library type, so a search with the unknown type matches. The next
  // search has the same index but names a type, and finds nothing.
  EXPECT_EQ(system.getObject(Addr2(STORLIB_UNKNOWN, 0)), system.adapter);
  EXPECT_EQ(system.getObject(Addr2(STORLIB_ZELT, 0)), nullptr);
  // The search begins with the object it is called on, so the pool finds itself and not the
  // adapter above it.
  EXPECT_EQ(system.pool->getObject(0UL), system.pool);
}

// The names of the bases RaidObject and Serializable count as well as the object's own type name;
// the name of a sibling type does not.
TEST(TieringTree, KindOfObject) {
  struct Case {
    RaidObject* object;
    const char* name;
    bool expected;
  };
  Adapter adapter;
  LogicalDevice device;
  VirtualPool pool;
  VirtualVolume volume;
  const Case cases[] = {
      {&adapter, "Adapter", true},      {&adapter, "RaidObject", true},     {&adapter, "LogicalDevice", false},
      {&device, "LogicalDevice", true}, {&device, "VirtualPool", false},    {&pool, "VirtualPool", true},
      {&pool, "VirtualVolume", false},  {&volume, "VirtualVolume", true},   {&volume, "Chunk", false},
      {&volume, "Serializable", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object->typeName()) + " as " + c.name);
    EXPECT_EQ(c.object->isInstanceOf(c.name), c.expected);
  }
}

TEST(TieringTree, BaseAdapterOperationsAreNotSupportedHere) {
  Adapter adapter;
  // The base never looks at the parameter records.
  alignas(16) unsigned char record[1024] = {};
  // Both references view the same zeroed bytes, which saves filling in real records. This works
  // only as long as the operations under test return without reading their parameters.
  VirtualPoolSpec& pool = *reinterpret_cast<VirtualPoolSpec*>(record);
  VirtualVolumeSpec& volume = *reinterpret_cast<VirtualVolumeSpec*>(record);
  // Wrapping the calls in lambdas gives their different signatures one shape, so a single loop can
  // check them all for -2. They capture by reference, so they must not outlive the locals above.
  const std::function<Ret()> operations[] = {
      [&] { return adapter.createVirtualVolume(volume); },
      [&] { return adapter.deleteVirtualVolume(1); },
      [&] { return adapter.modifyVirtualVolume(1, volume); },
      [&] { return adapter.flushVirtualVolume(1); },
      [&] { return adapter.createVirtualPool(pool); },
      [&] { return adapter.deleteVirtualPool(1); },
      [&] { return adapter.modifyVirtualPool(1, pool); },
      [&] { return adapter.getVirtualVolumeStats(record, 1); },
      [&] { return adapter.resetVirtualVolumeStats(1); },
      [&] { return adapter.clearLogicalDeviceMetaData(1); },
      [&] { return adapter.createCachedLD(pool, pool, volume); },
  };
  for (const auto& operation : operations) EXPECT_EQ(operation().getReturn(), -2);
}

TEST(TieringTree, FilteredViewKeepsTreeOrderEvenWhenSortIsAsked) {
  TreeSystem system;
  system.addTree();
  FilterCollection devices(system.adapter);
  // The second argument asks for sorting, yet the devices are expected in the order addTree added
  // them.
  devices.apply("LogicalDevice", true);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices.elementAt(0), system.device1);
  EXPECT_EQ(devices.elementAt(1), system.device2);

  FilterCollection chunks(&system);
  // Starting at the system, the filter has to go down three levels to reach the chunks. Two lie
  // under the pool and one under the volume, so the third one having the volume as parent confirms
  // that the pool's chunks come first.
  chunks.apply("Chunk", true);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks.elementAt(2)->getParent(), system.volume);
}

TEST(TieringTree, ReadingConfigurationXmlKeepsOnlyTheSystemAttributes) {
  char text[] =
      "<System typeName=\"System\" site=\"lab\">\n"
      "    <Adapter typeName=\"Adapter\" jovIndex=\"0\">\n"
      "        <LogicalDevice typeName=\"LogicalDevice\" jovIndex=\"0\"/>\n"
      "    </Adapter>\n"
      "</System>\n";
  TreeSystem system;
  // The size leaves out the array's terminating null, so the parser is given just the XML
  // characters.
  SimpleXmlParser parser(text, sizeof text - 1);
  // This is the base's parser overload, not the override that calls addTree, which is why the
  // system ends without adapters even though the text contains one.
  system.buildChildren(parser);
  EXPECT_EQ(system.getChildCount(), 0u);
  EXPECT_EQ(system.getNumAdapters(), 0u);
  ASSERT_EQ(system.attributeList.NumEntries(), 2u);
  EXPECT_STREQ(system.attributeList.GetValue("typeName"), "System");
  EXPECT_STREQ(system.attributeList.GetValue("site"), "lab");
}

// A library object over the hand-built tree; newSystem can be made to fail.
class TreeLib : public StorLib {
 public:
  // Selects what the next newSystem call does: return a system, return null, or throw.
  enum class Make { Tree, Null, Throw };
  TreeLib() : StorLib(STORLIB_ZELT) {}
  // The system returned has no children yet; they appear when the library calls buildChildren on
  // it. Because make is read at each call, a test can let one call succeed and then make later
  // ones fail on the same library.
  System* newSystem() override {
    if (make == Make::Null) return nullptr;
    if (make == Make::Throw) throw std::runtime_error("no system");
    return new TreeSystem;
  }
  // Playback keeps two systems apart: parsed is the one read from the XML text, current the one
  // built from the driver. Either is null as long as nothing has been stored there.
  System* parsed() const { return parsedSystem.GetSystem(); }
  System* current() const { return curSystem.GetSystem(); }
  Make make = Make::Tree;
};

// A missing file gives an empty string, just as an empty file does, so a test that needs to tell
// them apart must check the file itself.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The 24-character date and time, two blanks, then three blanks and the text.
std::string logLine(const std::string& text) {
  // The text joins the pattern and is matched as part of it, so callers must escape full stops and
  // brackets. The stamp adds up to 3+1+3+1+2+1+8+1+4 = 24 characters before the blanks.
  return "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}  " "   " + text;
}

TEST(TieringConfigCalls, PlaybackReadsButNeverPlaysBack) {
  testsupport::TempDir dir;
  std::string logPath = dir.file("playback.log");
  char text[] = "<System typeName=\"System\" site=\"lab\"><Adapter typeName=\"Adapter\"/></System>";
  char* xml = text;

  TreeLib lib;
  // The size counts the terminating null, and the text is still read correctly. The answer is 1
  // even though reading works, because playback stops at the adapter type named in the log.
  Ret ret = lib.playConfig(&xml, sizeof text, FORCE_NONE, &logPath[0], false);
  EXPECT_EQ(ret.getReturn(), 1);
  EXPECT_TRUE(testsupport::matchesWhole(fileText(logPath), logLine("The Adapter is not QEL type\\. \n")));
  ASSERT_NE(lib.parsed(), nullptr);
  // The adapter in the text is dropped and the system's own attributes are kept, as when the
  // parser is used directly.
  EXPECT_EQ(lib.parsed()->getChildCount(), 0u);
  EXPECT_STREQ(lib.parsed()->attributeList.GetValue("site"), "lab");
  ASSERT_NE(lib.current(), nullptr);
  // The cast is valid because TreeLib::newSystem creates nothing but TreeSystem objects. Finding
  // the adapter shows that the current system was built with its children.
  EXPECT_EQ(lib.current()->getObject(0UL), static_cast<TreeSystem*>(lib.current())->adapter);
}

// A missing text is reported before any system is made. When newSystem throws, the log gets two
// lines: one for the exception, then the same line as for a null system, whose stamp the pattern
// skips with .{26}.
TEST(TieringConfigCalls, PlaybackFailures) {
  struct Case {
    const char* what;
    TreeLib::Make make;
    bool nullText;
    const char* line;
  } cases[] = {
      {"no text", TreeLib::Make::Tree, true, "NULL Input XML file\\.\n"},
      {"no system", TreeLib::Make::Null, false, "NULL newParsedSystem\\. \n"},
      {"system throws", TreeLib::Make::Throw, false,
       "Exception in creating newSystem\\(\\)\\. \n.{26}   NULL newParsedSystem\\. \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    std::string logPath = dir.file("playback.log");
    char text[] = "<System/>";
    char* xml = text;
    TreeLib lib;
    lib.make = c.make;
    // The null here is the address of the text pointer, not a text pointer that is null. Unlike
    // the test above, this call passes FORCE_ALL and true, and the failures still answer 1.
    Ret ret = lib.playConfig(c.nullText ? nullptr : &xml, sizeof text, FORCE_ALL, &logPath[0], true);
    EXPECT_EQ(ret.getReturn(), 1);
    EXPECT_TRUE(testsupport::matchesWhole(fileText(logPath), logLine(c.line))) << fileText(logPath);
  }
}

TEST(TieringConfigCalls, PlaybackWithoutLogFileSaysSoOnTheConsole) {
  testsupport::TempDir dir;
  // The directories in this path do not exist, so the log file cannot be created.
  std::string missing = dir.file("no/such/dir/playback.log");
  char text[] = "<System/>";
  char* xml = text;
  TreeLib lib;
  testing::internal::CaptureStdout();
  Ret ret = lib.playConfig(&xml, sizeof text, FORCE_NONE, &missing[0], false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n Unable to find log file \n");
  EXPECT_EQ(ret.getReturn(), 1);
  // Playback gives up at the log file, before any text has been parsed.
  EXPECT_EQ(lib.parsed(), nullptr);
}

TEST(TieringConfigCalls, PlaybackReadsNoFurtherThanTheTextEnds) {
  testsupport::TempDir dir;
  std::string logPath = dir.file("playback.log");
  // The text has 18 characters and a terminator, while the call below claims 1048576 bytes.
  // Reading on by size alone would run far outside the array.
  char text[] = "<System site=\"a\"/>";
  char* xml = text;
  TreeLib lib;
  // A size far past the text's end: only the text is read.
  Ret ret = lib.playConfig(&xml, 1L << 20, FORCE_NONE, &logPath[0], false);
  EXPECT_EQ(ret.getReturn(), 1);
  ASSERT_NE(lib.parsed(), nullptr);
  EXPECT_STREQ(lib.parsed()->attributeList.GetValue("site"), "a");
}

TEST(TieringConfigCalls, UserConfigurationOfAFreshTree) {
  TreeLib lib;
  // This must come from new[], because the call releases the old array before it stores the new
  // text.
  char* xml = new char[4];
  Ret ret = lib.getUserConfig(&xml);  // the old array is released
  EXPECT_EQ(ret.getReturn(), 0);
  ASSERT_NE(xml, nullptr);
  EXPECT_STREQ(xml, kUserXml);
  EXPECT_NE(lib.current(), nullptr);
  // The text handed back belongs to the caller, who frees it with delete[].
  delete[] xml;

  EXPECT_EQ(lib.getUserConfig(nullptr).getReturn(), 1);
  lib.make = TreeLib::Make::Null;
  char* untouched = nullptr;
  EXPECT_EQ(lib.getUserConfig(&untouched).getReturn(), 1);
  // With no system there is no text, and the caller's pointer is left as it was.
  EXPECT_EQ(untouched, nullptr);
}

// The tree-building calls shared with the RAID library answer their
// failures with the tiering library's code 1.
TEST(TieringConfigCalls, FreshTreeCallsAnswerFailuresWithOne) {
  TreeLib lib;
  char* xml = nullptr;
  ASSERT_EQ(lib.getSystemConfig(&xml).getReturn(), 0);
  EXPECT_STREQ(xml, kConfigXml);
  System* built = lib.current();
  ASSERT_EQ(lib.getSystemConfig().getReturn(), 0);
  EXPECT_NE(lib.current(), built);
  EXPECT_EQ(lib.getNumAdapters(), 1u);

  EXPECT_EQ(lib.getSystemConfig(nullptr).getReturn(), 1);
  for (TreeLib::Make make : {TreeLib::Make::Null, TreeLib::Make::Throw}) {
    lib.make = make;
    // A failed build must not replace what is already there: the current system and the caller's
    // earlier text both stay in place, whether newSystem returns null or throws.
    System* kept = lib.current();
    char* const earlier = xml;
    EXPECT_EQ(lib.getSystemConfig(&xml).getReturn(), 1);
    EXPECT_EQ(xml, earlier);
    EXPECT_EQ(lib.getSystemConfig().getReturn(), 1);
    EXPECT_EQ(lib.current(), kept);
  }
  // Text from getSystemConfig goes back through the library's freeBuffer, unlike the user
  // configuration text above.
  lib.freeBuffer(xml);
}

TEST(TieringConfigCalls, TimeStampIsTwentySixCharacters) {
  TreeLib lib;
  char stamp[27];
  // The array has room for 26 characters and a terminator. Filling it with a letter first means
  // that a zero left in memory by chance cannot pass for the terminator.
  std::memset(stamp, 'x', sizeof stamp);
  lib.getTime(stamp);
  EXPECT_EQ(std::strlen(stamp), 26u);
  EXPECT_TRUE(testsupport::matchesWhole(stamp, "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}  "));
}

TEST(TieringTree, AddressComesBackFromReadAttributes) {
  LogicalDevice device;
  // The attributes are appended as text, as a parser would leave them, and initBaseAttributes
  // turns them into the address: "5" becomes index 5 and "14" becomes STORLIB_ZELT. An object
  // without them ends with an unset index and the unknown type.
  device.attributeList.Append("typeName", "LogicalDevice");
  device.attributeList.Append("jovIndex", "5");
  device.attributeList.Append("storlibType", "14");
  device.initBaseAttributes();
  EXPECT_EQ(device.getJovIndex(), 5u);
  EXPECT_EQ(device.getStorLibType(), STORLIB_ZELT);

  LogicalDevice bare;
  bare.initBaseAttributes();
  EXPECT_EQ(bare.getJovIndex(), STORID_UNSET);
  EXPECT_EQ(bare.getStorLibType(), STORLIB_UNKNOWN);
}

TEST(TieringTree, AddressWritersAddOnlyTheLibraryType) {
  char* text = nullptr;
  std::string result;
  {
    XMLWriter writer(&text);
    Addr2 address(STORLIB_ZELT, 3);
    // The cast picks the overload for the base address, which writes <Addr/> with neither index
    // nor type. The next call passes the same object uncast and adds storlibType 14.
    writer.writeObject(static_cast<const Addr&>(address));
    writer.writeObject(address);
    // Adds nothing to the text. The call after it writes storlibType even for the unknown type, as
    // 0, whereas the tree writer leaves an unknown type out.
    writer.writeAddrAll(address);
    writer.writeAddr2All(Addr2(STORLIB_UNKNOWN, 4));
    result = text;
  }
  EXPECT_EQ(result, "<Addr/><Addr storlibType=\"14\"/> storlibType=\"0\"");
}

TEST(TieringTrace, LinesGoToTheTieringLogsOnly) {
  const std::string logDir = testsupport::processTestRoot() + "/var/log/";
  ZeltErrorPrintf("Tiering.cpp", 9, "before %d", 1);  // no log set yet: nothing
  std::ofstream(logDir + "zelttrace.txt").close();  // the trace log is written only when it exists
  {
    TreeLib lib;
    StorDebugTracer call(STORLIB_ZELT, STOR_DEBUG_TRACE, "Tiering::run()");  // opens the trace log
    ZeltErrorPrintf("Tiering.cpp", 9, "failed %d", 7);
    ZeltTracePrintf("level %s", "one");
    ZeltTracePrintfL2("level %s", "two");
  }
  // The logs are read after the block, when the tracer and the library object are gone.
  const std::string errors = fileText(logDir + "zelterror.txt");
  EXPECT_NE(errors.find("Tiering.cpp: Line #: 9\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("failed 7\n"), std::string::npos);
  EXPECT_EQ(errors.find("before 1"), std::string::npos);
  const std::string trace = fileText(logDir + "zelttrace.txt");
  EXPECT_NE(trace.find("level one"), std::string::npos) << trace;
  // Trying to open the file shows whether it exists; it must not, since messages of this library
  // stay out of that log.
  EXPECT_FALSE(std::ifstream(logDir + "qelerror.txt").good());
}

}  // namespace
