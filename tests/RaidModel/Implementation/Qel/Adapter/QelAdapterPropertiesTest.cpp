// The controller object's properties, limits and feature flags derived from
// the general information of both simulated controller kinds, the light
// refresh, battery and paused state, and the controller's XML attributes.

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <functional>
#include <utility>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "tests/support/TextPattern.h"

namespace qeltest {
namespace {

// The writer gets the address of text and stores its buffer there. A null text after the call
// gives an empty string, because building a std::string from a null pointer is undefined.
std::string xmlOf(const std::function<void(Writer*)>& write) {
  char* text = nullptr;
  XMLWriter writer(&text);
  write(&writer);
  return text == nullptr ? std::string() : std::string(text);
}

// A word of the general-information record: offset, width in bytes, value.
struct Poke {
  // Offsets count bytes from the start of the record, not words or fields. Only widths 1, 2 and 4
  // are handled by applyWith; a poke with another width would be dropped without an error, so a
  // mistyped row would test nothing.
  size_t offset;
  int width;
  uint32_t value;
};

// Applies the object's own record with the option words cleared and the
// pokes written, as a later full read of the controller would.
void applyWith(QelAdapter& adapter, const std::vector<Poke>& pokes) {
  // Works on a copy of the record the object holds now, so what an earlier row wrote outside the
  // cleared words is not undone here. That is why the row without ports writes 0 to 2440 itself:
  // the row before it left 4 there.
  REZ_GENERAL_INFO2 gi = adapter.getRezGeneralInfo();
  // These are the words whose bits switch features on. Without the reset, a bit poked by one row
  // would still be set in the next and its flags would leak. A new row that pokes a feature word
  // not listed here needs that word added to the list.
  for (size_t word : {2428u, 2444u, 2496u, 2504u, 2544u, 2552u, 2572u, 2600u, 2648u, 2888u}) gi.setU32(word, 0);
  // This option is a single byte, so it is cleared with a one-byte write that leaves the bytes
  // beside it alone.
  gi.setU8(2920, 0);
  for (const Poke& p : pokes) {
    // The value is cut to the width of the poke: 0xFFFE with width 2 is stored whole, while the
    // same value with width 1 would become 0xFE.
    if (p.width == 1) gi.setU8(p.offset, static_cast<uint8_t>(p.value));
    if (p.width == 2) gi.setU16(p.offset, static_cast<uint16_t>(p.value));
    if (p.width == 4) gi.setU32(p.offset, p.value);
  }
  adapter.setRezGeneralInfo(&gi);
}

// One adapter takes the rows in turn, so the test also shows that flags go back down. Bit 7 of
// word 2544 raises featRaid5 in the early rows, and "no option bits" later expects featRaid0 and
// others at 0 on the same object. Only the flags a row lists are compared.
TEST_F(QelTest, FeatureFlagsFollowTheOptionBitsOnBothControllerKinds) {
  struct Row {
    const char* what;
    std::vector<Poke> pokes;
    // The expected value is an int, because a feature is more than on or off: featSnapshot can be
    // 2, and featPowerManagement takes 0, 1 and -1.
    std::vector<std::pair<FeatureEnum, int>> flags;
  };
  // Several flags need two words together. Bit 7 of 2544 alone leaves featRaid50 at 0, and bit 5
  // of 2428 beside it gives 1. Bit 25 of 2428 raises featPallexSupport and turns the same-level
  // morphs off, yet featExpandRaid10 stays 1. With bit 2 of 2600 set, 2572 decides power
  // management: 2 has its lowest bit clear and gives -1, 3 has it set and gives 1; without either
  // word the flag is 0.
  const std::vector<Row> rows = {
      {"RAID 5 alone", {{2544, 4, 1u << 7}},
       {{featRaid5, 1}, {featMorphRaid5ToRaid5, 1}, {featRaid5EE, 0}, {featRaid50, 0}, {featFlashBios, 1}}},
      {"RAID 5 and 5EE", {{2544, 4, (1u << 7) | (1u << 9)}}, {{featRaid5EE, 1}, {featMorphRaid5EEToRaid5EE, 1}}},
      {"RAID 50 with its option bit", {{2544, 4, 1u << 7}, {2428, 4, 1u << 5}},
       {{featRaid50, 1}, {featMorphRaid50ToRaid0, 0}}},
      {"same-level morphs",
       {{2544, 4, (1u << 3) | (1u << 5) | (1u << 7)}, {2496, 4, 1u << 3}},
       {{featMorphRaid0ToRaid0, 1}, {featMorphRaid10ToRaid10, 1}, {featExpandRaid10, 1}, {featPallexSupport, 0}}},
      {"the other option bit clears them",
       {{2544, 4, (1u << 3) | (1u << 5) | (1u << 7)}, {2496, 4, 1u << 3}, {2428, 4, 1u << 25}},
       {{featPallexSupport, 1}, {featMorphRaid0ToRaid0, 0}, {featMorphRaid10ToRaid10, 0}, {featMorphRaid5ToRaid5, 0},
        {featExpandRaid10, 1}}},
      {"RAID 10 without its expansion bit", {{2544, 4, (1u << 5) | (1u << 7)}},
       {{featRaid10, 1}, {featMorphRaid10ToRaid10, 0}, {featExpandRaid10, 0}}},
      {"no option bits", {},
       {{featRaid0, 0}, {featMixedArrays, 1}, {featLongSerialNumber, 0}, {featSnapshot, 0}, {featBuildNormal, 1},
        {featHeatSensor, 0}, {featPowerManagement, 0}}},
      {"mixed arrays refused", {{2444, 4, 1u << 5}}, {{featMixedArrays, 0}, {featSataProtectSasArrays, 0}}},
      {"snapshots of the second kind", {{2428, 4, 1u}, {2444, 4, 1u << 22}}, {{featSnapshot, 2}}},
      {"power management off", {{2600, 4, 1u << 2}, {2572, 4, 2u}}, {{featPowerManagement, -1}}},
      {"power management on", {{2600, 4, 1u << 2}, {2572, 4, 3u}}, {{featPowerManagement, 1}}},
      {"second word", {{2600, 4, (1u << 16) | (1u << 19) | (1u << 30) | (1u << 31)}},
       {{featHBAMode, 1}, {featSMPPassthrough, 1}, {featErrorTunable, 1}, {featDeleteContainerAll, 1}}},
      {"third word", {{2888, 4, (1u << 1) | (1u << 2) | (1u << 5)}},
       {{featSupportDiagnosticTest, 1}, {featSerdesDfeInfoCommand, 1}, {featPBSISupport, 1}}},
      {"long serial number", {{2444, 4, 1u << 25}}, {{featLongSerialNumber, 1}}},
      {"alarm and statistics", {{2428, 4, (1u << 11) | (1u << 26)}},
       {{featAlarmSupport, 1}, {featAdapterStats, 1}, {featAdapterStatsDataCollectionMode, 1}}},
      {"fairness", {{2920, 1, 1u}}, {{featFairnessParamSupport, 1}}},
      {"flash backup", {{2648, 2, 1u | (1u << 2) | (1u << 5)}},
       {{featSuperCapManager, 1}, {featSuperCapTempThreshold, 1}, {featSuperCapLifeEstimation, 1}}},
  };
  // Both simulated controllers must give the same flags for the same pokes, so the expected values
  // may not depend on a word that differs between the two and is neither cleared nor poked.
  for (int i = 0; i < 2; ++i) {
    auto adapter = make(i);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(i) + ": " + row.what);
      applyWith(*adapter, row.pokes);
      // The flag's number is printed on a mismatch, since the trace names only the controller and
      // the row, and one row can check several flags.
      for (const auto& flag : row.flags) EXPECT_EQ(adapter->getFeature(flag.first), flag.second) << flag.first;
    }
  }
}

// Covers how raw numbers in the record become properties: fallbacks for zero or all-ones values,
// scaling, sign, and fields that count only under a certain version or option bit. Rows run in
// order on one adapter, and a value poked outside the cleared option words is not put back between
// them.
TEST_F(QelTest, PropertiesAndLimitsFromTheRecordWithTheirEdgeCases) {
  struct Row {
    const char* what;
    std::vector<Poke> pokes;
    // A function rather than a table of values, because the results sit in different places:
    // limits behind getLimit, plain fields, and C strings that need a text comparison.
    std::function<void(QelAdapter&)> check;
  };
  // A slot of 0xFFFF means none and becomes 0x7FFFFFFF. A revision prints its upper half as four
  // hex digits and the two lower bytes in decimal: 0x01230102 gives "0123.1.2". With the top bit
  // set a letter follows, counted from A as 0, so 0x81230102 ends in "(B2)". In 0x81231A02 the
  // letter byte is 26, one past Z, and the bracket is left out.
  const std::vector<Row> rows = {
      {"four ports", {{2440, 4, 4}}, [](QelAdapter& a) {
         // With a port count present there is one channel and the IDs run from 0, so 4 ports give
         // a highest ID of 3.
         EXPECT_EQ(a.getLimit(LimitMaxChannels), 1);
         EXPECT_EQ(a.getLimit(LimitMaxID), 3);
       }},
      {"no ports: buses and devices", {{2440, 4, 0}, {2212, 4, 2}, {2216, 4, 15}}, [](QelAdapter& a) {
         // With a port count of 0 the bus count at 2212 and the device value at 2216 are used
         // instead. The device value is taken as the highest ID as it stands: 15 stays 15, with no
         // 1 taken off as there is for ports.
         EXPECT_EQ(a.getLimit(LimitMaxChannels), 2);
         EXPECT_EQ(a.getLimit(LimitMaxID), 15);
       }},
      {"no physical slot", {{2448, 2, 0xFFFF}}, [](QelAdapter& a) { EXPECT_EQ(a.physicalSlot, 0x7FFFFFFF); }},
      {"physical slot", {{2448, 2, 3}}, [](QelAdapter& a) { EXPECT_EQ(a.physicalSlot, 3); }},
      {"lettered revision", {{2176, 4, 0x81230102u}},
       [](QelAdapter& a) { EXPECT_STREQ(a.hardwareRevision, "8123.1.2 (B2)"); }},
      {"plain revision", {{2176, 4, 0x01230102u}}, [](QelAdapter& a) { EXPECT_STREQ(a.hardwareRevision, "0123.1.2"); }},
      {"letter out of range", {{2176, 4, 0x81231A02u}},
       [](QelAdapter& a) { EXPECT_STREQ(a.hardwareRevision, "8123.26.2"); }},
      {"versions", {{2160, 4, 0x0102AB03u}, {2120, 4, 0x0A000001u}}, [](QelAdapter& a) {
         // A version uses the two upper bytes and the lowest one, all in decimal. In 0x0102AB03
         // the byte 0xAB takes no part, which gives "1.2-3"; 0x0A at the top of the other word
         // prints as 10.
         EXPECT_STREQ(a.getFirmwareVersion(), "1.2-3");
         EXPECT_STREQ(a.rezApiVersion, "10.0-1");
       }},
      {"extended limits", {{2820, 2, 1}, {2832, 2, 7}, {2850, 2, 99}, {2858, 2, 5}, {2864, 2, 6}},
       [](QelAdapter& a) {
         // The extended fields apply because the version at 2820 is 1. Each poked field has its
         // own number, so a limit read from a neighbouring offset would show up as the wrong
         // value.
         EXPECT_EQ(a.getLimit(LimitMaxRaid5PerAdapter), 7);
         EXPECT_EQ(a.getLimit(LimitMaxArraysPerDrive), 6);
         EXPECT_EQ(a.getLimit(LimitMaxLogicalDrives), 99);
         EXPECT_EQ(a.maxTopLevelLogicalDrives, 99u);
         EXPECT_EQ(a.getLimit(LimitMaxGlobalSpares), 5);
       }},
      {"another extended-limit version", {{2820, 2, 2}, {2272, 4, 40}, {2240, 4, 3}, {2850, 2, 99}},
       [](QelAdapter& a) {
         // Version 2 at 2820 makes the extended fields count for nothing, so the 99 at 2850 must
         // not appear. The limit comes from the highest container number instead: numbering starts
         // at 0, so 40 means 41 logical drives. Spares then come from 2240.
         EXPECT_EQ(a.getLimit(LimitMaxLogicalDrives), 41);
         EXPECT_EQ(a.getLimit(LimitMaxGlobalSpares), 3);
       }},
      {"no pass-through size", {{2896, 4, 0}}, [](QelAdapter& a) { EXPECT_EQ(a.maxPassthroughBufferSize, 262144u); }},
      {"pass-through size", {{2896, 4, 4096}}, [](QelAdapter& a) { EXPECT_EQ(a.maxPassthroughBufferSize, 4096u); }},
      {"fairness mode 0", {{2920, 1, 1}, {2924, 4, 0}, {2928, 4, 0x04030201u}}, [](QelAdapter& a) {
         // The stored mode is not copied as it is: 0 in the record shows as 1 on the object, and
         // the unknown value 3 shows as 0. The parameters are the single bytes of one word with
         // the lowest first, so 0x04030201 puts 1 at index 0 and 4 at index 3.
         EXPECT_EQ(a.fairnessMode, 1u);
         EXPECT_EQ(a.fairnessParameters[0], 1);
         EXPECT_EQ(a.fairnessParameters[3], 4);
       }},
      {"fairness mode 3", {{2920, 1, 1}, {2924, 4, 3}}, [](QelAdapter& a) { EXPECT_EQ(a.fairnessMode, 0u); }},
      {"stripes and memory", {{2252, 4, 16 * 1024 + 5}, {2260, 4, 512 * 1024}, {2200, 4, 1u << 30}},
       [](QelAdapter& a) {
         // Stripe sizes are divided by 1024 and rounded down: 16 * 1024 + 5 gives 16. The 5 extra
         // bytes are there to show that nothing is rounded up.
         EXPECT_EQ(a.minStripeSize, 16u);
         EXPECT_EQ(a.maxStripeSize, 512u);
         // Memory keeps its unit, unlike the stripe sizes. The serial number rows below depend on
         // bit 25 of 2444: without it, the word at 2288 prints as lowercase hex. With it, three
         // words are read as characters, lowest byte first: "1234", then "56", whose zero bytes
         // end only that piece, then "DCBA" from 0x41424344.
         EXPECT_EQ(a.getInstalledMemory(), 1u << 30);
       }},
      {"short serial number", {{2288, 4, 0xABCDEF}}, [](QelAdapter& a) { EXPECT_STREQ(a.serialNumber, "abcdef"); }},
      {"long serial number with a short piece",
       {{2444, 4, 1u << 25}, {2288, 4, 0x34333231u}, {2292, 4, 0x00003635u}, {2524, 4, 0x41424344u}},
       [](QelAdapter& a) { EXPECT_STREQ(a.serialNumber, "123456DCBA"); }},
      {"heat sensor", {{2428, 4, 1u << 19}, {2508, 2, 0xFFFE}, {2512, 2, 3}, {2514, 2, 70}}, [](QelAdapter& a) {
         // The 16-bit reading is signed, so 0xFFFE is -2 and not 65534. The high threshold comes
         // from 2514; the 3 at 2512 differs from it so that a mix-up of the two offsets would
         // show.
         EXPECT_EQ(a.heatSensorTemperature, -2);
         EXPECT_EQ(a.heatSensorThresholdHi, 70);
       }},
  };
  // Both controllers run the whole table. A row that relies on a word poked by an earlier row has
  // to stay after it, so set each such word in the row itself when adding or moving rows.
  for (int i = 0; i < 2; ++i) {
    auto adapter = make(i);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(i) + ": " + row.what);
      applyWith(*adapter, row.pokes);
      row.check(*adapter);
    }
  }
}

// Applying a general-information record announces RAID 6 but does not read the separate options
// record again. The same poke therefore leads to different flags on the two controllers, depending
// on what each one had stored when it was made.
TEST_F(QelTest, RaidSixSupportFollowsTheOptionsRecordAsLastRead) {
  // The full controller's record has a valid RAID 6 RS table; the older
  // controller announces no RAID 6, so its record was never read.
  const FeatureEnum expected60[] = {featRaid60RS, featRaid60};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto adapter = make(i);
    // Bit 11 of 2544 announces RAID 60 only, so featRaid6 has to stay 0 on both controllers while
    // the RS or the plain RAID 60 flag rises.
    applyWith(*adapter, {{2544, 4, 1u << 11}});
    EXPECT_EQ(adapter->getFeature(expected60[i]), 1);
    EXPECT_EQ(adapter->getFeature(featRaid6), 0);
  }
  auto adapter = make(0);
  // Bit 10 brings RAID 6, and the bits in 2496 add its morph and expansion. With a valid RS table
  // the RS flags are raised in place of the plain one, which is why featRaid6 is still expected to
  // be 0.
  applyWith(*adapter, {{2544, 4, (1u << 10) | (1u << 7)}, {2496, 4, (1u << 12) | (1u << 2)}});
  EXPECT_EQ(adapter->getFeature(featRaid6RS), 1);
  EXPECT_EQ(adapter->getFeature(featMorphRaid5ToRaid6RS), 1);
  EXPECT_EQ(adapter->getFeature(featExpandRaid6RS), 1);
  EXPECT_EQ(adapter->getFeature(featRaid6), 0);

  // The stored record is overwritten directly from here on, as raid6DriveCountText works from it.
  // The entry count is the 32-bit value at 12 and the table starts at 84 with four bytes per
  // entry.
  memset(adapter->raid6Options, 0, sizeof adapter->raid6Options);
  setRecordU32(adapter->raid6Options, 12, 2);
  const uint8_t entries[] = {1, 2, 3, 0, 4, 5, 6, 0};
  memcpy(adapter->raid6Options + 84, entries, sizeof entries);
  // The first three bytes of an entry are printed with commas and the fourth is left out.
  // Semicolons stand between entries only, so two entries give one semicolon and none at the end.
  EXPECT_EQ(adapter->raid6DriveCountText(false), "1,2,3;4,5,6");
  setRecordU32(adapter->raid6Options, 12, 0);
  // The entries are still in the table, but the count decides: 0 gives empty text.
  EXPECT_EQ(adapter->raid6DriveCountText(false), "");
  // An entry count beyond the table's 32 entries reads no further.
  setRecordU32(adapter->raid6Options, 12, 1000);
  // 32 entries joined by semicolons hold 31 of them. Two entries are filled and the other 30 are
  // zero from the memset, so with true as argument the zero entries count as well.
  const std::string all = adapter->raid6DriveCountText(true);
  EXPECT_EQ(std::count(all.begin(), all.end(), ';'), 31);
}

// Compares the complete output as one string, so a missing, added, renamed or moved attribute
// fails the test as much as a wrong value does. A new attribute in writeTo has to be added here at
// the same position.
TEST_F(QelTest, WriteToGivesEveryAttributeInOrder) {
  auto adapter = make(1);
  // Many values follow from others in the list. maxLogicalDrives is 24 because
  // rezMaxContainerNumber is 23; physicalSlot is 2147483647 because rezPCIPhysicalSlotNumber is
  // 65535; maxID is 15 from rezDevicesAvailablePerBus, as rezMaxNumberPorts is 0; serialNum0 is
  // 10597059, which is a1b2c3 in hex. 4294967295 is an unsigned 32-bit value with all bits set.
  // The feat lines at the end all read 1.
  const std::string expected =
    "typeName=QelAdapter\n"
    "attachmentType=none\n"
    "storlibType=9\n"
    "controllerID=1\n"
    "controllerType=1280\n"
    "controllerStatus=0\n"
    "biosVersion=0.0-0\n"
    "firmwareVersion=5.2-0\n"
    "driverVersion=7.4-0\n"
    "firmwareBootVersion=0.0-0\n"
    "hardwareRevision=0000.0.0\n"
    "physicalSlot=2147483647\n"
    "unattended=false\n"
    "maxLogicalDrives=24\n"
    "maxArrays=0\n"
    "maxSpannedArrays=0\n"
    "maxChannels=1\n"
    "maxID=15\n"
    "maxDevicesPerArray=0\n"
    "maxControllers=1\n"
    "maxJBODs=128\n"
    "buildNum=12001\n"
    "firmwareBuildNum=12001\n"
    "biosBuildNum=0\n"
    "driverBuildNum=20534\n"
    "alarmState=0\n"
    "autoFailoverEnabled=true\n"
    "sasHDCacheMode=3\n"
    "sataHDCacheMode=3\n"
    "defaultLDTaskPriority=0\n"
    "performanceMode=0\n"
    "supportedPerformanceModes=0\n"
    "functionalMode=0\n"
    "ddrCachePreservationEnabled=false\n"
    "ddrCacheState=0\n"
    "ddrCachePreservedTotalPercentage=0\n"
    "pmStayAwakeStart=0\n"
    "pmStayAwakeStop=0\n"
    "pmSpinupLimitInternal=0\n"
    "pmSpinupLimitExternal=0\n"
    "pmUTCtoLocalTimeDiff=0\n"
    "pcietype=0\n"
    "pciespeed=0\n"
    "pcielinkwidth=0\n"
    "maxPassthroughBufferSize=262144\n"
    "hasFilterDriver=false\n"
    "maxConfiguredDrives=24\n"
    "maxGlobalSpares=4\n"
    "deviceVendor=KV-2100\n"
    "deviceName=SCSI\n"
    "pciVendorID=36869\n"
    "pciDeviceID=652\n"
    "pciSubVendor=36869\n"
    "pciSubDevice=1280\n"
    "reservedInBeginning=128\n"
    "reservedInEnd=2048\n"
    "installedMemory=134217728\n"
    "cacheMemory=67108864\n"
    "isClustered=false\n"
    "batStatus=1\n"
    "batTempWarning=false\n"
    "batReconditionRequired=true\n"
    "batFullCapacity=0\n"
    "batRemainingCapacity=0\n"
    "batCurrentDraw=0\n"
    "blbuPresent=false\n"
    "blbuStatus=0\n"
    "maxDedicatedSparesPerLogicalDrive=4\n"
    "maxLogicalDriveMembers=16\n"
    "maxRaid0Members=16\n"
    "maxRaid5Members=16\n"
    "maxRaidVolumeMembers=1\n"
    "maxSpannedVolumeMembers=1\n"
    "maxStripeSize=128\n"
    "maxTopLevelLogicalDrives=24\n"
    "maxSnapshots=0\n"
    "minStripeSize=8\n"
    "rezBuildNum=12001\n"
    "asyncRescanActive=false\n"
    "dataScrubbingActive=false\n"
    "copyBackEnabled=false\n"
    "versionMatchStatus=2\n"
    "maxNumPhy=0\n"
    "maxSasPorts=0\n"
    "serialNum0=10597059\n"
    "serialNum1=66\n"
    "serialNumber=a1b2c3\n"
    "vpdAssemblyPn=\n"
    "vpdFruPn=\n"
    "vpdBatteryFruPn=\n"
    "vpdECVersion=\n"
    "dataScrubErrCount=0\n"
    "dataScrubFixedErrCount=0\n"
    "dataScrubRate=1\n"
    "rezApiBuildNum=20534\n"
    "rezApiVersion=7.4-0\n"
    "stagedFwBuildNum=0\n"
    "stagedFwVersion=0.0-0\n"
    "maxRaid10Members=4294967295\n"
    "maxRaid50Members=4294967295\n"
    "maxRaid60Members=4294967295\n"
    "rezAvailability=3\n"
    "rezOem=1\n"
    "rezOemId=1\n"
    "rezSupportedOptions=262144\n"
    "rezSupportedOptions2=0\n"
    "rezMaxContainerNumber=23\n"
    "rezMaxAccessibleContainers=24\n"
    "rezLongSerialNum=0\n"
    "rezNumOfSnapshots=0\n"
    "rezPCIBusID=3\n"
    "rezPCIPhysicalSlotNumber=65535\n"
    "rezPCISlotNumber=14\n"
    "rezAdapAlarmState=2\n"
    "rezMaxNumberPorts=0\n"
    "rezNumSasPorts=0\n"
    "rezMorphSupportMask=987035\n"
    "rezProcessorClockSpeedInMhz=400\n"
    "rezAdapterMemorySizeInBytes=134217728\n"
    "rezAdapterExecutionMemoryInBytes=1048576\n"
    "rezAdapterBufferMemoryInBytes=67108864\n"
    "rezNumberOfBuses=1\n"
    "rezDevicesAvailablePerBus=15\n"
    "rezDeviceCachePolicy=0\n"
    "pmStayAwakeEnabled=false\n"
    "pmEnabled=false\n"
    "pmDriverSupport=false\n"
    "rezHostBusType=0\n"
    "rezHostBusWidth=0\n"
    "rezHostBusSpeed=0\n"
    "pmStayAwakeDaysSupported=false\n"
    "pmStayAwakeMainEnabled=false\n"
    "pmStayAwakeDays=0\n"
    "numVandrellAssignedDrives=0\n"
    "maxNumVandrellAssignedDrives=0\n"
    "vandrellFlushAndFetchRate=0\n"
    "dirtyPageThresholdValue=0\n"
    "sataNCQSupported=false\n"
    "sataNCQEnabled=false\n"
    "isVandrellDirtyStatus=false\n"
    "smartStatsSupported=true\n"
    "StatisticDataCollectionEnabled=false\n"
    "rBalanceFactor=0\n"
    "wBalanceFactor=0\n"
    "vandrellReadCachePoolSizeSupported=false\n"
    "vandrellBgCheckEnabled=false\n"
    "isBackgroundCoherencyCheckStatus=0\n"
    "vandrellReadCachePoolSize=0\n"
    "vandrellCapacity=0\n"
    "vandrellCapacitySupported=false\n"
    "maxDiskXtasks=0\n"
    "maxDiskXtasksSupported=false\n"
    "bsuperCapBUFuelChargeLevel=0\n"
    "bsuperCapBUFuelCurrentDraw=0\n"
    "bsuperCapBUFuelLifeTimeEstimate=0\n"
    "bsuperCapBUFuelLifeTimeMaxTemperature=0\n"
    "bsuperCapBUFuelLifeTimeMaxVoltage=0\n"
    "bsuperCapBUFuelVoltage=0\n"
    "bsuperCapBUHealth=0\n"
    "superCapBUFuelCurrentTemp=0\n"
    "superCapBUFuelStatus=0\n"
    "superCapBUFuelTempThreshold=0\n"
    "superCapBUStatus=0\n"
    "superCapBUStorageStatus=0\n"
    "automaticFailOver=true\n"
    "cpldVersionLoaded=0\n"
    "cpldVersionInFlash=0\n"
    "seepromVersionLoaded=0\n"
    "seepromVersionInFlash=0\n"
    "globalPhysicalDevicesWriteCachePolicy=3\n"
    "globalMaxSASPhyLinkRate=13\n"
    "maxSimpleVolumes=24\n"
    "controllerModeSupportsVandrell=false\n"
    "fairnessMode=0\n"
    "featRaid0=1\n"
    "featRaid1=1\n"
    "featRaid5=1\n"
    "featSimpleVolume=1\n"
    "featQuickInit=1\n"
    "featBuildClear=1\n"
    "featBuildNormal=1\n"
    "featFlashBios=1\n"
    "featReadCacheChangeable=1\n"
    "featCacheSupport=1\n"
    "featExpandRaid0=1\n"
    "featExpandRaid5=1\n"
    "featMorphRaid0ToRaid0=1\n"
    "featMorphRaid0ToRaid10=1\n"
    "featMorphRaid0ToRaid5=1\n"
    "featMorphRaid1ToRaid0=1\n"
    "featMorphRaid1ToRaid10=1\n"
    "featMorphRaid1ToRaid5=1\n"
    "featMorphRaid5ToRaid0=1\n"
    "featMorphRaid5ToRaid10=1\n"
    "featMorphRaid5ToRaid5=1\n"
    "featMixedArrays=1\n"
    "featSasProtectSataArrays=1\n"
    "featSataProtectSasArrays=1\n"
    "feat64BitLBA=1\n"
    "featExpandRaid1=1\n"
    "featExpandRaid10=1\n"
    "featMorphRaid10ToRaid0=1\n"
    "featMorphRaid10ToRaid5=1\n";
  EXPECT_EQ(testsupport::attributeLines(xmlOf([&](Writer* w) { adapter->writeTo(w); })), expected);
}

TEST_F(QelTest, WriteToReplacesSettingsTheControllerCannotChangeWriteToXmlDoesNot) {
  auto adapter = make(0);
  // The two values differ from the 13 and 3 that writeTo puts in their place, so the replacement
  // can be told from the stored setting.
  adapter->globalMaxSASPhyLinkRate = 9;
  adapter->globalPhysicalDevicesWriteCachePolicy = 1;
  adapter->setFeature(featGlobalMaxSASPhyLinkRate, 0);
  adapter->setFeature(featGlobalPhysicalDevicesWriteCachePolicy, 0);
  const std::string config = xmlOf([&](Writer* w) { adapter->writeTo(w); });
  EXPECT_NE(config.find("globalMaxSASPhyLinkRate=\"13\""), std::string::npos);
  EXPECT_NE(config.find("globalPhysicalDevicesWriteCachePolicy=\"3\""), std::string::npos);
  // The second writer gives the stored values even with both features off. It also words a boolean
  // differently: ddrCachePreservationEnabled is "Disabled" here and "false" in writeTo.
  const std::string user = xmlOf([&](Writer* w) { adapter->writeToXML(w); });
  EXPECT_NE(user.find("globalMaxSASPhyLinkRate=\"9\""), std::string::npos);
  EXPECT_NE(user.find("globalPhysicalDevicesWriteCachePolicy=\"1\""), std::string::npos);
  EXPECT_NE(user.find("ddrCachePreservationEnabled=\"Disabled\""), std::string::npos);
  // Turning the feature on brings the 9 back, which shows that writeTo replaced the value in its
  // output only and left the field alone.
  adapter->setFeature(featGlobalMaxSASPhyLinkRate, 1);
  EXPECT_NE(xmlOf([&](Writer* w) { adapter->writeTo(w); }).find("globalMaxSASPhyLinkRate=\"9\""), std::string::npos);
}

// Each row sets the battery before the adapter is made and then asks for a refresh. The answer's
// flags say which parts of it count, so the same bytes can lead to different states.
TEST_F(QelTest, BatteryStateFromTheControllersAnswers) {
  struct Row {
    const char* what;
    bool present;
    std::vector<uint8_t> statusReply;  // 24 bytes, flags u16 at 22
    int batStatus;
    int64_t fullCapacity;
  };
  // Every reply carries 1000 at 16 and 800 at 18, including those whose flags do not mark them as
  // valid. An expected capacity of 0 therefore shows that the flag was obeyed and not that the
  // number was missing.
  auto reply = [](uint8_t present, uint8_t ok, uint8_t charging, uint16_t flags) {
    std::vector<uint8_t> r(24, 0);
    r[0] = present;
    r[1] = ok;
    r[2] = charging;
    setRecordU16(r.data(), 16, 1000);
    setRecordU16(r.data(), 18, 800);
    setRecordU16(r.data(), 22, flags);
    return r;
  };
  // With flags 0 the state is 3, although the reply says present and good. Bit 0 makes the present
  // byte count: 0 there gives 4. Flags 3 let the second byte count too, where 0 gives 6. Bit 0x200
  // goes with the capacity, so only the last two rows expect 1000. Bit 4 with the charging byte
  // set turns 5 into 9.
  const Row rows[] = {
      {"no battery support", false, {}, 3, 0},
      {"nothing valid", true, reply(1, 1, 0, 0), 3, 0},
      {"not installed", true, reply(0, 0, 0, 1), 4, 0},
      {"failed", true, reply(1, 0, 0, 3), 6, 0},
      {"good", true, reply(1, 1, 0, 3 | 0x200 | 0x400), 5, 1000},
      {"charging", true, reply(1, 1, 1, 3 | 4 | 0x200), 9, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim_.locked([&] {
      SimBattery& b = sim_.controller(0).spec().firmware.settings.battery;
      b.present = row.present;
      b.status = row.statusReply;
    });
    auto adapter = make(0);
    adapter->refreshBatteryState();
    EXPECT_EQ(adapter->batStatus, row.batStatus);
    EXPECT_EQ(adapter->batFullCapacity, row.fullCapacity);
  }
  // A controller that cannot be asked marks the battery platform unknown.
  auto adapter = make(0);
  SimFault fault;
  fault.kind = SimFault::Kind::Errno;
  fault.value = EIO;
  // A count of -1 keeps the fault active until the list is cleared. The adapter is made before the
  // fault is added, because a controller that answers nothing could not be opened.
  fault.remaining = -1;
  sim_.addFault(fault);
  adapter->refreshBatteryState();
  sim_.faults().clear();
  EXPECT_EQ(adapter->batStatus, 4);
  // The failure is also written into the object's copy of the general information, so code that
  // looks at word 2424 sees the same 4 as batStatus.
  EXPECT_EQ(adapter->getRezGeneralInfo().u32(2424), 4u);
}

TEST_F(QelTest, DynamicRefreshAppliesChangesAndAnUnreadableControllerIsClosed) {
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Taken before the adapter is made, so the comparison at the end shows that the adapter's own
    // handle is no longer counted as open.
    const SimOpenCounts before = sim_.openCounts(i);
    auto adapter = make(i);
    // A stale value that differs from the expected 3, so the check proves the refresh wrote the
    // field.
    adapter->batStatus = 1;
    sim_.locked([&] { sim_.controller(i).spec().firmware.settings.battery.present = false; });
    EXPECT_EQ(adapter->updateAdapterDynamicProperties(nullptr).getReturn(), 0);
    EXPECT_EQ(adapter->batStatus, 3);
    EXPECT_NE(adapter->getHandle(), nullptr);

    // The record is read from the API's stored copy; a handle that no longer
    // reaches the controller is what makes it fail.
    RezCloseAdapter(adapter->getHandle());
    const Ret ret = adapter->updateAdapterDynamicProperties(nullptr);
    // The failed read has lasting effects: the handle becomes null and the controller status 5, so
    // later calls find no handle instead of using a dead one.
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), 9);
    EXPECT_EQ(adapter->getHandle(), nullptr);
    EXPECT_EQ(static_cast<int>(adapter->getControllerStatus()), 5);
    EXPECT_EQ(sim_.openCounts(i).open(), before.open());
    EXPECT_NE(errorLog().find("RezGetGeneralInformation2Ex()"), std::string::npos);
    // Without a handle there is nothing to refresh.
    EXPECT_EQ(adapter->updateAdapterDynamicProperties(nullptr).getReturn(), 0);
  }
}

TEST_F(QelTest, PausedStateAndItsFailure) {
  auto adapter = make(0);
  // Starts as true so that the first answer, false, has to be written by the call.
  bool paused = true;
  EXPECT_EQ(adapter->isPaused(paused).getReturn(), 0);
  EXPECT_FALSE(paused);
  sim_.locked([&] { sim_.controller(0).spec().firmware.paused = true; });
  EXPECT_EQ(adapter->isPaused(paused).getReturn(), 0);
  EXPECT_TRUE(paused);
  sim_.locked([&] { sim_.controller(0).spec().firmware.paused = false; });

  SimFault fault;
  fault.kind = SimFault::Kind::Errno;
  fault.value = EIO;
  fault.remaining = -1;
  sim_.addFault(fault);
  // The variable holds true from the last successful call. After the failure it must be false, so
  // a caller that ignores the result sees a controller that is not paused.
  const Ret ret = adapter->isPaused(paused);
  sim_.faults().clear();
  EXPECT_EQ(ret.getReturn(), -5);
  EXPECT_FALSE(paused);
  EXPECT_NE(errorLog().find("RezIsAdapterPausedEx() rezStatus="), std::string::npos);
}

TEST_F(QelTest, AlarmStateWhenTheControllerHasAnAlarm) {
  struct Row {
    int controller;
    uint32_t alarmWord;
    int alarmState;
  };
  // The older controller has no alarm: its state stays 0 whatever it holds.
  const Row rows[] = {{0, 2, 1}, {0, 0, 2}, {1, 2, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.controller) + "/" + std::to_string(row.alarmWord));
    sim_.locked([&] { sim_.controller(row.controller).spec().firmware.alarmWord = row.alarmWord; });
    auto adapter = make(row.controller);
    // 7 is a state no row expects, so the 0 for the controller without an alarm has to be written
    // by the refresh and cannot be left over.
    adapter->alarmState = 7;
    adapter->refreshAlarmState();
    EXPECT_EQ(adapter->alarmState, row.alarmState);
  }
}

}  // namespace
}  // namespace qeltest
