// What the reporting profiles put in the controller's replies, read back
// with raw requests below the library: the supplement, the adapter
// information and environment reply, the property block, the battery
// replies, the RAID-6 options, the connector map and the PHYs.

#include <string.h>

#include <string>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/scenarios/SimInstanceProfiles.h"
#include "tests/support/SimDrivesOfSizes.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

SimScenario oneController(const SimControllerSpec& spec) {
  SimScenario scenario;
  scenario.controllers.push_back(spec);
  return scenario;
}

class RawRequests : public SimTest {
 protected:
  static constexpr uint16_t kWholeDataArea = 2016;

  explicit RawRequests(const SimControllerSpec& spec) : SimTest(oneController(spec)) {}
  void SetUp() override { openChannel(true); }

  // A FIB as a host sends it, with the Size the command is sent with.
  _FIB fib(uint16_t command, uint16_t size) {
    _FIB f;
    memset(f.bytes, 0, sizeof f.bytes);
    setFibStateFlags(f.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(f.bytes, command);
    setFibStructType(f.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(f.bytes, size);
    setFibFibSize(f.bytes, 2048);
    return f;
  }
  // The data area of the reply to a fixed identity question.
  const unsigned char* ask(uint16_t command, uint32_t firstWord = 0) {
    reply_ = fib(command, command == 612 ? 20 : 4);
    setRecordU32(reply_.bytes, 32, firstWord);
    EXPECT_EQ(0, send(reply_));
    return reply_.bytes + 32;
  }
  // The property block (VM 25 of FIB 500).
  const unsigned char* propertyBlock() {
    reply_ = fib(500, kWholeDataArea);
    setRecordU32(reply_.bytes, 32, 25);
    EXPECT_EQ(0, send(reply_));
    EXPECT_EQ(0u, recordU32(reply_.bytes, 32));
    return reply_.bytes + 32;
  }
  // A battery question (device sub-command, SCSI method 3, handle 0); the
  // reply status word and payload.
  const unsigned char* battery(uint32_t subCommand, uint32_t& status) {
    reply_ = fib(500, kWholeDataArea);
    setRecordU32(reply_.bytes, 32, 3);
    setRecordU32(reply_.bytes, 36, 9);
    setRecordU32(reply_.bytes, 40, 3);
    setRecordU32(reply_.bytes, 48, subCommand);
    EXPECT_EQ(0, send(reply_));
    status = recordU32(reply_.bytes, 32);
    return reply_.bytes + 52;
  }
  // The first bytes of a container command's reply payload.
  std::vector<uint8_t> containerCommand(uint32_t code, size_t bytes, uint32_t firstWord = 0) {
    _FIB f = fib(500, kWholeDataArea);
    setRecordU32(f.bytes, 32, 2);
    setRecordU32(f.bytes, 36, code);
    setRecordU32(f.bytes, 40, firstWord);
    setRecordU32(f.bytes, 52, 0xFFFFFFFFu);
    EXPECT_EQ(0, send(f));
    return std::vector<uint8_t>(f.bytes + 64, f.bytes + 64 + bytes);
  }
  static std::string text(const unsigned char* at, size_t size) {
    return std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size));
  }

 private:
  int send(_FIB& f) { return sim_.ioctl(ctx_.pCommContext->fd, REZCTL_SEND_LARGE_FIB, &f); }
  _FIB reply_;
};

class FeaturedControllerReports : public RawRequests {
 protected:
  FeaturedControllerReports() : RawRequests(simFeaturedController()) {}
};

class PoolMachineReports : public RawRequests {
 protected:
  PoolMachineReports() : RawRequests(testsupport::drivesOfSizes({0x200000, 0x200000}).controllers.at(0)) {}
};

class BlbuControllerReports : public RawRequests {
 protected:
  BlbuControllerReports() : RawRequests(simBlbuController(40)) {}
};

TEST_F(FeaturedControllerReports, TheSupplementCarriesEveryReportAndKeepsTheBytesItShares) {
  const unsigned char* s = ask(706);
  EXPECT_GE(recordU32(s, 32), 15u);                     // version
  const uint32_t features = recordU32(s, 36);
  EXPECT_NE(0u, features & 1u << 8);                    // connector map
  EXPECT_NE(0u, features & 1u << 16);                   // property block
  const uint32_t options3 = recordU32(s, 144);
  for (int bit : {2, 6, 7, 10, 21, 26, 27, 3, 4, 25}) EXPECT_NE(0u, options3 & 1u << bit) << bit;
  EXPECT_EQ(4u, recordU16(s, 56));                      // SAS ports
  EXPECT_EQ("ASM-0042", text(s + 60, 8));
  EXPECT_EQ("FRU-17", text(s + 68, 8));
  EXPECT_EQ(0, s[74]);                                  // padded with NULs
  EXPECT_EQ("BAT-0007", text(s + 76, 8));
  EXPECT_EQ("EC-03", text(s + 84, 8));
  const struct {
    size_t offset;
    uint8_t value;
    const char* what;
  } bytes[] = {{160, 3, "host bus type"},      {161, 16, "link width"},      {162, 8, "speed, low byte"},
               {163, 0, "speed, high byte"},   {166, 0x40, "CPLD loaded"},   {167, 0x3F, "CPLD in flash"},
               {164, 8, "SSD drives (kept)"},  {165, 4, "tasks (kept)"},     {40, 7, "PCI slot (kept)"},
               {41, 0, "SEEPROM valid"},       {42, 5, "SEEPROM loaded"},    {43, 6, "SEEPROM in flash"},
               {196, 0x20, "third options word (kept)"}};
  for (const auto& b : bytes) EXPECT_EQ(b.value, s[b.offset]) << b.what;
}

// The pool machine's firmware announces deleting several containers at once
// beside what the full controller announces.
TEST_F(PoolMachineReports, TheSupplementAnnouncesDeletingSeveralContainers) {
  const uint32_t options3 = recordU32(ask(706), 144);
  for (int bit : {31, 3, 4, 25}) EXPECT_NE(0u, options3 & 1u << bit) << bit;
}

TEST_F(FeaturedControllerReports, TheHeatSensorIsAnnouncedAndReadInTheEnvironmentReply) {
  EXPECT_NE(0u, recordU32(ask(703), 80) & 1u << 19);
  const unsigned char* e = ask(803, 1);
  EXPECT_EQ(41u, recordU16(e, 36));
  EXPECT_EQ(5u, recordU16(e, 40));
  EXPECT_EQ(60u, recordU16(e, 42));
}

TEST_F(FeaturedControllerReports, ThePropertyBlockHoldsPowerManagementRunSettingsAndTheSuperCapacitor) {
  const unsigned char* p = propertyBlock();
  auto valid = [p](int n) { return (p[4 + n / 8] >> (n % 8) & 1) != 0; };
  for (int bit : {0, 3, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 25, 27, 28, 29, 33, 35, 36, 40, 41}) {
    EXPECT_TRUE(valid(bit)) << bit;
  }
  EXPECT_FALSE(valid(30));
  // Stay awake (bit 2), managed, the main switch (bit 5) and the days
  // 0x55 in bits 6-12.
  EXPECT_EQ(0x1567u, recordU16(p, 0x5C));
  EXPECT_EQ(22u, recordU32(p, 0x60));  // stay-awake window
  EXPECT_EQ(6u, recordU32(p, 0x64));
  const struct {
    size_t offset;
    uint32_t value;
    const char* what;
  } words[] = {{0x2C, 6, "task priority code 3, doubled"}, {0x58, 3, "performance mode"},
               {0x68, 9, "internal spin-up limit"},        {0x6C, 11, "external spin-up limit"}};
  for (const auto& w : words) EXPECT_EQ(w.value, recordU32(p, w.offset)) << w.what;
  const struct {
    size_t offset;
    uint8_t value;
    const char* what;
  } bytes[] = {{0x79, 18, "functional-mode code"}, {0x35, 2, "SSD-cache drives"},   {0x36, 35, "fetch rate"},
               {0x30, 0x30, "NCQ and statistics"}, {0x31, 0x15, "DDR and SSD cache"}, {0x34, 2, "write-cache policy"},
               {0xB8, 10, "PHY link rate code"}};
  for (const auto& b : bytes) EXPECT_EQ(b.value, p[b.offset]) << b.what;
  EXPECT_EQ(0x35, p[0x84]);           // status 5, storage status 3
  EXPECT_EQ(0x01, p[0x86]);           // fuel status
  const struct {
    size_t offset;
    uint16_t value;
  } readings[] = {{0x88, 38},  {0x8A, 55},     {0x8C, 61}, {0x8E, 12},  {0x90, 4800}, {0x92, 5000},
                  {0x94, 5100}, {0x96, 0xFFF4}, {0x98, 40}, {0x9A, 100}, {0x9C, 7},    {0xA0, 90}};
  for (const auto& r : readings) EXPECT_EQ(r.value, recordU16(p, r.offset)) << r.offset;
  EXPECT_EQ(0x10005u, recordU32(p, 0xA2));
}

// The container-count record: the limits version, then each extended limit
// at its place.
TEST_F(FeaturedControllerReports, TheContainerCountRecordCarriesTheExtendedLimits) {
  const std::vector<uint8_t> r = containerCommand(4, 46);
  const struct {
    size_t offset;
    uint16_t value;
  } limits[] = {{0, 1}, {2, 61}, {4, 43}, {18, 50}, {30, 250}, {36, 54}, {38, 55}, {42, 57}, {44, 58}};
  for (const auto& l : limits) EXPECT_EQ(l.value, recordU16(r.data(), l.offset)) << l.offset;
}

// The drive's two ports are on lane 0 of each two-lane connector: PHYs 0
// and 2, each naming the drive PHY at its other end.
TEST_F(FeaturedControllerReports, ItsFourPhysAnswerAndThereIsNoFifth) {
  for (uint32_t phy = 0; phy < 4; ++phy) {
    const unsigned char* d = ask(612, phy);
    const bool linked = phy % 2 == 0;
    EXPECT_EQ(0u, recordU32(d, 0)) << phy;
    EXPECT_EQ(phy, d[32 + 20]) << phy;                       // PHY id
    EXPECT_EQ(linked ? 0x10 : 0x00, d[32 + 36]) << phy;      // attached end device, upper nibble
    EXPECT_EQ(linked ? phy / 2 : 0u, d[32 + 56]) << phy;     // attached PHY id
    EXPECT_EQ(linked ? phy / 2 + 1 : 0u, d[32 + 55]) << phy;  // attached address, low byte
  }
  EXPECT_EQ(1u, recordU32(ask(612, 4), 0));
}

TEST_F(FeaturedControllerReports, TheConnectorMapListsTwoConnectorsAndTheirDevices) {
  const unsigned char* m = ask(708);
  EXPECT_EQ(1u, recordU32(m, 0));
  EXPECT_EQ(2, m[4]);  // devices
  EXPECT_EQ(2, m[5]);  // connectors
  EXPECT_EQ("CN0", text(m + 8 + 4, 8));
  EXPECT_EQ(1, m[8 + 12]);
  EXPECT_EQ("CN1", text(m + 8 + 12 + 4, 8));
  const unsigned char* second = m + 8 + 2 * 12 + 16;
  EXPECT_EQ(1, second[4]);  // connector
  EXPECT_EQ(2, second[6]);  // PHY
}

TEST_F(FeaturedControllerReports, TheNestedLevelsMemberLimitIsTheSixthParameterRecordsSecondWord) {
  const std::vector<uint8_t> params = containerCommand(73, 72 * 4);
  EXPECT_EQ(24u, recordU32(params.data(), 4 * (9 * 5 + 1)));
  EXPECT_EQ(4u, recordU32(params.data(), 4 * (9 * 5)));  // the record stays present
}

TEST_F(FeaturedControllerReports, TheFirstDrivesCachedRecordCarriesItsTwoSasPhys) {
  const std::vector<uint8_t> record = containerCommand(248, 440, /*device handle of bus 0, target 0*/ 0);
  for (size_t phy = 0; phy < 2; ++phy) {
    const uint8_t* descriptor = record.data() + 176 + 48 * phy;
    EXPECT_EQ(phy, descriptor[1]);
    EXPECT_EQ(0x50, descriptor[8]);              // SAS address, most significant byte first
    EXPECT_EQ(phy + 1, descriptor[15]);
    EXPECT_EQ(0x10, descriptor[4]);              // the controller is an end device, upper nibble
    EXPECT_EQ(0x60, descriptor[23]);             // its SAS address, low byte
    EXPECT_EQ(2 * phy, descriptor[24]);          // the controller PHY at the other end
  }
}

TEST_F(FeaturedControllerReports, TheOneDriveIsTheOnlyDeviceListed) {
  EXPECT_EQ(1u, recordU32(containerCommand(247, 8).data(), 0));
}

TEST_F(BlbuControllerReports, TheBatteryRepliesDescribeAChargingBlbu) {
  uint32_t status = 1;
  const unsigned char* a = battery(0x30000, status);
  EXPECT_EQ(0u, status);
  EXPECT_NE(0u, recordU16(a, 22) & 1u << 13);  // the newer interface
  const unsigned char* b = battery(0x700000, status);
  EXPECT_EQ(0u, status);
  EXPECT_EQ(1, b[0] & 1);
  EXPECT_EQ(0x4000000Fu, recordU32(b, 28));
}

TEST_F(BlbuControllerReports, TheRaidSixCountIsAnsweredAsSetAboveTheThirtyTwoEntriesTheTablesHold) {
  const std::vector<uint8_t> r = containerCommand(219, 340);
  EXPECT_EQ(20u, recordU32(r.data(), 8));
  EXPECT_EQ(40u, recordU32(r.data(), 12));
  EXPECT_EQ(0u, recordU32(r.data(), 16));  // no RS table
  EXPECT_EQ(3, r[84]);
  EXPECT_EQ(34, r[84 + 4 * 31]);
  EXPECT_EQ(2, r[85 + 4 * 31]);
  EXPECT_EQ(5u, recordU16(r.data(), 86 + 4 * 31));
  EXPECT_EQ(0, r[212]);                    // the RS table is empty
}

TEST_F(BlbuControllerReports, WithoutAConnectorMapOrPhysNothingIsAnnounced) {
  const unsigned char* s = ask(706);
  EXPECT_EQ(0u, recordU32(s, 36) & 1u << 8);
  EXPECT_EQ(0u, recordU16(s, 56));
  EXPECT_EQ(0u, recordU32(ask(708), 0));
  EXPECT_EQ(1u, recordU32(ask(612, 0), 0));
}

}  // namespace
}  // namespace transporttest
