// Whole controller instances against their reviewed dumps, and the rows that
// depend on capabilities, records and the SAS objects of the tree.
#include <algorithm>
#include <cstring>

#include "RaidModel/Implementation/Qel/Channels/QelSASConnector.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidLib/Util/ByteRecord.h"
#include "tests/CIM_Providers/access/builders/BuilderFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// A connector of the map: device 7 on channel 0, connector id, lane, PHY and
// the SAS address 5000000000000ABC; every lane RAID capable, none HBA.
void addConnector(Adapter* controller, uint8_t id, uint8_t lane, uint8_t phy, const char* name) {
  rez_dev_info_struct device{};
  setRecordU32(device.bytes, 0, 7);
  device.bytes[4] = id;
  device.bytes[5] = lane;
  device.bytes[6] = phy;
  const uint8_t address[8] = {0x50, 0, 0, 0, 0, 0, 0x0A, 0xBC};
  std::memcpy(device.bytes + 8, address, sizeof address);
  rez_connector_info_struct connector{};
  connector.bytes[0] = id;
  connector.bytes[1] = 2;
  std::memcpy(connector.bytes + 4, name, std::strlen(name));
  _CONNECTOR_PALLEX_INFO_STRUCT lanes{{0xff, 0, 0, 0}};
  controller->addChild(new QelSASConnector(&device, &connector, &lanes));
}

// A PHY of a SAS drive: its address text and PHY id.
void addDrivePhy(HardDrive* drive, const char* address, unsigned long phyId) {
  _REZ_SAS_PHY_ENTITY entity{};
  auto* phy = new QelSASPhy(&entity);
  drive->addChild(phy);
  phy->setSASaddress(address);
  phy->setAttachedSASaddress("5000000000000ABC");
  phy->getAddr2().setSASPhyID(phyId);
  phy->negPhyLinkRate = EnumSASNegotiatedLinkRate(10);
  phy->hwMaxPhyLinkRate = EnumSASHardwareLinkRate(0xA);
}

void setFeatures(Adapter* controller, std::initializer_list<std::pair<FeatureEnum, int>> features) {
  for (const auto& [feature, value] : features) controller->setFeature(feature, value);
}

TEST_F(BuilderTest, AFullFeaturedControllerMatchesItsReviewedDump) {
  QelAdapter* full = controller(0);
  setFeatures(full, {{featHeatSensor, 1}, {featVandrellSupport, 1}, {featQV3Supported, 1},
                     {featVandrellFlushAndFetchRate, 0}, {featCopyBack, 1},
                     {featGlobalPhysicalDevicesWriteCachePolicy, 1}, {featGlobalMaxSASPhyLinkRate, 1},
                     {featRaid6, 1}, {featRaid6RS, 1}, {featSuperCapManager, 1}, {featSuperCapTempThreshold, 1},
                     {featSuperCapLifeEstimation, 1}});
  full->rezGeneralInfo.setU32(2572, 4);  // power management: stay awake
  std::strcpy(full->vpdFruPn, "FRU-17");
  full->vandrellReadCachePoolSizeSupported = true;
  full->vandrellReadCachePoolSize = 4096;
  full->vandrellFlushAndFetchRate = 3;
  full->copyBackEnabled = true;
  full->superCapBUStatus = 5;
  full->superCapBUFuelTempThreshold = 55;
  full->familyValue16A = 4800;   // present voltage
  full->bsuperCapBUFuelVoltage = 5000;  // maximum voltage
  full->bsuperCapBUFuelCurrentDraw = -12;
  full->bsuperCapBUFuelChargeLevel = 90;
  full->bsuperCapBUFuelLifeTimeEstimate = 0x10005;
  addConnector(full, 0, 0, 3, "CN0");
  addConnector(full, 1, 4, 5, "CN1");
  HardDrive* drive = full->getHardDrive(0);
  ASSERT_NE(drive, nullptr);
  addDrivePhy(drive, "5000C50000000001", 0);
  addDrivePhy(drive, "5000C50000000001", 1);

  const std::string dump = dumpInstance(build(0));
  EXPECT_EQ(golden("full-controller.txt", dump), dump);
}

TEST_F(BuilderTest, EveryPhyBelowTheControllerIsOneElementOfEveryArrayOfItsFamily) {
  QelAdapter* full = controller(0);
  const size_t own = full->getSASPhys().size();
  addDrivePhy(full->getHardDrive(0), "5000C50000000001", 1);
  addConnector(full, 0, 0, 3, "CN0");
  const rezCIMInstanceWrapper instance = build(0);
  CIMProperty* ids = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("IPDeviceID");
  ASSERT_NE(ids, nullptr);
  std::vector<std::string> values;
  ids->getStringValue().getStringData(values);
  ASSERT_EQ(values.size(), own + 1);
  // In the tree's order: the drive's PHY sits among the controller's own.
  EXPECT_EQ(std::count(values.begin(), values.end(), "0_5000C50000000001_1"), 1);
  EXPECT_EQ(row(instance, "SPDeviceID"), "SPDeviceID|19|0|1|\"0_5000000000000ABC_7\"");
  EXPECT_EQ(row(instance, "SPElementName"), "SPElementName|19|0|0|\"Port 3\"");
  for (const CIMProperty& property : instance.getPropertyList()) {
    const std::string name = property.getName();
    if (name.rfind("SP", 0) != 0 && name.rfind("IP", 0) != 0) continue;
    const std::string line = dumpProperty(property);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), static_cast<long>(name[0] == 'S' ? 0 : own)) << name;
  }
}

TEST_F(BuilderTest, WithoutAConnectorMapOrPhysTheArraysAreLeftOutAndTheLogSaysWhy) {
  QelAdapter* older = controller(1);
  older->connectorMap.reset();
  older->connectorMapSize = 0;
  older->maxSasPorts = 0;
  const rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "SPDeviceID"), "");
  EXPECT_EQ(row(instance, "IPDeviceID"), "");
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] SAS connector map not supported!")));

  // PHY ports announced on a controller without PHY objects: eleven empty
  // arrays.
  ASSERT_TRUE(older->getSASPhys().empty());
  older->maxSasPorts = 4;
  older->maxNumPhy = 4;
  const rezCIMInstanceWrapper empty = build(1);
  EXPECT_EQ(row(empty, "IPDeviceID"), "IPDeviceID|19|0|0|");
  EXPECT_EQ(row(empty, "IPNegotiatedPhysicalLinkRate"), "IPNegotiatedPhysicalLinkRate|25|0|0|");
  older->maxNumPhy = 0;
  EXPECT_EQ(row(build(1), "IPDeviceID"), "");
}

// The RAID-6 options record: major cycle at 8, entry count at 12, the
// drive-count tables at 84 and 212.
void setRaid6Record(QelAdapter* controller, uint32_t entries) {
  std::memset(controller->raid6Options, 0, sizeof controller->raid6Options);
  setRecordU32(controller->raid6Options, 8, 20);
  setRecordU32(controller->raid6Options, 12, entries);
  for (uint32_t i = 0; i < 32; ++i) {
    controller->raid6Options[84 + 4 * i] = static_cast<uint8_t>(3 + i);
    controller->raid6Options[85 + 4 * i] = 2;
    setRecordU16(controller->raid6Options, 86 + 4 * i, 5);
    controller->raid6Options[212 + 4 * i] = 9;
  }
}

TEST_F(BuilderTest, RaidSixTablesFollowTheCapabilitiesAndNeverReadPastTheirRoom) {
  QelAdapter* working = controller(1);
  setFeatures(working, {{featRaid6, 1}, {featRaid6RS, 0}});
  setRaid6Record(working, 3);
  rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "CSMaxRAID6MajCycle"), "CSMaxRAID6MajCycle|22|0|0|20");
  EXPECT_EQ(row(instance, "CSraid6DriveCounts"), "CSraid6DriveCounts|19|0|0|\"3,2,5\",\"4,2,5\",\"5,2,5\"");
  EXPECT_EQ(row(instance, "CSraid6RSDriveCounts"), "");

  setRaid6Record(working, 40);
  log.reset();
  instance = build(1);
  CIMProperty* counts = instance.getPropertyByName("CSraid6DriveCounts");
  ASSERT_NE(counts, nullptr);
  std::vector<std::string> texts;
  counts->getStringValue().getStringData(texts);
  EXPECT_EQ(texts.size(), 32u);
  EXPECT_EQ(texts.back(), "34,2,5");
  EXPECT_TRUE(log.has(LogCapture::error("[ORUIF] RAID-6 options announce 40 drive counts; the record holds 32")));

  setFeatures(working, {{featRaid6, 0}, {featRaid6RS, 1}});
  setRaid6Record(working, 0);
  instance = build(1);
  EXPECT_EQ(row(instance, "CSraid6RSDriveCounts"), "CSraid6RSDriveCounts|19|0|0|");
  EXPECT_EQ(row(instance, "CSraid6DriveCounts"), "CSraid6DriveCounts|19|0|0|");

  setFeatures(working, {{featRaid6, 0}, {featRaid6RS, 0}});
  instance = build(1);
  EXPECT_EQ(row(instance, "CSMaxRAID6MajCycle"), "");
  EXPECT_EQ(row(instance, "CSraid6DriveCounts"), "");
  EXPECT_NE(row(instance, "CSMaxRAID6Members"), "");
}

TEST_F(BuilderTest, AWorkingControllerWithBlbuMatchesItsReviewedDump) {
  QelAdapter* working = controller(1);
  working->blbuPresent = true;
  working->blbuStatus = 2;
  working->maxNumPhy = 0;
  working->connectorMap.reset();
  working->connectorMapSize = 0;
  setFeatures(working, {{featRaid6, 1}, {featRaid6RS, 0}, {featSuperCapManager, 0}});
  setRaid6Record(working, 3);
  const std::string dump = dumpInstance(build(1));
  EXPECT_EQ(golden("blbu-controller.txt", dump), dump);
}

TEST_F(BuilderTest, CapabilityTwoEightyCountsOnlyWhenPositiveExceptForTheFetchRate) {
  QelAdapter* unit = controller(1);
  unit->setFeature(featVandrellFlushAndFetchRate, 0);
  unit->setFeature(featQV3Supported, -1);
  rezCIMInstanceWrapper instance = build(1);
  EXPECT_EQ(row(instance, "CSVandrellDirtyStatus"), "");
  EXPECT_NE(row(instance, "CSOrvelCacheFetchRate"), "");
  unit->setFeature(featQV3Supported, 0);
  EXPECT_EQ(row(build(1), "CSOrvelCacheFetchRate"), "");
}

TEST_F(BuilderTest, TheFeatureListsHoldEveryCapabilityInIdOrder) {
  const rezCIMInstanceWrapper instance = build(0);
  CIMProperty* names = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("CSfeatPropNames");
  CIMProperty* values = const_cast<rezCIMInstanceWrapper&>(instance).getPropertyByName("CSfeatPropValues");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(values, nullptr);
  std::vector<std::string> texts;
  names->getStringValue().getStringData(texts);
  ASSERT_EQ(texts.size(), 317u);
  EXPECT_EQ(values->getUint32Value().getuint32Data().size(), 317u);
  EXPECT_EQ(texts[0], "FeatRaid0");
  EXPECT_EQ(texts[139], "unknown");
  EXPECT_EQ(texts[306], "FeatPallexSupport");
  EXPECT_EQ(texts[316], "FeatSeepromVersion");
}

TEST_F(BuilderTest, TheWalksStoreEveryDriveAndCountEveryHardDrive) {
  readingSide().flushCache();
  const rezCIMInstanceWrapper instance = build(0);
  const size_t hardDrives = controller(0)->hardDriveList.size();
  EXPECT_EQ(row(instance, "CSNoOfReadyDrives"), "CSNoOfReadyDrives|20|0|0|" + std::to_string(hardDrives));
  EXPECT_EQ(countOf(readingSide(), 0), hardDrives);
  for (uint32_t type : {4u, 5u, 7u}) EXPECT_EQ(countOf(readingSide(), type), 0u) << type;
  rezCIMInstanceWrapper jobs;
  updateAdapterinfo(0, jobs, false, true, false);
  EXPECT_EQ(jobs.getPropertyCount(), 0u);
}

}  // namespace
}  // namespace accesstest
