// The simple block-services associations over the scenario's ends: which
// pairs each relates and the properties each pair carries, identifiers that
// never pair, and the two job associations that stay empty.
#include <gtest/gtest.h>

#include "tests/CIM_Providers/hhr/associations/BlockServicesEnds.h"

namespace hhrtest {
namespace {

using BlockServicesPairs = BlockServicesEnds;

// Each enumerated association is flattened by describe() into one string, and whole lists are
// compared, so the order of the pairs, the order of their properties and every value count, not
// just which ends meet.
TEST_F(BlockServicesPairs, EachAssociationRelatesItsPairsWithTheirProperties) {
  const std::string cc = "QEL_ConcreteStoragePoolCapabilities";
  const std::string cp = "QEL_ConcreteStoragePool";
  // An empty pairs list demands that the enumeration returns nothing at all. The expected values
  // follow from SetUp: volume 0_1 shows SpaceConsumed=1000 because pool 0_1 was given a managed
  // space of 1000, and pool 1_0 is missing from the volume rows because no volume 1_0 exists.
  const struct Case {
    const char* association;
    std::vector<std::string> pairs;
  } cases[] = {
      {"QEL_ConcreteSettingsAssociatedToCapabilities",
       {"Antecedent=" + cc + "(0_1) Dependent=QEL_ConcreteFixedStorageSettings(0_1) DefaultSetting=true",
        "Antecedent=" + cc + "(0_2) Dependent=QEL_ConcreteFixedStorageSettings(0_2) DefaultSetting=true",
        "Antecedent=" + cc + "(1_0) Dependent=QEL_ConcreteFixedStorageSettings(1_0) DefaultSetting=true",
        "Antecedent=" + cc + "(1_5) Dependent=QEL_ConcreteFixedStorageSettings(1_5) DefaultSetting=true"}},
      // "01_RAID5" belongs to no controller.
      {"QEL_PrimordialSettingsAssociatedToCapabilities",
       {"Antecedent=QEL_PrimordialStoragePoolCapabilities(0) Dependent=QEL_PrimordialFixedStorageSettings(0_RAID5) "
        "DefaultSetting=true"}},
      {"QEL_ConcretePoolElementCapabilities",
       {"ManagedElement=" + cp + "(0_1) Capabilities=" + cc + "(0_1)",
        "ManagedElement=" + cp + "(0_2) Capabilities=" + cc + "(0_2)",
        "ManagedElement=" + cp + "(1_0) Capabilities=" + cc + "(1_0)",
        "ManagedElement=" + cp + "(1_5) Capabilities=" + cc + "(1_5)"}},
      {"QEL_PrimordialPoolElementCapabilities",
       {"ManagedElement=QEL_PrimordialStoragePool(0) Capabilities=QEL_PrimordialStoragePoolCapabilities(0)",
        "ManagedElement=QEL_PrimordialStoragePool(1) Capabilities=QEL_PrimordialStoragePoolCapabilities(1)"}},
      {"QEL_VolumeElementSettingData",
       {"ManagedElement=QEL_StorageVolume(0_1) SettingData=QEL_VolumeStorageSetting(0_1) IsDefault=1 IsCurrent=1 "
        "IsNext=3",
        "ManagedElement=QEL_StorageVolume(0_2) SettingData=QEL_VolumeStorageSetting(0_2) IsDefault=1 IsCurrent=1 "
        "IsNext=3",
        "ManagedElement=QEL_StorageVolume(1_5) SettingData=QEL_VolumeStorageSetting(1_5) IsDefault=1 IsCurrent=1 "
        "IsNext=3"}},
      {"QEL_StorageVolumeAllocatedFromConcretePool",
       {"Antecedent=" + cp + "(0_1) Dependent=QEL_StorageVolume(0_1) SpaceConsumed=1000",
        "Antecedent=" + cp + "(0_2) Dependent=QEL_StorageVolume(0_2) SpaceConsumed=2000",
        "Antecedent=" + cp + "(1_5) Dependent=QEL_StorageVolume(1_5) SpaceConsumed=4000"}},
      {"QEL_ControllerVolumeSystemDevice",
       {"GroupComponent=QEL_ControllerComputerSystem(QEL_ControllerComputerSystem,qelController_0) "
        "PartComponent=QEL_StorageVolume(0_1)",
        "GroupComponent=QEL_ControllerComputerSystem(QEL_ControllerComputerSystem,qelController_0) "
        "PartComponent=QEL_StorageVolume(0_2)",
        "GroupComponent=QEL_ControllerComputerSystem(QEL_ControllerComputerSystem,qelController_1) "
        "PartComponent=QEL_StorageVolume(1_5)"}},
      {"QEL_AffectedJobElement", {}},
      {"QEL_OwningJobElement", {}},
  };
  // EXPECT rather than ASSERT lets the remaining associations run after a mismatch, and the
  // streamed class name tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(enumerated(c.association), c.pairs) << c.association;
}

TEST_F(BlockServicesPairs, EmptyOrMissingIdentifiersNeverPair) {
  // This pool and the next volume both carry an empty identifier. A plain comparison of the two
  // texts would pair them.
  standIn("QEL_ConcreteStoragePool", {{"InstanceID", ""}});
  standIn("QEL_StorageVolume", {{"DeviceID", ""}});
  standIn("QEL_StorageVolume", {{"Name", "no device id"}});
  // No pool is called "00_1", and read as a number its "00" would equal controller 0, so this
  // volume shows that the controller association does not pair it on that basis.
  standIn("QEL_StorageVolume", {{"DeviceID", "00_1"}});
  // Three is the count from the untouched scenario, for volumes 0_1, 0_2 and 1_5; one more would
  // mean an added instance had paired.
  EXPECT_EQ(enumerated("QEL_StorageVolumeAllocatedFromConcretePool").size(), 3u);
  EXPECT_EQ(enumerated("QEL_ControllerVolumeSystemDevice").size(), 3u);
}

}  // namespace
}  // namespace hhrtest
