// SAS PHYs from a controller's PHY entity and from a disk's PHY descriptor.

#include <gtest/gtest.h>

#include <cstring>

#include "RaidModel/Implementation/Qel/QelSASPhy.h"
#include "rezapi/ByteRecord.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// The record starts zeroed and mostly distinct values go to single byte offsets, so a field read
// from the wrong place shows up.
TEST(QelSasPhy, ControllerPhyFromItsEntity) {
  _REZ_SAS_PHY_ENTITY e{};
  const uint8_t address[] = {0x50, 0x00, 0x0D, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(e.bytes + 12, address, 8);
  memcpy(e.bytes + 48, address, 8);
  // Changes the last byte of the attached address, at 48 + 7, from 5E to A0; otherwise the two
  // addresses would be equal and a mix-up would pass.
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
  // Four 32-bit counters lie at offsets 64, 68, 72 and 76 with the values 100 to 103, so index 3
  // must read 103.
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
  EXPECT_EQ(phy.errorLogPhyID, 5);
  EXPECT_EQ(phy.errorLogCounters[3], 103u);
  EXPECT_STREQ(phy.typeName(), "QelSASPhy");
  EXPECT_STREQ(phy.serializedName(), "SASPhy");
  EXPECT_TRUE(phy.isInstanceOf("QelSASPhy") && phy.isInstanceOf("SASPhy"));

  // A newer entity renews the counters only.
  _REZ_SAS_PHY_ENTITY newer{};
  // Differs from the PHY's own ID of 5: the error log takes the 6, while getPhyID must stay at 5.
  // The counters not set here become 0, so all are replaced and none is merged.
  newer.bytes[20] = 6;
  setRecordU32(newer.bytes, 64, 900);
  phy.updateSASPhyErrorLogs(&newer);
  EXPECT_EQ(phy.errorLogPhyID, 6);
  EXPECT_EQ(phy.errorLogCounters[0], 900u);
  EXPECT_EQ(phy.errorLogCounters[3], 0u);
  EXPECT_EQ(phy.getPhyID(), 5u);
  EXPECT_EQ(phy.negPhyLinkRate, 10);
}

TEST(QelSasPhy, DiskPhyFromItsDescriptor) {
  _REZ_SAS_DISK_PHY_INFO d{};
  d.bytes[1] = 1;
  // The device type comes from the upper half of this byte, 3 of 0x35, and the negotiated rate
  // from the lower half of the next, 9 of 0xF9.
  d.bytes[4] = 0x35;
  d.bytes[5] = 0xF9;
  d.bytes[6] = 0x0E;
  d.bytes[7] = 0x02;
  d.bytes[8] = 0x5A;
  d.bytes[16] = 0x5B;
  d.bytes[24] = 4;
  // Each byte holds two rates, the programmed one above the hardware one: 0x98 gives minimums 9
  // and 8, 0xAB maximums 10 and 11.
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
  // Bytes 6 and 7 describe the attached side only, so the disk PHY's own protocols stay 0.
  EXPECT_EQ(phy.initiatorProtocols, 0);
  EXPECT_EQ(phy.targetProtocols, 0);
  EXPECT_EQ(phy.phyChangeCount, 0);
}

}  // namespace
}  // namespace qeltest
