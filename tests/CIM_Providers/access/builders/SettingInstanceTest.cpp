// Storage settings: the fixed ones per supported RAID type and those that
// CreateSetting makes from pool capabilities.
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// Runs the two builders of storage settings and reads back what they left in the cache. The fixed
// settings are rebuilt from the controller's feature flags. A generated setting comes from a
// hand-made capabilities instance, which is handed to addAStorageSettingInstance with a type
// number and a target class. The cache is the state both paths share, so it is flushed when the
// fixture is built and again before each fixed build. Checks by index, such as stored[0] or at(1),
// rely on the order in which the cache returns the instances.
class SettingInstanceTest : public BuilderTest {
 protected:
  SettingInstanceTest() { readingSide().flushCache(); }

  // The fixed settings' InstanceIDs after a build with the given features
  // (every RAID feature not named is 0).
  std::vector<std::string> fixedSettings(std::initializer_list<std::pair<FeatureEnum, int>> features) {
    // Clearing the whole list first keeps features from an earlier call out of this one, since a
    // test calls the helper several times on the same controller.
    for (FeatureEnum raid : {featRaid0, featRaid1, featRaid1E, featRaid4, featRaid5, featRaid5EE, featRaid10,
                             featRaid50, featRaid6, featRaid60, featRaid6RS, featRaid60RS, featJBOD}) {
      controller(0)->setFeature(raid, 0);
    }
    // Must follow the clearing loop, or the requested values would be overwritten with 0.
    for (const auto& [feature, value] : features) controller(0)->setFeature(feature, value);
    // Without this flush, settings stored by the previous call would still be in the cache and
    // show up in the returned IDs.
    readingSide().flushCache();
    EXPECT_EQ(updateAssociatedStorageSettings(controller(0), 0), 1);
    std::vector<std::string> ids;
    // The IDs keep the order in which the cache returns them, and the callers compare whole
    // vectors, so a changed build order fails the test as well as a missing setting.
    for (const CIMInstance& setting : instancesOf(readingSide(), QEL_OBJ_FIXED_SETTINGS)) {
      ids.push_back(firstString(*const_cast<CIMInstance&>(setting).getPropertyByName("InstanceID")));
    }
    return ids;
  }

  // Pool capabilities under a path in the providers' namespace.
  enum class Identity { Given, Absent, Empty };
  // Minimum, default and maximum differ within each redundancy group (1, 2 and 3 for data, 0, 1
  // and 2 for package), so a checked value shows which of the three it was copied from. The two
  // optional arguments leave out one minimum or spoil the InstanceID.
  static CIMInstance capabilities(const std::string& id, bool withPackageMin = true,
                                  Identity identity = Identity::Given) {
    rezCIMInstanceWrapper caps;
    if (identity == Identity::Given) caps.rezAddProp("InstanceID", id, true, true);
    // The property exists here but holds an empty list of values, a different case from Absent,
    // where neither branch adds it.
    if (identity == Identity::Empty) caps.rezAddProp("InstanceID", std::vector<std::string>{}, true, true);
    caps.rezAddProp("NoSinglePointOfFailure", true, false, false);
    // The opposite of the plain flag above, so true in a setting shows that the flag was copied
    // and false that the default was.
    caps.rezAddProp("NoSinglePointOfFailureDefault", false, false, false);
    caps.rezAddProp("DataRedundancyMax", static_cast<unsigned short>(3), false, false);
    caps.rezAddProp("DataRedundancyMin", static_cast<unsigned short>(1), false, false);
    caps.rezAddProp("DataRedundancyDefault", static_cast<unsigned short>(2), false, false);
    caps.rezAddProp("PackageRedundancyMax", static_cast<unsigned short>(2), false, false);
    if (withPackageMin) caps.rezAddProp("PackageRedundancyMin", static_cast<unsigned short>(0), false, false);
    caps.rezAddProp("PackageRedundancyDefault", static_cast<unsigned short>(1), false, false);
    caps.rezAddProp("DeltaReservationMax", static_cast<unsigned short>(90), false, false);
    caps.rezAddProp("DeltaReservationMin", static_cast<unsigned short>(10), false, false);
    // Deliberately too large for eight bits: the settings are expected to carry 300 - 256 = 44.
    caps.rezAddProp("DeltaReservationDefault", static_cast<unsigned short>(300), false, false);
    caps.rezAddProp("ExtentStripeLengthDefault", static_cast<unsigned short>(4), false, false);
    caps.rezAddProp("ParityLayoutDefault", static_cast<unsigned short>(2), false, false);
    caps.rezAddProp("UserDataStripeDepthDefault", 65536ULL, false, false);
    CIMObjectPath path;
    // Host and namespace are set so that the test can find them again in the path returned for the
    // new setting.
    path.setHost("storagehost");
    path.setNameSpace("root/qel");
    caps.setPath(path);
    return caps;
  }
  static std::string value(const CIMInstance& instance, const char* name) {
    const std::string line = row(instance, name);
    // Takes the text after the last bar of a dumped row, so "DataRedundancyMax|20|0|0|3" gives
    // "3". A missing property gives "-", which can't be confused with an empty quoted string.
    return line.empty() ? "-" : line.substr(line.rfind('|') + 1);
  }
};

TEST_F(SettingInstanceTest, TheFixedSettingsFollowTheControllersRaidFeatures) {
  // Only two features are on, yet five settings are expected: the three volume settings don't
  // depend on any of the cleared features.
  EXPECT_EQ(fixedSettings({{featRaid0, 1}, {featRaid1, 1}}),
            (std::vector<std::string>{"0_RAID_0", "0_RAID_1", "0_SPANNED_VOLUME", "0_RAID_VOLUME", "0_SIMPLE_VOLUME"}));
  // -1 answers "supported" for a RAID level but not for JBOD.
  EXPECT_EQ(fixedSettings({{featJBOD, -1}, {featRaid5, -1}}),
            (std::vector<std::string>{"0_RAID_5", "0_SPANNED_VOLUME", "0_RAID_VOLUME", "0_SIMPLE_VOLUME"}));
  // All thirteen features plus the three volume settings make sixteen IDs. The RAID 6 family comes
  // after the volume settings, not beside the other levels.
  const std::vector<std::string> every =
      fixedSettings({{featJBOD, 1},  {featRaid0, 1},  {featRaid1, 1},  {featRaid1E, 1},   {featRaid4, 1},
                     {featRaid5, 1}, {featRaid5EE, 1}, {featRaid10, 1}, {featRaid50, 1},  {featRaid6, 1},
                     {featRaid60, 1}, {featRaid6RS, 1}, {featRaid60RS, 1}});
  EXPECT_EQ(every, (std::vector<std::string>{"0_JBOD", "0_RAID_0", "0_RAID_1", "0_RAID_1E", "0_RAID_4", "0_RAID_5",
                                             "0_RAID_5EE", "0_RAID_10", "0_RAID_50", "0_SPANNED_VOLUME",
                                             "0_RAID_VOLUME", "0_SIMPLE_VOLUME", "0_RAID_6", "0_RAID_60",
                                             "0_RAID_6RS", "0_RAID_60RS"}));
  EXPECT_TRUE(log.has(LogCapture::debug("updateAssociatedStorageSettings():  InstanceID: 0_RAID_60RS")));
  // The cache still holds the result of the last build, because fixedSettings flushes only before
  // building. Index 0 is therefore the JBOD setting.
  const std::vector<CIMInstance> stored = instancesOf(readingSide(), QEL_OBJ_FIXED_SETTINGS);
  EXPECT_EQ(value(stored[0], "ElementName"), "\"JBOD\"");
  EXPECT_EQ(value(stored[0], "ChangeableType"), "0");
  EXPECT_EQ(value(stored[0], "DeltaReservationGoal"), "0");
  EXPECT_EQ(stored[0].getPropertyCount(), 20u);
}

TEST_F(SettingInstanceTest, CreateSettingCopiesRangesForTypeTwoAndDefaultsForTypeThree) {
  CIMObjectPath path;
  // An assertion rather than an expectation, as the lines below index into the key bindings and
  // the stored instances.
  ASSERT_EQ(addAStorageSettingInstance(2, capabilities("0_5"), QEL_OBJ_CONCRETE_GENERATED_SETTINGS, path), 1u);
  EXPECT_EQ(path.getClassName(), "QEL_ConcreteGeneratedStorageSettings");
  EXPECT_EQ(path.getHostName(), "storagehost");
  EXPECT_EQ(path.getNameSpace(), "root/qel");
  ASSERT_EQ(path.getKeyBindings().size(), 1u);
  EXPECT_EQ(firstString(path.getKeyBindings()[0]), "ConcretePool_GeneratedSetting_0_5");
  const CIMInstance ranges = instancesOf(readingSide(), QEL_OBJ_CONCRETE_GENERATED_SETTINGS).at(0);
  // Type 2 keeps the range: maximum 3 and minimum 1 are copied, and the goal 2 comes from the
  // default. Where the capabilities hold only a default, as with the stripe length 4, the value,
  // its minimum and its maximum all take it.
  EXPECT_EQ(dumpInstance(ranges),
            "InstanceID|18|1|1|\"ConcretePool_GeneratedSetting_0_5\"\n"
            "ElementName|18|0|0|\"0\"\n"
            "NoSinglePointOfFailure|0|0|0|true\n"
            "DataRedundancyMax|20|0|0|3\n"
            "DataRedundancyMin|20|0|0|1\n"
            "DataRedundancyGoal|20|0|0|2\n"
            "PackageRedundancyMax|20|0|0|2\n"
            "PackageRedundancyMin|20|0|0|0\n"
            "PackageRedundancyGoal|20|0|0|1\n"
            "DeltaReservationMax|26|0|0|90\n"
            "DeltaReservationMin|26|0|0|10\n"
            "DeltaReservationGoal|26|0|0|44\n"
            "ChangeableType|20|0|0|1\n"
            "ExtentStripeLength|20|0|0|4\n"
            "ExtentStripeLengthMin|20|0|0|4\n"
            "ExtentStripeLengthMax|20|0|0|4\n"
            "ParityLayout|20|0|0|2\n"
            "UserDataStripeDepth|24|0|0|65536\n"
            "UserDataStripeDepthMin|24|0|0|65536\n"
            "UserDataStripeDepthMax|24|0|0|65536\n");

  ASSERT_EQ(addAStorageSettingInstance(3, capabilities("Primordial", false), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS,
                                       path),
            1u);
  EXPECT_EQ(path.getClassName(), "QEL_PrimordialGeneratedStorageSettings");
  const CIMInstance defaults = instancesOf(readingSide(), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS).at(0);
  EXPECT_EQ(value(defaults, "InstanceID"), "\"StorageSetting_Generated_Primordial\"");
  EXPECT_EQ(value(defaults, "ElementName"), "\"Primordial\"");
  EXPECT_EQ(value(defaults, "NoSinglePointOfFailure"), "false");
  // The default 2 fills all three, although the capabilities also offer 1 and 3.
  for (const char* name : {"DataRedundancyMax", "DataRedundancyMin", "DataRedundancyGoal"}) {
    EXPECT_EQ(value(defaults, name), "2") << name;
  }
  EXPECT_EQ(value(defaults, "DeltaReservationMin"), "44");
  // Type 3 reads only defaults, so the missing minimum changes nothing.
  EXPECT_EQ(value(defaults, "PackageRedundancyMin"), "1");

  // A different pool ID gives a second instance beside the Primordial one, hence index 1 below.
  addAStorageSettingInstance(2, capabilities("1_2", false), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS, path);
  const CIMInstance withoutMin = instancesOf(readingSide(), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS).at(1);
  // Type 2 does read the minimum, so its absence leaves the property out of the setting instead of
  // giving it a made-up 0. The goal still arrives from its own default.
  EXPECT_EQ(value(withoutMin, "PackageRedundancyMin"), "-");
  EXPECT_EQ(value(withoutMin, "PackageRedundancyGoal"), "1");
}

TEST_F(SettingInstanceTest, CreateSettingRefusesUnknownTypesMissingIdentitiesAndASecondCopy) {
  CIMObjectPath path;
  // The direct neighbours of the two accepted types, 2 and 3.
  for (unsigned short type : {1, 4}) {
    EXPECT_EQ(addAStorageSettingInstance(type, capabilities("0_5"), QEL_OBJ_CONCRETE_GENERATED_SETTINGS, path), 7u);
  }
  // A refused type must leave nothing behind; the final count of 1 also depends on this.
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_CONCRETE_GENERATED_SETTINGS), 0u);

  for (const CIMInstance& caps : {capabilities("0_5", true, Identity::Absent), capabilities("0_5", true, Identity::Empty)}) {
    // Reset in each round, otherwise the error logged for the absent ID would satisfy the check
    // for the empty one.
    log.reset();
    EXPECT_EQ(addAStorageSettingInstance(2, caps, QEL_OBJ_CONCRETE_GENERATED_SETTINGS, path), 6u);
    EXPECT_TRUE(log.has(LogCapture::error("[ORUIF]Could not retrive the parent pool instanceid property")));
  }

  EXPECT_EQ(addAStorageSettingInstance(3, capabilities("0_5"), QEL_OBJ_CONCRETE_GENERATED_SETTINGS, path), 1u);
  // A fresh path, because the first one already carries the keys of the stored setting and
  // couldn't show that a refusal fills in none.
  CIMObjectPath second;
  // Same pool and class as the setting just stored. The different type number doesn't make it a
  // separate setting: the cache refuses it and the caller gets 6.
  EXPECT_EQ(addAStorageSettingInstance(2, capabilities("0_5"), QEL_OBJ_CONCRETE_GENERATED_SETTINGS, second), 6u);
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF]CACHE addObjInstance() != QEL_CM_SUCCESS")));
  EXPECT_TRUE(second.getKeyBindings().empty());
  EXPECT_EQ(countOf(readingSide(), QEL_OBJ_CONCRETE_GENERATED_SETTINGS), 1u);
}

}  // namespace
}  // namespace accesstest
