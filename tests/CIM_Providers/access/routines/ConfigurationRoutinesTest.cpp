// The configuration routines through the gateway's dispatch: a saved
// configuration played back after the controller was cleared brings its
// logical drives (with the playback's 10 MB margin) and spares back;
// playback receives only the text from "<System" on with that text's own
// length; a setting made from pool capabilities is kept by the next cache
// rebuild; and the routines that do nothing say so.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/framework/PluginsManager.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"
#include "tests/CIM_Providers/access/wrappers/PlaybackLibrary.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

// Names the controller through its CSName key; the routines that work on a configuration are
// dispatched by this path and the method name.
CIMObjectPath configurationPath(const char* name = "qelController_0") {
  return CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ControllerView", {keyOf("CSName", name)});
}

// The library hands out a text that the caller must release with delete[], so it is copied first.
// A null text becomes an empty string, and deleting null does nothing.
std::string userConfiguration(STORLIB_NS::QelLib& library) {
  char* text = nullptr;
  EXPECT_EQ(library.getUserConfig(&text).getReturn(), 0);
  const std::string copy = text != nullptr ? text : "";
  delete[] text;
  return copy;
}

// Runs on a simulated controller that already has logical drives and a dedicated spare, so there
// is something to save, clear and bring back.
class ConfigurationRoundTrip : public GatewayTest {
 protected:
  ConfigurationRoundTrip()
      : GatewayTest(STORLIB_NS::rezsim::simRichScenario(STORLIB_NS::rezsim::SimRichProfile::Cached)) {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow; a failed start therefore does not stop the test body.
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
  }
  uint32_t call(const char* method, const std::vector<CIMProperty>& arguments, CIMMethodParam& out) {
    return gateway().execute(configurationPath(), method, argumentsOf(arguments), out);
  }
};

// The start tags of the configuration's elements of one kind, in order.
std::vector<std::string> elementsOf(const std::string& configuration, const std::string& kind) {
  // The space after the kind keeps "LogicalDrive" from matching a longer tag that begins the same
  // way. Each element is the text from "<" up to the next ">", which is left out, so a ">" inside
  // an attribute value would cut it short.
  std::vector<std::string> elements;
  const std::string open = "<" + kind + " ";
  for (size_t at = configuration.find(open); at != std::string::npos; at = configuration.find(open, at + 1)) {
    elements.push_back(configuration.substr(at, configuration.find('>', at) - at));
  }
  return elements;
}

// The leading space makes the whole attribute name match, not the tail of a longer one. The value
// starts after the space, the name, the equals sign and the quote: for size that is 4 + 3 = 7
// characters on. A missing attribute gives "?".
std::string attributeOf(const std::string& element, const char* name) {
  const size_t from = element.find(std::string(" ") + name + "=\"");
  if (from == std::string::npos) return "?";
  const size_t value = from + strlen(name) + 3;
  return element.substr(value, element.find('"', value) - value);
}

// The logical drives of the controller's user configuration, as RAID level,
// name and size in MB (grown by `margin`), in order.
std::vector<std::string> logicalDrivesOf(const std::string& configuration, unsigned long margin = 0) {
  // A drive of RAID level 5 named "data" with size 100 becomes "5:data:100", or "5:data:110" with
  // a margin of 10. Drive numbers are left out on purpose, since a playback may hand out others. A
  // missing size makes stoul throw, which fails the test.
  std::vector<std::string> drives;
  for (const std::string& element : elementsOf(configuration, "LogicalDrive")) {
    drives.push_back(attributeOf(element, "raidLevel") + ":" + attributeOf(element, "name") + ":" +
                     std::to_string(std::stoul(attributeOf(element, "size")) + margin));
  }
  return drives;
}

// The name of the logical drive that each dedicated spare protects, by the
// spare's channel and device.
std::map<std::string, std::string> dedicatedSparesOf(const std::string& configuration) {
  // Names are collected by drive number first, so that each spare's assignedTo can be turned into
  // a name. Comparing names keeps the result equal before and after a playback even when the drive
  // numbers differ.
  std::map<std::string, std::string> names;
  for (const std::string& element : elementsOf(configuration, "LogicalDrive")) {
    names[attributeOf(element, "logicalDriveID")] = attributeOf(element, "name");
  }
  std::map<std::string, std::string> spares;
  for (const std::string& drive : elementsOf(configuration, "HardDrive")) {
    // Spare type 2 is the one counted as dedicated; other hard drives are skipped.
    if (attributeOf(drive, "spareType") != "2") continue;
    // A spare at channel 1, device 2 that protects the drive named "data" gives "1:2" with "data".
    // A number that no logical drive has gives "?", so a spare assigned to a lost drive shows up
    // in the comparison.
    spares[attributeOf(drive, "channelID") + ":" + attributeOf(drive, "deviceID")] =
        names.count(attributeOf(drive, "assignedTo")) != 0 ? names[attributeOf(drive, "assignedTo")] : "?";
  }
  return spares;
}

// The path is save, clear, restore, with the configuration read from the library before and after,
// so the result is judged by what the controller holds and not by the return codes alone.
TEST_F(ConfigurationRoundTrip, ASavedConfigurationPlayedBackAfterAClearBringsTheLogicalDrivesBack) {
  STORLIB_NS::QelLib& library = controllers_.library();
  const std::string original = userConfiguration(library);
  const std::vector<std::string> before = logicalDrivesOf(original);
  // Makes sure there are drives to compare; two empty lists would otherwise be equal and prove
  // nothing.
  ASSERT_EQ(before.size(), 4u);
  const std::map<std::string, std::string> spares = dedicatedSparesOf(original);
  ASSERT_EQ(spares, (std::map<std::string, std::string>{{"1:2", "data"}}));
  CIMMethodParam saved;
  ASSERT_EQ(call("SaveConfig", {}, saved), 0u) << errorLog();
  const std::string document = outText(saved, "SavedConfiguration");
  EXPECT_EQ(document.compare(0, 5, "<?xml"), 0);
  // The saved document must describe the same drives as the library's own configuration, because
  // the restore further down is measured against it.
  EXPECT_EQ(logicalDrivesOf(document), before);

  CIMMethodParam none;
  ASSERT_EQ(call("ClearConfig", {}, none), 0u) << errorLog();
  // Has the library read its tree again, so that the configuration taken next shows the controller
  // after the clear.
  library.getSystemConfig();
  // If drives were left here, those found after the restore could be the old ones, so the test
  // stops.
  ASSERT_TRUE(logicalDrivesOf(userConfiguration(library)).empty());

  // Every drive comes back with the 10 MB a playback asks beyond the saved
  // size, under the number the controller gives it; the spare protects the
  // drive made again from the one it protected.
  EXPECT_EQ(call("RestoreConfig",
                 {textIn("Configuration", document), uint32In("ForceOption", 1), boolIn("SlotIDFlag", false)}, none),
            0u)
      << errorLog();
  EXPECT_TRUE(log.has(LogCapture::debug("Returning success from rezifPlayConfig")));
  library.getSystemConfig();
  const std::string restored = userConfiguration(library);
  // The expected sizes are the saved ones plus 10 MB; level, name and order must be unchanged.
  EXPECT_EQ(logicalDrivesOf(restored), logicalDrivesOf(document, 10));
  EXPECT_EQ(dedicatedSparesOf(restored), spares);
  // The playback writes its report to this file. The path goes through systemPath, as it does for
  // the routine itself, and the stream iterators keep the line breaks and spaces of the whole
  // text.
  std::ifstream playbackLog(CIM_NS::systemPath("/var/log/RestoreConfig.log"));
  const std::string report((std::istreambuf_iterator<char>(playbackLog)), std::istreambuf_iterator<char>());
  EXPECT_NE(report.find("Logical drive has been applied successfully"), std::string::npos) << report;
  EXPECT_NE(report.find("Dedicated hot spare has been created successfully"), std::string::npos) << report;
  // An unreadable file would give an empty report and pass this line, so the two messages looked
  // for above are what prove that a report was read.
  EXPECT_EQ(report.find("Error"), std::string::npos) << report;
}

using PlaybackRoutineTest = RecordingGatewayTestOf<PlaybackLibrary>;

// The playback library keeps the arguments it receives, so this checks what the routine hands over
// and not what a controller makes of it.
TEST_F(PlaybackRoutineTest, PlaybackGetsTheSystemTextWithItsOwnLengthAndMissingArgumentsPlayNothing) {
  const std::string system = "<System version=\"1\"><Controller/></System>";
  CIMMethodParam out;
  // The XML declaration and the comment before "<System" must be cut off. Sending the shortened
  // text with the full document's length would make the library read past its end.
  ASSERT_EQ(gateway().execute(configurationPath(), "RestoreConfig",
                              argumentsOf({textIn("Configuration", "<?xml version=\"1.0\"?>\n<!-- saved -->\n" + system),
                                           uint32In("ForceOption", 2), boolIn("SlotIDFlag", true)}),
                              out),
            0u);
  EXPECT_EQ(library_.received.text, system);
  // The length counts the characters of the cut text, without a terminating zero.
  EXPECT_EQ(library_.received.size, static_cast<long>(system.size()));
  EXPECT_EQ(library_.received.force, 2);
  EXPECT_TRUE(library_.received.slotIDFlag);
  EXPECT_EQ(library_.received.logFile, CIM_NS::systemPath("/var/log/RestoreConfig.log"));

  // No "<System": an empty text; a refusal passes on as 6.
  library_.refuse = true;
  EXPECT_EQ(gateway().execute(configurationPath(), "RestoreConfig",
                              argumentsOf({textIn("Configuration", "<Other/>"), uint32In("ForceOption", 0),
                                           boolIn("SlotIDFlag", false)}),
                              out),
            6u);
  // The size was that of the system text after the first request, so 0 shows that the library was
  // called again, with an empty text, and that the 6 comes from its refusal.
  EXPECT_EQ(library_.received.size, 0);
  EXPECT_TRUE(log.has(LogCapture::debug("Failed to execute rezifPlayConfig")));

  // Forgets the two playbacks above, so that the empty list checked after the loop speaks for the
  // incomplete requests alone.
  library_.calls.clear();
  // The first three rows each lack one argument. The last has all three, but ForceOption is 16
  // bits wide instead of 32 and counts as missing.
  const std::vector<std::vector<CIMProperty>> incomplete = {
      {uint32In("ForceOption", 0), boolIn("SlotIDFlag", false)},
      {textIn("Configuration", system), boolIn("SlotIDFlag", false)},
      {textIn("Configuration", system), uint32In("ForceOption", 0)},
      {textIn("Configuration", system), uint16In("ForceOption", 0), boolIn("SlotIDFlag", false)},
  };
  for (const std::vector<CIMProperty>& arguments : incomplete) {
    EXPECT_EQ(gateway().execute(configurationPath(), "RestoreConfig", argumentsOf(arguments), out), 4u);
  }
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for SlotIDFlag")));
  EXPECT_TRUE(library_.calls.empty());
  EXPECT_EQ(out.getArgumentCount(), 0u);
}

// Both are called with an empty path and no arguments. GetXmlConfig answers 1 and returns nothing,
// whereas schedule answers 0 and says through "supported" that it is not available, so a caller
// has to look at that argument and not at the result.
TEST_F(PlaybackRoutineTest, XmlConfigAndScheduleSayWhatTheyDo) {
  CIMMethodParam xml;
  EXPECT_EQ(gateway().execute(CIMObjectPath(), "GetXmlConfig", CIMMethodParam(), xml), 1u);
  EXPECT_EQ(xml.getArgumentCount(), 0u);
  CIMMethodParam schedule;
  EXPECT_EQ(gateway().execute(CIMObjectPath(), "schedule", CIMMethodParam(), schedule), 0u);
  ASSERT_EQ(outNames(schedule), std::vector<std::string>{"supported"});
  EXPECT_EQ(outArgument(schedule, "supported").boolValue().m_data, std::vector<bool>{false});
}

// A capabilities class that answers one instance, "Primordial".
class FixtureCapabilities : public CIM_NS::fwf::AbstractInstanceProviderPlugin {
 public:
  // Any other ID adds nothing to the list and raises no error. An empty list is how CreateSetting
  // learns that the capabilities do not exist, which the "Nothing" row below relies on.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override {
    const std::string wanted = firstString(path.getKey("InstanceID"));
    if (wanted != "Primordial") return;
    CIMInstance caps(path.getClassName());
    caps.setPath(path);
    caps.addProperty(keyOf("InstanceID", wanted));
    caps.addProperty(CIMProperty("DataRedundancyDefault", CIMValue<unsigned short>(2, false, false), false,
                                 PDT_UINT16, false));
    out.push_back(caps);
  }
  // The remaining overrides leave their lists as they are; the fixture answers through
  // getCIMInstance alone.
  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

// Puts the fixture's capabilities class in place of a real provider, so that CreateSetting finds
// capabilities with known values.
class CreateSettingTest : public GatewayTest {
 protected:
  CreateSettingTest() {
    EXPECT_EQ(gateway().initialize(true, true, false, false), 0u) << errorLog();
    // The factory has to be registered before the plugins manager is initialized. Its name is in
    // lower case, while the requests use the class name in mixed case.
    CIM_NS::fwf::PluginRegistrationTable::setFactory("qel_primordialstoragepoolcapabilities",
                                                     CIM_NS::fwf::createPlugin<FixtureCapabilities>);
    CIM_NS::fwf::PluginsManager::getInstance()->initialize(false);
  }
  ~CreateSettingTest() override {
    // The manager is deleted before the factories are cleared, the reverse of the set-up, so that
    // the next test does not meet this fixture's plugin.
    delete CIM_NS::fwf::PluginsManager::getInstance();
    CIM_NS::fwf::PluginRegistrationTable::clearFactories();
  }
  // The capabilities are named by the object path, not by an argument, so an unknown ID is a fault
  // of the path while the arguments can be right.
  uint32_t create(const char* id, std::vector<CIMProperty> arguments, CIMMethodParam& out,
                  const char* className = "QEL_PrimordialStoragePoolCapabilities") {
    return gateway().execute(CIMObjectPath("host1", "root/kyv/qel/smi_15", className, {keyOf("InstanceID", id)}),
                             "CreateSetting", argumentsOf(arguments), out);
  }
};

TEST_F(CreateSettingTest, ANewSettingOutlivesTheNextRebuildAndBadRequestsMakeNone) {
  CIMMethodParam out;
  ASSERT_EQ(create("Primordial", {uint16In("SettingType", 2)}, out), 0u) << errorLog();
  ASSERT_EQ(outNames(out), std::vector<std::string>{"NewSetting"});
  // at() throws on an empty reference list, where an index would be undefined.
  const CIMObjectPath setting = outArgument(out, "NewSetting").objectPathValue().m_data.at(0);
  EXPECT_EQ(setting.getClassName(), "QEL_PrimordialGeneratedStorageSettings");
  // The new ID is a fixed beginning followed by the ID of the capabilities it was made from.
  EXPECT_EQ(firstString(setting.getKey("InstanceID")), "StorageSetting_Generated_Primordial");

  // The processor's rebuild, then its carrying of the settings.
  ASSERT_TRUE(RezIfEventManager::getInstance()->eventUpdateCache(false));
  // A rebuild fills the cache anew, so a count of 1 shows that the setting was carried over,
  // neither lost nor doubled.
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS), 1u);

  struct Case {
    const char* id;
    std::vector<CIMProperty> arguments;
    uint32_t result;
  };
  // A SettingType of 5 has the right type but no accepted value and gives 3. Capabilities that do
  // not exist, a missing SettingType and one of 32 bits instead of 16 give 4.
  const Case cases[] = {
      {"Primordial", {uint16In("SettingType", 5)}, 3},
      {"Nothing", {uint16In("SettingType", 2)}, 4},
      {"Primordial", {}, 4},
      {"Primordial", {uint32In("SettingType", 2)}, 4},
  };
  for (const Case& c : cases) {
    CIMMethodParam refused;
    // The message is the row's index, worked out from its address in the array, because the rows
    // carry no name.
    EXPECT_EQ(create(c.id, c.arguments, refused), c.result) << (&c - cases);
    EXPECT_EQ(refused.getArgumentCount(), 0u);
  }
  EXPECT_TRUE(log.has(LogCapture::error("SettingType is empty, it is a mandatory field")));
  // Still the one setting made at the start: a refused request must leave nothing behind in the
  // cache, besides returning no argument.
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS), 1u);
}

}  // namespace
}  // namespace accesstest
