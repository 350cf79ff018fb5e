// SAS PHYs from a controller's PHY entity and from a disk's PHY descriptor.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "RaidModel/Implementation/Qel/Channels/QelSASPhy.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// Fills zeroed records with telling bytes at fixed offsets, builds a QelSASPhy from them and
// compares its fields, so that a wrong offset or nibble shows up. The type of the record selects
// the constructor: the entity also gives the PHY's own protocols and its error counters, the
// descriptor packs its link rates two to a byte. The last test hangs a PHY of either kind in a
// simulated device tree and asks for the equaliser values, changing feature, version and firmware
// status between the calls.
TEST(QelSasPhy, ControllerPhyFromItsEntity) {
  _REZ_SAS_PHY_ENTITY e{};
  const uint8_t address[] = {0x50, 0x00, 0x0D, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(e.bytes + 12, address, 8);
  memcpy(e.bytes + 48, address, 8);
  // Byte 55 is the last of the attached address copied to offset 48 (48 + 7), so the two addresses
  // end in 5E and A0 and cannot be swapped unnoticed.
  e.bytes[55] = 0xA0;
  e.bytes[2] = 0x0E;
  e.bytes[3] = 0x01;
  e.bytes[20] = 5;
  e.bytes[29] = 10;
  e.bytes[30] = 8;
  e.bytes[31] = 11;
  e.bytes[32] = 3;
  e.bytes[36] = 1;
  e.bytes[38] = 0x02;
  e.bytes[39] = 0x08;
  e.bytes[56] = 7;
  // The counters are 32-bit values at offsets 64, 68, 72 and 76, so counter 3 reads 103.
  for (uint32_t i = 0; i < 4; ++i) setRecordU32(e.bytes, 64 + 4 * i, 100 + i);
  QelSASPhy phy(&e);
  EXPECT_EQ(phy.getPhyID(), 5u);
  EXPECT_STREQ(phy.getSASaddress(), "50000D1A2B3C4D5E");
  EXPECT_STREQ(phy.getAttachedSASaddress(), "50000D1A2B3C4DA0");
  EXPECT_EQ(phy.initiatorProtocols, 0x0E);
  EXPECT_EQ(phy.targetProtocols, 0x01);
  EXPECT_EQ(phy.negPhyLinkRate, 10);
  EXPECT_EQ(phy.hwMinPhyLinkRate, 8);
  EXPECT_EQ(phy.hwMaxPhyLinkRate, 11);
  EXPECT_EQ(phy.progMinPhyLinkRate, 8);  // fixed for a controller PHY
  EXPECT_EQ(phy.progMaxPhyLinkRate, 9);
  EXPECT_EQ(phy.phyChangeCount, 3);
  EXPECT_EQ(phy.attachedDeviceType, 1);
  EXPECT_EQ(phy.attachedInitiatorProtocols, 0x02);
  EXPECT_EQ(phy.attachedTargetProtocols, 0x08);
  EXPECT_EQ(phy.attachedPhyID, 7u);
  // Starts out equal to the PHY number, but the update below moves it alone.
  EXPECT_EQ(phy.errorLogPhyID, 5);
  EXPECT_EQ(phy.errorLogCounters[3], 103u);
  EXPECT_STREQ(phy.typeName(), "QelSASPhy");
  EXPECT_STREQ(phy.serializedName(), "SASPhy");
  EXPECT_TRUE(phy.isInstanceOf("QelSASPhy") && phy.isInstanceOf("SASPhy"));

  // A newer entity renews the counters only.
  _REZ_SAS_PHY_ENTITY newer{};
  newer.bytes[20] = 6;
  setRecordU32(newer.bytes, 64, 900);
  phy.updateSASPhyErrorLogs(&newer);
  EXPECT_EQ(phy.errorLogPhyID, 6);
  EXPECT_EQ(phy.errorLogCounters[0], 900u);
  // The newer record is zero at offset 76, so the old 103 is replaced, not added to or kept.
  EXPECT_EQ(phy.errorLogCounters[3], 0u);
  EXPECT_EQ(phy.getPhyID(), 5u);
  EXPECT_EQ(phy.negPhyLinkRate, 10);
}

TEST(QelSasPhy, DiskPhyFromItsDescriptor) {
  _REZ_SAS_DISK_PHY_INFO d{};
  d.bytes[1] = 1;
  // The high nibble holds the attached device type: 0x35 gives 3. In the next byte the low nibble
  // is the rate: 0xF9 gives 9.
  d.bytes[4] = 0x35;
  d.bytes[5] = 0xF9;
  d.bytes[6] = 0x0E;
  d.bytes[7] = 0x02;
  d.bytes[8] = 0x5A;
  d.bytes[16] = 0x5B;
  d.bytes[24] = 4;
  // Programmed limit in the high nibble, hardware limit in the low one: 0x98 gives 9 and 8, 0xAB
  // gives 10 and 11.
  d.bytes[32] = 0x98;
  d.bytes[33] = 0xAB;
  QelSASPhy phy(&d);
  EXPECT_EQ(phy.getPhyID(), 1u);
  EXPECT_EQ(phy.attachedDeviceType, 3);
  EXPECT_EQ(phy.negPhyLinkRate, 9);
  EXPECT_EQ(phy.attachedInitiatorProtocols, 0x0E);
  EXPECT_EQ(phy.attachedTargetProtocols, 0x02);
  EXPECT_STREQ(phy.getSASaddress(), "5A00000000000000");
  EXPECT_STREQ(phy.getAttachedSASaddress(), "5B00000000000000");
  EXPECT_EQ(phy.attachedPhyID, 4u);
  EXPECT_EQ(phy.progMinPhyLinkRate, 9);
  EXPECT_EQ(phy.hwMinPhyLinkRate, 8);
  EXPECT_EQ(phy.progMaxPhyLinkRate, 10);
  EXPECT_EQ(phy.hwMaxPhyLinkRate, 11);
  // The descriptor's protocol bytes 6 and 7 describe the attached side, so the PHY's own protocols
  // stay zero.
  EXPECT_EQ(phy.initiatorProtocols, 0);
  EXPECT_EQ(phy.targetProtocols, 0);
  EXPECT_EQ(phy.phyChangeCount, 0);
}

// The equaliser values of a PHY: only a controller PHY with the feature
// reaches the controller; every refusal leaves the caller's record zeroed or
// untouched before the request and names its reason in the error log.
TEST_F(QelDeviceTest, PhyEqualiserValuesFromTheController) {
  _REZ_SAS_PHY_ENTITY e{};
  e.bytes[20] = 3;
  auto* controllerPhy = new QelSASPhy(&e);
  adapter_->addChild(controllerPhy);
  QelHardDrive* disk = drive(sas_, DeviceRecord().at(1, 0));
  _REZ_SAS_DISK_PHY_INFO d{};
  auto* diskPhy = new QelSASPhy(&d);
  // Hung below a disk and not below the adapter, this PHY finds no adapter object for its request
  // and gets status 7.
  disk->addChild(diskPhy);
  SimSettings& s = sim_.controller(0).spec().firmware.settings;
  for (size_t i = 0; i < s.dfeValues.size(); ++i) s.dfeValues[i] = static_cast<uint8_t>(0x80 + i);

  struct Row {
    const char* what;
    QelSASPhy* phy;
    int feature;
    uint8_t version;
    uint32_t firmwareStatus;
    int result, apiStatus;
    const char* logLine;
  } rows[] = {
      {"controller PHY", controllerPhy, 1, 1, 0, 0, 0, nullptr},
      {"disk PHY", diskPhy, 1, 1, 0, -5, 7, "Could not find the adapter object rezStatus=7"},
      {"feature off", controllerPhy, 0, 1, 0, -5, 31, "Controller does not support this feature. rezStatus=31"},
      {"feature 2", controllerPhy, 2, 1, 0, -5, 31, "Controller does not support this feature. rezStatus=31"},
      {"version 2", controllerPhy, 1, 2, 0, -5, 725, "RezGetPhySASDfeInfo() failed rezStatus=725"},
      {"PHY refused", controllerPhy, 1, 1, 3, -5, 7, "RezGetPhySASDfeInfo() failed rezStatus=7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one adapter and one settings record, so feature, version and status are set
    // anew for each. A feature value of 2 is refused just like 0.
    adapter_->setFeature(featSerdesDfeInfoCommand, row.feature);
    s.dfeVersion = row.version;
    s.dfeStatus = row.firmwareStatus;
    _DFE_RESP_STRUCT out;
    // A pattern other than zero, so that bytes the call leaves alone are visible in the check of
    // the raw bytes below.
    memset(&out, 0x5A, sizeof out);
    const Ret ret = row.phy->getPhySASDfeInfo(out);
    EXPECT_EQ(ret.getReturn(), row.result);
    // A null log line marks the success row. Refusals end after the status and the log text,
    // without a look at the record.
    if (row.logLine != nullptr) {
      EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
      EXPECT_NE(errorLog().find(row.logLine), std::string::npos) << errorLog();
      continue;
    }
    EXPECT_EQ(out.version, 1);
    EXPECT_EQ(out.lane, 3);     // the PHY asked for
    EXPECT_EQ(out.word, 1u);    // the controller's word for a SAS PHY
    EXPECT_EQ(out.values[0], 0x80);
    EXPECT_EQ(out.values[100], 0x80 + 100);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&out);
    for (size_t i : {2u, 3u, 109u, 110u, 111u}) EXPECT_EQ(raw[i], 0) << "byte " << i;
  }
}

}  // namespace
}  // namespace qeltest
