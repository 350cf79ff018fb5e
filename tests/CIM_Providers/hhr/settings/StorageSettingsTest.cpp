// The setting classes over cached logical drives, volumes and stored
// settings: the concrete fixed setting and the volume setting made from
// them (level names, copied values, ChangeableType 0 and 2), their get and
// failures, and the stored settings answered as kept and never modified.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/hhr/settings/CachedStorageSettings.h"
#include "CIM_Providers/hhr/settings/QEL_ConcreteFixedStorageSettings.h"
#include "CIM_Providers/hhr/settings/QEL_VolumeStorageSetting.h"
#include "tests/CIM_Providers/hhr/pools/PoolTestDoubles.h"

namespace hhrtest {
namespace {

// The expected texts contain each property's type as a number, taken from the enum so that they
// follow its values. In these texts a key ends in " key" and a 16-bit value in a comma.
const std::string kText = std::to_string(PDT_STRING);
const std::string kU16 = std::to_string(PDT_UINT16);

// Each test gets a fresh fixture, so what one test puts into its doubles is not carried over in
// this object. The doubles are declared before the plugins and are therefore constructed first and
// destroyed last.
class StorageSettings : public ::testing::Test {
 protected:
  StorageSettings() {
    // The levels 5, 15 and 2147483647 cover an ordinary name, the name worded in two ways and the
    // unknown level. Only 0_1 is built with true, and only its fixed setting is expected to show
    // redundancy values.
    doubles.cache.objects[QEL_OBJ_CONCRETE_POOL] = {logicalDrive("0_1", 5, true), logicalDrive("0_3", 15, false),
                                                    logicalDrive("1_2", 2147483647, false)};
    // Carries values under the SV and SS prefixes. The volume setting is expected to show them
    // without the prefix, for example SSUserDataStripeDepth as UserDataStripeDepth.
    CIMInstance described = storageVolume("0_1");
    described.addProperty(booleanProperty("SVNoSinglePointOfFailure", true));
    described.addProperty(uint64Property("SSUserDataStripeDepth", 65536));
    described.addProperty(uint16Property("SSParityLayout", 1));
    described.addProperty(uint16Property("SSDataRedundancyGoal", 2));
    // Present without a value: left out.
    described.addProperty(CIMProperty("SSExtentStripeLength", CIMValue<unsigned short>(std::vector<unsigned short>{},
                                                                                        false, false),
                                      false, PDT_UINT16, false));
    // Drives and volumes overlap only in 0_1 and 0_3: volume 0_9 has no drive and drive 1_2 has no
    // volume, so each setting class has an ID that the other cannot find.
    doubles.cache.objects[QEL_OBJ_STORAGE_VOLUME] = {described, storageVolume("0_3"), storageVolume("0_9")};
  }

  // Takes the concrete plugin type and asks with a path that has a class name but no keys. An
  // exception is not caught here and fails the calling test.
  template <typename Plugin>
  std::vector<CIMInstance> enumerate(Plugin& plugin, const char* className) {
    CIMObjectPath path = classPath(className);
    std::vector<CIMInstance> found;
    plugin.enumerateInstances(path, found, false);
    return found;
  }

  StorageDoubles doubles;
  QEL_ConcreteFixedStorageSettings fixed;
  QEL_VolumeStorageSetting volume;
};

TEST_F(StorageSettings, ConcreteFixedSettingPerLogicalDrive) {
  const std::vector<CIMInstance> found = enumerate(fixed, "QEL_ConcreteFixedStorageSettings");
  // ASSERT stops the test on a wrong count, before the indexes below could run past the end.
  ASSERT_EQ(found.size(), 3u);
  // The whole text is compared, so the order of the properties is checked along with their values.
  // The results are also expected in the order of the cached drives.
  EXPECT_EQ(describeProperties(found[0]), "InstanceID:" + kText + "=0_1 key;ElementName:" + kText +
                                              "=RAID 5;NoSinglePointOfFailure:" + std::to_string(PDT_BOOLEAN) +
                                              "=true;DataRedundancyMax:" + kU16 + "=2,;DataRedundancyMin:" + kU16 +
                                              "=1,;PackageRedundancyMax:" + kU16 + "=2,;PackageRedundancyMin:" + kU16 +
                                              "=0,;ChangeableType:" + kU16 + "=0,;");
  EXPECT_EQ(describeProperties(found[1]),
            "InstanceID:" + kText + "=0_3 key;ElementName:" + kText + "=SIMPLE VOLUME;ChangeableType:" + kU16 + "=0,;");
  // 2147483647 has a name of its own, RAID UNKNOWN, and is not reported as an invalid level.
  EXPECT_EQ(describeProperties(found[2]),
            "InstanceID:" + kText + "=1_2 key;ElementName:" + kText + "=RAID UNKNOWN;ChangeableType:" + kU16 + "=0,;");
}

TEST_F(StorageSettings, VolumeSettingPerVolumeNamedAfterItsDrive) {
  const std::vector<CIMInstance> found = enumerate(volume, "QEL_VolumeStorageSetting");
  ASSERT_EQ(found.size(), 3u);
  // Drive 0_1 supplies the name for level 5, the volume its goal, layout and stripe depth.
  // SSExtentStripeLength does not appear because it holds no value.
  EXPECT_EQ(describeProperties(found[0]),
            "InstanceID:" + kText + "=0_1 key;ElementName:" + kText + "=RAID 5;NoSinglePointOfFailure:" +
                std::to_string(PDT_BOOLEAN) + "=true;DataRedundancyGoal:" + kU16 + "=2,;ChangeableType:" + kU16 +
                "=2,;ParityLayout:" + kU16 + "=1,;UserDataStripeDepth:" + std::to_string(PDT_UINT64) + "=65536;");
  // The same drive of level 15 is called SIMPLE VOLUME by the fixed setting; here the wording is
  // RAID SIMPLE VOLUME.
  EXPECT_EQ(describeProperties(found[1]),
            "InstanceID:" + kText + "=0_3 key;ElementName:" + kText + "=RAID SIMPLE VOLUME;ChangeableType:" + kU16 + "=2,;");
  // No logical drive behind it: no name, no error.
  EXPECT_EQ(describeProperties(found[2]), "InstanceID:" + kText + "=0_9 key;ChangeableType:" + kU16 + "=2,;");

  std::vector<CIMObjectPath> names;
  CIMObjectPath all = classPath("QEL_VolumeStorageSetting");
  volume.enumerateInstanceNames(all, names);
  ASSERT_EQ(names.size(), 3u);
  // The volume without a drive is listed by name too, and InstanceID is the sole key of its path.
  EXPECT_EQ(names[2], classPath("QEL_VolumeStorageSetting", {keyOf("InstanceID", "0_9")}));
}

TEST_F(StorageSettings, GetAndItsFailures) {
  struct Case {
    // A base class pointer lets one table drive both plugins.
    AbstractInstanceProviderPlugin* plugin;
    const char* className;
    std::vector<CIMProperty> keys;
    size_t found;
    uint32_t code;  // 0: no exception
  };
  // An ID that does not exist gives an empty result without an exception, while a wrong key name
  // raises code 20. 0_9 is found by the volume setting but not by the fixed one, which needs a
  // drive. The spelling instanceID shows that the case of a key name does not matter.
  const Case cases[] = {
      {&fixed, "QEL_ConcreteFixedStorageSettings", {keyOf("InstanceID", "0_3")}, 1, 0},
      {&fixed, "QEL_ConcreteFixedStorageSettings", {keyOf("InstanceID", "0_9")}, 0, 0},
      {&fixed, "QEL_ConcreteFixedStorageSettings", {keyOf("instanceID", "0_3")}, 1, 0},
      {&volume, "QEL_VolumeStorageSetting", {keyOf("InstanceID", "0_9")}, 1, 0},
      {&volume, "QEL_VolumeStorageSetting", {keyOf("InstanceID", "0_2")}, 0, 0},
      {&volume, "QEL_VolumeStorageSetting", {keyOf("DeviceID", "0_1")}, 0, 20},
  };
  for (const Case& c : cases) {
    CIMObjectPath path = classPath(c.className, c.keys);
    std::vector<CIMInstance> found;
    try {
      c.plugin->getCIMInstance(path, found);
      // Reached only when nothing was thrown, so this fails a row that expects an exception and
      // got none.
      EXPECT_EQ(c.code, 0u) << path.toString();
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), c.code) << path.toString();
      // The two spaces before the class name belong to the message, which is compared exactly.
      EXPECT_EQ(e.getErrMessage(), std::string("Key is not proper for  ") + c.className + " getInstance");
    }
    // Checked after the catch as well: a failed get must leave the list empty.
    EXPECT_EQ(found.size(), c.found) << path.toString();
  }

  CIMInstance changed;
  changed.addProperty(uint16Property("ChangeableType", 1));
  // The casts give both pointers one type, which the braced list needs to deduce its element type.
  for (AbstractInstanceProviderPlugin* plugin : {static_cast<AbstractInstanceProviderPlugin*>(&fixed),
                                                 static_cast<AbstractInstanceProviderPlugin*>(&volume)}) {
    // Both plugins get the volume class path and an empty property list, and both are expected to
    // refuse with code 7.
    CIMObjectPath path = classPath("QEL_VolumeStorageSetting", {keyOf("InstanceID", "0_1")});
    std::vector<std::string> list;
    try {
      plugin->modifyInstance(path, changed, list);
      ADD_FAILURE() << "a modification raised nothing";
    } catch (const CIMException& e) {
      EXPECT_EQ(e.getErrCode(), 7u);
      EXPECT_EQ(e.getErrMessage(), "modifyInstance ::  :: Not supported");
    }
  }
}

TEST_F(StorageSettings, StoredSettingsAsKeptAndNeverModified) {
  CIMInstance stored("QEL_PrimordialFixedStorageSettings");
  stored.addProperty(keyOf("InstanceID", "0_RAID_5"));
  // RAID_5 with an underscore differs from the made-up name RAID 5, so the check below shows that
  // the stored text is passed on and not rebuilt from a level.
  stored.addProperty(fwtest::stringOf("ElementName", "RAID_5"));
  stored.addProperty(uint16Property("ChangeableType", 0));
  doubles.cache.objects[QEL_OBJ_FIXED_SETTINGS] = {stored};
  QEL_PrimordialFixedStorageSettings primordialFixed;
  QEL_PrimordialGeneratedStorageSettings primordialGenerated;
  QEL_ConcreteGeneratedStorageSettings concreteGenerated;

  CIMObjectPath path = classPath("QEL_PrimordialFixedStorageSettings", {keyOf("InstanceID", "0_RAID_5")});
  std::vector<CIMInstance> found;
  primordialFixed.getCIMInstance(path, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(describeProperties(found[0]),
            "InstanceID:" + kText + "=0_RAID_5 key;ElementName:" + kText + "=RAID_5;ChangeableType:" + kU16 + "=0,;");
  // Nothing is cached for these two classes, so they must answer with empty lists and not with the
  // fixed setting stored above.
  EXPECT_TRUE(enumerate(primordialGenerated, "QEL_PrimordialGeneratedStorageSettings").empty());
  EXPECT_TRUE(enumerate(concreteGenerated, "QEL_ConcreteGeneratedStorageSettings").empty());
  EXPECT_EQ(primordialGenerated.getViewClass(), QEL_OBJ_PRIMORDIAL_GENERATED_SETTINGS);
  EXPECT_EQ(concreteGenerated.getViewClass(), QEL_OBJ_CONCRETE_GENERATED_SETTINGS);

  // The storage side refuses changes to stored settings: an invalid
  // parameter; any other failure of the storage side is a failure.
  std::vector<std::string> list{"ChangeableType"};
  // Pairs the gateway's result with the code and message to be raised. Result 4 keeps its code and
  // names the class and the listed property; 3 represents the other failures and becomes code 1
  // with a general message.
  const std::pair<uint32_t, std::pair<uint32_t, std::string>> answers[] = {
      {4, {4u, "QEL_PrimordialFixedStorageSettings takes no such change: ChangeableType"}}, {3, {1u, "Modify Instance Failed"}}};
  for (const auto& [storageAnswer, raisedAnswer] : answers) {
    doubles.gateway.modifyResult = storageAnswer;
    try {
      primordialFixed.modifyInstance(path, found[0], list);
      ADD_FAILURE() << "a modification raised nothing";
    } catch (const CIMException& e) {
      EXPECT_EQ(std::make_pair(e.getErrCode(), e.getErrMessage()), raisedAnswer);
    }
  }
  CIMMethodParam in;
  CIMMethodParam out;
  // An unsupported method is reported through the return value 7, not through an exception, and
  // must not reach the gateway's executed list.
  EXPECT_EQ(concreteGenerated.invokeMethod(path, "CreateSetting", in, out), 7u);
  EXPECT_TRUE(doubles.gateway.executed.empty());
}

}  // namespace
}  // namespace hhrtest
