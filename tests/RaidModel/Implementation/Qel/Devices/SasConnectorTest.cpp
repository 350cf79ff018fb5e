// Connectors from the controller's connector map.

#include <gtest/gtest.h>

#include <cstring>

#include "RaidModel/Implementation/Qel/Channels/QelSASConnector.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// Builds connector objects from raw map entries and checks the values they report. deviceEntry and
// connectorEntry fill zeroed byte records, and each test passes pointers to them, with a set of
// masks or null, to the QelSASConnector constructor and reads the getters.
rez_dev_info_struct deviceEntry(uint32_t handle, uint8_t lane) {
  rez_dev_info_struct d{};
  setRecordU32(d.bytes, 0, handle);
  d.bytes[4] = 1;
  d.bytes[5] = lane;
  d.bytes[6] = 9;
  const uint8_t address[] = {0x50, 0x00, 0x0D, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(d.bytes + 8, address, 8);
  return d;
}

// The length is passed separately because the name field needs no terminator; a shorter name is
// followed by the zeros of the cleared record.
rez_connector_info_struct connectorEntry(const char* name, size_t length) {
  rez_connector_info_struct c{};
  c.bytes[0] = 1;
  c.bytes[1] = 4;
  memcpy(c.bytes + 4, name, length);
  return c;
}

TEST(QelSasConnector, FieldsFromTheMapEntries) {
  // The handle carries the channel in its top byte and the device below it: 0x02000005 gives
  // channel 2 and device 5.
  const rez_dev_info_struct device = deviceEntry((2u << 24) | 5u, 3);
  const rez_connector_info_struct connector = connectorEntry("CN0", 3);
  // The masks hold one bit per lane. The device is on lane 3, so bit 3 (0x08) counts: set in the
  // first mask it means RAID capable, clear in the second it means not HBA capable.
  const _CONNECTOR_PALLEX_INFO_STRUCT masks = {{0x08, 0x00, 0x08, 0x08}};
  QelSASConnector c(&device, &connector, &masks);
  EXPECT_EQ(c.getChannelID(), 2);
  EXPECT_EQ(c.getDeviceID(), 5);
  EXPECT_EQ(c.getLaneID(), 3);
  EXPECT_EQ(c.getPhyID(), 9);
  EXPECT_STREQ(c.getSASaddress(), "50000D1A2B3C4D5E");
  EXPECT_EQ(c.getConnectorID(), 1);
  EXPECT_EQ(c.getConnectorType(), 4);
  EXPECT_STREQ(c.getConnectorName(), "CN0");
  EXPECT_TRUE(c.getRAIDCapable());
  EXPECT_FALSE(c.getHBACapable());
  EXPECT_TRUE(c.getTransitMode());
  EXPECT_EQ(c.getFunctionalMode(), 0);
  EXPECT_STREQ(c.typeName(), "QelSASConnector");
  EXPECT_STREQ(c.serializedName(), "SASConnector");
  EXPECT_TRUE(c.isInstanceOf("SASConnector"));

  const _CONNECTOR_PALLEX_INFO_STRUCT clear = {{0, 0xFF, 0, 0}};
  QelSASConnector other(&device, &connector, &clear);
  // The functional mode runs opposite to its mask bit: 0 with the bit set above, 1 with it clear
  // here.
  EXPECT_EQ(other.getFunctionalMode(), 1);
  EXPECT_TRUE(other.getHBACapable());
}

TEST(QelSasConnector, NamesAreCleaned) {
  struct Case {
    const char* bytes;
    size_t length;
    const char* name;
  };
  // Trailing blanks go, an unprintable byte becomes '?', and a full eight-byte name is kept whole.
  // The literal with \x07 is split so that the B is not read as part of the hex escape.
  const Case cases[] = {
      {"CN1     ", 8, "CN1"}, {"A\x07" "B", 3, "A?B"}, {"ABCDEFGH", 8, "ABCDEFGH"}, {"", 0, ""},
  };
  const rez_dev_info_struct device = deviceEntry(0, 0);
  for (const Case& c : cases) {
    const rez_connector_info_struct connector = connectorEntry(c.bytes, c.length);
    EXPECT_STREQ(QelSASConnector(&device, &connector, nullptr).getConnectorName(), c.name) << c.name;
  }
}

}  // namespace
}  // namespace qeltest
