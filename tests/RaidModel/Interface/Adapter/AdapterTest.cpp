/*
 * Exercises a controller object without hardware: its derived flavour, defaults, limits, copying,
 * feature forwarding and ownership. Most cases start from a default object or from makeAdapter,
 * change public fields directly and then look at the result through the getters. Copy construction
 * and assignment are checked side by side because they carry over different members. The base
 * class answers hardware operations with -1, and a small derived class shows how an override feeds
 * the collecting form of getProgress.
 */
#include <gtest/gtest.h>

#include <string>

#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"

using namespace STORLIB_NS;

namespace {

char bios[] = "BIOS 1.0";
char firmware[] = "FW 2.0";
char driver[] = "DRV 3.0";

// The controller has ID 4, status 1 and slot 7, and is unattended. The last seven numbers are the
// limits for logical drives, arrays, spanned arrays, channels, IDs, devices per array and
// controllers, in that order.
Adapter makeAdapter(int type = 1280) {
  return Adapter(type, 4, EnumControllerStatus(1), bios, firmware, driver, 7, true, 1, 2, 3, 4, 5, 6, 8);
}

}  // namespace

TEST(Adapter, FlavourFollowsTheControllerType) {
  const struct {
    int type;
    int flavour;
  } cases[] = {{1280, 9}, {32, 5},   {1, 5},    {17, 5},    {18, 0},    {0, 0},     {258, 6}, {257, 6}, {259, 6},
               {512, 7},  {768, 10}, {1024, 8}, {1536, 11}, {1792, 12}, {2048, 13}, {260, 0}, {-1, 0}};
  // setAdapterType derives the flavour but keeps the raw type even when it maps to 0. Types 18 and
  // 260 lie just past the mapped values 17 and 259.
  for (const auto& c : cases) {
    Adapter adapter;
    adapter.setAdapterType(EnumAdapterType(c.type));
    EXPECT_EQ(c.flavour, adapter.getStorLibType()) << c.type;
    EXPECT_EQ(c.type, adapter.getAdapterType());
  }
}

TEST(Adapter, DefaultsAndValuesConstructor) {
  Adapter plain;
  EXPECT_STREQ("", plain.getBiosVersion());
  EXPECT_STREQ("", plain.getFirmwareBootVersion());
  EXPECT_EQ(nullptr, plain.getFeatures());
  EXPECT_TRUE(plain.automaticFailOver);
  EXPECT_EQ(1, plain.batStatus);
  EXPECT_TRUE(plain.batReconditionRequired);
  EXPECT_EQ(2, plain.versionMatchStatus);
  EXPECT_EQ(3, plain.sasHDCacheMode);
  EXPECT_EQ(3, plain.globalPhysicalDevicesWriteCachePolicy);
  EXPECT_EQ(0x7fffffff, plain.familyValueB);
  EXPECT_TRUE(plain.smartStatsSupported);
  EXPECT_EQ(8, plain.monitorLogLevel);
  EXPECT_EQ(13, plain.globalMaxSASPhyLinkRate);
  EXPECT_EQ(0x40000u, plain.maxPassthroughBufferSize);
  EXPECT_EQ(0xff, plain.familyValue8);
  EXPECT_EQ(0xff, plain.fairnessParameters[3]);
  // 0x7fffffff is the controller number of an object that has not been given one.
  EXPECT_EQ(0x7fffffffu, plain.getAddr2().adapterID);
  EXPECT_EQ(0, plain.getStorLibType());
  EXPECT_STREQ("Adapter", plain.typeName());
  EXPECT_STREQ("Controller", plain.serializedName());
  EXPECT_TRUE(plain.isInstanceOf("Adapter"));
  EXPECT_TRUE(plain.isInstanceOf("RaidObject"));
  EXPECT_FALSE(plain.isInstanceOf("Controller"));

  Adapter adapter = makeAdapter();
  EXPECT_EQ(9, adapter.getStorLibType());
  EXPECT_EQ(4u, adapter.getAddr2().adapterID);
  EXPECT_STREQ("FW 2.0", adapter.getFirmwareVersion());
  EXPECT_EQ(7, adapter.getPhysicalSlot());
  EXPECT_TRUE(adapter.isUnattended());
  EXPECT_EQ(8, adapter.getLimit(LimitMaxControllers));

  // Version texts are cut to 31 characters; null gives an empty text.
  char longText[] = "0123456789012345678901234567890123456789";
  Adapter cut(1280, 0, EnumControllerStatus(0), longText, nullptr, nullptr, 0, false, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::string(longText, 31), cut.getBiosVersion());
  EXPECT_STREQ("", cut.getFirmwareVersion());
}

TEST(Adapter, Limits) {
  Adapter adapter;
  adapter.maxSimpleVolumes = 9;
  // Extended limits are stored from ID 13 upwards, so the array index is the ID minus 13. The
  // value 0xfffe must come back as 65534 and not as a negative number.
  adapter.extendedLimits[LimitMaxRaid60PerAdapter - 13] = 0xfffe;
  adapter.extendedLimits[LimitMaxArraysPerDrive - 13] = 6;
  // With extendedLimitVersion 0 the stored values are ignored: arrays per drive answers a fixed 4
  // and the other two answer 0.
  EXPECT_EQ(4, adapter.getLimit(LimitMaxArraysPerDrive));
  EXPECT_EQ(0, adapter.getLimit(LimitMaxSimpleVolumes));
  EXPECT_EQ(0, adapter.getLimit(LimitMaxRaid60PerAdapter));
  adapter.extendedLimitVersion = 1;
  EXPECT_EQ(6, adapter.getLimit(LimitMaxArraysPerDrive));
  EXPECT_EQ(9, adapter.getLimit(LimitMaxSimpleVolumes));
  EXPECT_EQ(0xfffe, adapter.getLimit(LimitMaxRaid60PerAdapter));

  // setLimit does not accept these IDs, and the earlier values must survive the calls.
  adapter.setLimit(LimitMaxSimpleVolumes, 5);
  adapter.setLimit(LimitMaxRaid60PerAdapter, 5);
  adapter.setLimit(Limit(8), 5);
  adapter.setLimit(Limit(0), 5);
  adapter.setLimit(Limit(30), 5);
  EXPECT_EQ(9, adapter.getLimit(LimitMaxSimpleVolumes));
  EXPECT_EQ(0xfffe, adapter.getLimit(LimitMaxRaid60PerAdapter));
  for (int id : {0, 8, 9, 11, 30, -3}) EXPECT_EQ(0, adapter.getLimit(Limit(id))) << id;
  adapter.setLimit(LimitMaxGlobalSpares, 5);
  EXPECT_EQ(5, adapter.getLimit(LimitMaxGlobalSpares));
  for (int id = 1; id <= 7; ++id) {
    // Distinct values, 101 to 107, would expose two IDs that share one field.
    adapter.setLimit(Limit(id), 100 + id);
    EXPECT_EQ(100 + id, adapter.getLimit(Limit(id)));
  }
}

TEST(Adapter, CopyAndAssignment) {
  Adapter source = makeAdapter();
  // Members are given non-default values here so that the ones a copy leaves out can be told from
  // the ones it takes.
  source.hostBusSpeed = 8;
  source.onBoardExpanders[0][0] = 1;
  source.raidSupportInfo.push_back(RaidSupportInfo());
  source.familyBytes[0] = 5;
  source.familyValue64A = 6;
  source.controllerModeSupportsVandrell = true;
  source.features = new AdapterFeatures();
  std::strcpy(source.firmwareBootVersion, "boot");
  source.addChild(new Adapter());

  Adapter copy(source);
  EXPECT_TRUE(copy == source);
  EXPECT_FALSE(copy != source);
  EXPECT_EQ(8u, copy.getHostBusSpeed());
  EXPECT_EQ(9, copy.getStorLibType());
  EXPECT_STREQ("boot", copy.getFirmwareBootVersion());
  // Different pointers with equal text show that the copy has its own character buffer.
  EXPECT_NE(source.getFirmwareBootVersion(), copy.getFirmwareBootVersion());
  EXPECT_EQ(0u, copy.getChildCount());
  // The copy neither shares the source's feature table nor receives a new one, so the two objects
  // never hold the same pointer.
  EXPECT_EQ(nullptr, copy.getFeatures());
  EXPECT_TRUE(copy.raidSupportInfo.empty());
  EXPECT_EQ(0, copy.onBoardExpanders[0][0]);
  EXPECT_EQ(0, copy.familyBytes[0]);
  EXPECT_EQ(0u, copy.familyValue64A);
  EXPECT_FALSE(copy.controllerModeSupportsVandrell);
  EXPECT_EQ(6, copy.getLimit(LimitMaxDevicesPerArray));

  // Assignment: the flavour follows the type; limits and the table stay.
  Adapter target;
  target.features = new AdapterFeatures();
  AdapterFeatures* table = target.features;
  // The source has 5 for this limit, so 77 afterwards proves that assignment left the target's
  // limits alone.
  target.setLimit(LimitMaxID, 77);
  target = source;
  EXPECT_EQ(9, target.getStorLibType());
  EXPECT_TRUE(target == source);
  EXPECT_EQ(77, target.getLimit(LimitMaxID));
  EXPECT_EQ(table, target.features);
  EXPECT_EQ(8u, target.getHostBusSpeed());
  EXPECT_STREQ("", target.getFirmwareBootVersion());

  // Equality looks only at type, ID, status, slot and the three versions.
  Adapter other = makeAdapter();
  other.hostBusSpeed = 1;
  EXPECT_TRUE(other == source);
  std::strcpy(other.deviceDriverVersion, "DRV 3.1");
  EXPECT_FALSE(other == source);
  // The child added above is released explicitly before the source goes out of scope.
  source.deleteAllChildren();
}

TEST(Adapter, FeatureForwardingAndRedundancy) {
  Adapter adapter;
  adapter.setFeature(featRaid5, 1);
  // Without a table the write is dropped and the read gives 0, so callers need no null check of
  // their own.
  EXPECT_EQ(0, adapter.getFeature(featRaid5));
  EXPECT_FALSE(adapter.isRedundantRaidLevelSupported());
  adapter.features = new AdapterFeatures();
  adapter.setFeature(featRaid0, 1);
  EXPECT_FALSE(adapter.isRedundantRaidLevelSupported());
  for (FeatureEnum f : {featRaid1, featRaid4, featRaid5, featRaid60RS, featRaid6RS}) {
    // Clearing the table each time makes the flag under test the only one set. The value 2 shows
    // that support does not depend on the value being exactly 1.
    adapter.features->setAll(0);
    adapter.setFeature(f, 2);
    EXPECT_EQ(2, adapter.getFeature(f));
    EXPECT_TRUE(adapter.isRedundantRaidLevelSupported()) << f;
  }
}

TEST(Adapter, DefaultOperationsAreNotSupported) {
  Adapter adapter = makeAdapter();
  std::string events;
  bool paused = true;
  AddrCollection drives;
  EXPECT_EQ(-1, adapter.setDefective().getReturn());
  EXPECT_EQ(-1, adapter.getEvents(events).getReturn());
  EXPECT_EQ(-1, adapter.isPaused(paused).getReturn());
  // The output argument keeps its earlier value when the operation is not supported.
  EXPECT_TRUE(paused);
  EXPECT_EQ(-1, adapter.initializeHardDriveSet(drives, true).getReturn());
  EXPECT_EQ(-1, adapter.setPerformanceMode(EnumPerformanceMode(1)).getReturn());
  EXPECT_EQ(-1, adapter.getExpanderCount().getReturn());
  EXPECT_EQ(-1, adapter.resetController().getReturn());
  EXPECT_EQ(0u, adapter.getCacheMemory());
  EXPECT_EQ(0u, adapter.getInstalledMemory());
  // The rejected setters left the compared members, such as status and slot, as they were.
  EXPECT_TRUE(adapter == makeAdapter());

  ProgressCollection progress;
  EXPECT_EQ(-1, adapter.getProgress(progress).getReturn());
  // A failed single-record query must not leave an empty record in the collection.
  EXPECT_EQ(0u, progress.records.size());
}

// A controller family's successful single-record answer is collected.
TEST(Adapter, ProgressCollectsASuccessfulRecord) {
  struct Family : Adapter {
    // Overriding one overload hides the others from the base class, so the using declaration is
    // needed for the call with a ProgressCollection to compile. That inherited form calls this
    // override and keeps the record because the result is 0.
    Ret getProgress(Progress&) override { return Ret(0); }
    using Adapter::getProgress;
  } adapter;
  ProgressCollection progress;
  EXPECT_EQ(0, adapter.getProgress(progress).getReturn());
  EXPECT_EQ(1u, progress.records.size());
}

TEST(Adapter, OwnsItsExpanderRecords) {
  Adapter* adapter = new Adapter();
  // The records are raw blocks of 48 bytes without constructed contents; the test needs only their
  // pointers to be released with the adapter.
  adapter->expanderList.push_back(static_cast<_Expander_Info*>(::operator new(48)));
  adapter->expanderList.push_back(static_cast<_Expander_Info*>(::operator new(48)));
  EXPECT_EQ(adapter->expanderList, adapter->getExpanderListInfo());
  EXPECT_EQ(&adapter->smpResponseBuffer, adapter->getSMPResponseBuffer());
  delete adapter;  // the sanitizer reports a leak if the records stay
}
