// The general information of both controller kinds as the open reads it, its
// refresh and merge, the RAID features, container and RAID 6 options, and the
// paused state.

#include <string.h>

#include <algorithm>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {

// Opens both simulated controllers read-only and compares the general information kept in each
// handle's context with the values the simulator was given. full_ is the controller with a
// supplement, older_ the one without, so most tests show a field filled for one and left at its
// default for the other. Reads go through info, which returns either the stored record or a
// refreshed one. Several tests change the simulator or the context after the open and then read
// again, which shows what a refresh or a merge replaces and what it keeps.
class GeneralInfoTest : public AdapterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &full_));
    ASSERT_EQ(1u, open("kes1", REZ_ACC_READ_ONLY, &older_));
  }
  void TearDown() override {
    EXPECT_EQ(1u, RezCloseAdapter(full_));
    EXPECT_EQ(1u, RezCloseAdapter(older_));
  }
  // Passing 0 for useStored makes the call ask the controller again instead of using the record
  // from the open. The check is an EXPECT because a fatal assertion cannot be used in a function
  // that returns a value.
  REZ_GENERAL_INFO2 info(void* handle, unsigned int useStored = 1) {
    REZ_GENERAL_INFO2 gi;
    EXPECT_EQ(1u, RezGetGeneralInformation2Ex(handle, 0, &gi, useStored));
    return gi;
  }

  void* full_ = nullptr;
  void* older_ = nullptr;
};

TEST_F(GeneralInfoTest, SupplementFieldsAndFeatureBitsOfBothKinds) {
  const REZ_GENERAL_INFO2 f = info(full_);
  const REZ_GENERAL_INFO2 o = info(older_);
  struct Field {
    const char* name;
    size_t offset;
    // Size of the field in bytes; it picks the accessor that reads it.
    int width;
    // Stripe sizes are written as blocks times 512, so 16 blocks give 8192. The revisions hold the
    // build in the upper 32 bits and the version in the lower: 30210 and 0x09030000 stand for
    // version 9.3, build 30210.
    uint64_t full, older;
  } fields[] = {
      {"supplement version", 2184, 4, 15, 0},
      {"adapter type", GI_ADAPTER_TYPE, 4, 21, 5},
      {"processor clock", GI_PROCESSOR_CLOCK, 4, 1200, 400},
      {"supported options", GI_SUPPORTED_OPTIONS, 4, 0xDE801, 1u << 18},
      {"feature bits", GI_SUPPORTED_OPTIONS2, 4, 0x2200391, 0},
      {"second supported options", GI_SUPPORTED_OPTIONS3, 4, (1u << 25) | (1u << 3) | (1u << 4), 0},
      {"third supported options", GI_SUPPLEMENT_OPTIONS3_THIRD_WORD, 4, 1u << 5, 0},
      {"enabled options", GI_ENABLED_FEATURES, 4, 0x60000, 0x60000},
      {"third option word", GI_ENABLED_FEATURES2, 4, 124, 0},
      {"morph mask", GI_MORPH_MASK, 4, 0x7FFFF, 0xF0F9B},
      {"snapshots", GI_MAX_SNAPSHOTS, 1, 4, 0},
      {"ports", GI_MAX_PORTS, 4, 16, 0},
      {"supplement PCI slot", GI_SUPPLEMENT_PCI_SLOT, 2, 7, 0xFFFF},
      {"SAS ports", GI_SAS_PORTS, 4, 8, 0},
      {"world-wide name", GI_WORLD_WIDE_NAME, 8, 0x12345678050000D1ULL, 0},
      {"performance modes", GI_PERFORMANCE_MODES, 4, 7, 0},
      {"host bus type", GI_HOST_BUS_TYPE, 1, 3, 0},
      {"host bus width", GI_HOST_BUS_WIDTH, 1, 0x10, 0},
      {"host bus speed", GI_HOST_BUS_SPEED, 2, 8, 0},
      {"SSD cache drives", GI_MAX_SSD_CACHE_DRIVES, 1, 8, 0},
      {"parallel tasks", GI_MAX_PARALLEL_TASKS, 1, 4, 0},
      {"SSD cache capacity", GI_MAX_SSD_CACHE_CAPACITY, 8, 0x40000000, 0},
      {"CPLD loaded", GI_CPLD_LOADED, 1, 0x40, 0},
      {"CPLD read", GI_CPLD_READ, 4, 1, 0},
      {"SEEPROM loaded", GI_SEEPROM_LOADED, 1, 5, 0},
      {"SEEPROM in flash (not valid)", GI_SEEPROM_FLASH, 1, 255, 0},
      {"controller modes", GI_CONTROLLER_MODES, 2, 0x1F, 0},
      {"supplement word 176", GI_SUPPLEMENT_WORD_176, 4, 0xC0FFEE, 0},
      {"extended supplement", GI_SUPPLEMENT_EXT, 8, 0x0102030405060708ULL, 0},
      {"temperature", GI_HEAT_TEMPERATURE, 2, 41, 0},
      {"high threshold", GI_HEAT_HIGH, 2, 60, 0},
      {"FIB 916 byte 5", GI_FIB916_BYTE5, 1, 7, 0},
      {"FIB 916 bits 0-2", GI_FIB916_BITS, 4, 3, 0},
      {"FIB 916 bit 3", GI_FIB916_BIT3, 4, 1, 0},
      {"FIB 916 bit 5", GI_FIB916_BIT5, 4, 1, 0},
      {"PCI bus", GI_PCI_BUS, 2, 4, 3},
      {"PCI slot", GI_PCI_SLOT, 2, 7, 14},
      {"OEM kind", GI_OEM_KIND, 4, 2, 1},
      {"EEPROM OEM id", GI_OEM_ID, 4, 7, 1},
      {"firmware revision", GI_FIRMWARE_REVISION, 8, (30210ULL << 32) | 0x09030000, (12001ULL << 32) | 0x05020000},
      {"miniport driver", GI_MINIPORT_DRIVER_VERSION, 8, (20534ULL << 32) | 0x07040400,
       (20534ULL << 32) | 0x07040400},
      {"volume members", GI_VOLUME_MEMBER_LIMIT, 4, 32, 1},
      {"RAID 0 members", GI_RAID0_MEMBER_LIMIT, 4, 64, 16},
      {"RAID 5 members", GI_RAID5_MEMBER_LIMIT, 4, 32, 16},
      {"minimum stripe", GI_MIN_STRIPE, 4, 16 * 512, 16 * 512},
      {"maximum stripe", GI_MAX_STRIPE, 4, 2048 * 512, 256 * 512},
      {"spare limit", GI_SPARE_LIMIT, 4, 8, 4},
      {"volume size word", GI_VOLUME_SIZE_WORD, 4, 2048 * 512, 1024 * 512},
      {"container limit", GI_CONTAINER_NUMBER_LIMIT, 4, 128, 24},
      {"simple-volume limit", GI_EXTENDED_CONTAINER_LIMIT, 4, 200, 24},
      {"container block word", GI_CONTAINER_COUNT_BLOCK + 10, 2, 32, 0},
      {"misc status flag", GI_MISC_STATUS_FLAG, 4, 1, 0},
      {"devices per bus", GI_DEVICES_PER_BUS, 4, 127, 15},
  };
  // Widens every field to 64 bits so that one comparison serves all widths; a width of 8 takes the
  // default branch.
  auto read = [](const REZ_GENERAL_INFO2& gi, const Field& field) -> uint64_t {
    switch (field.width) {
      case 1:
        return gi.u8(field.offset);
      case 2:
        return gi.u16(field.offset);
      case 4:
        return gi.u32(field.offset);
      default:
        return gi.u64(field.offset);
    }
  };
  for (const Field& field : fields) {
    EXPECT_EQ(field.full, read(f, field)) << "full: " << field.name;
    EXPECT_EQ(field.older, read(o, field)) << "older: " << field.name;
  }
}

TEST_F(GeneralInfoTest, UnknownHandleGivesTheDefaultRecord) {
  REZ_GENERAL_INFO2 gi;
  // A non-zero fill, so that any byte the call fails to clear shows up in the count of non-zero
  // bytes below.
  memset(gi.data(), 0x5A, GI_SIZE);
  RezGetGeneralInformation2(reinterpret_cast<void*>(12345), &gi, 0);
  // The version 0x07040400 as it lies in memory, lowest byte first.
  const unsigned char revision[] = {0x00, 0x04, 0x04, 0x07};
  EXPECT_EQ(0, memcmp(revision, gi.data() + 2120, 4));
  EXPECT_EQ(20534u, gi.u32(2124));
  EXPECT_EQ(5u, gi.u32(2296));
  EXPECT_EQ(1u, gi.u32(2316));
  EXPECT_EQ(std::wstring(L"No Information"), gi.adapterTypeText());
  size_t nonZero = 0;
  for (size_t i = 0; i < GI_SIZE; ++i) nonZero += gi.data()[i] != 0 ? 1 : 0;
  // The version has three non-zero bytes, the build 20534 is 0x5036 and has two, the OS and the
  // OEM kind have one each, and the 14 characters of the text have one each: 21 in all.
  EXPECT_EQ(3u + 2u + 1u + 1u + 14u, nonZero);  // revision, build, OS, OEM kind, text
  REZ_GENERAL_INFO2 out;
  EXPECT_EQ(9u, RezGetGeneralInformation2Ex(reinterpret_cast<void*>(12345), 0, &out, 0));
  // The handle is good here; it is the 1 in the second argument that is refused.
  EXPECT_EQ(3u, RezGetGeneralInformation2Ex(full_, 1, &out, 0));
  EXPECT_EQ(5u, RezGetOSType());
}

TEST_F(GeneralInfoTest, ARefreshWhoseSerialAndEnvironmentRequestsFailClearsTheirBits) {
  // The faults are added after SetUp has opened the controllers, so the stored record holds good
  // values that the refresh has to take back.
  for (uint16_t command : {uint16_t{906}, uint16_t{803}}) {
    SimFault fault;
    fault.kind = SimFault::Kind::Errno;
    fault.request = REZCTL_SENDFIB;
    fault.fibCommand = command;
    fault.value = EIO;
    sim_.addFault(fault);
  }
  // The refresh still returns 1: the two failed requests cost only the fields they feed.
  const REZ_GENERAL_INFO2 gi = info(full_, 0);
  // Bits 25 and 19 are set after a normal open, as the field table above shows, so finding them
  // clear is the work of this refresh.
  EXPECT_EQ(0u, gi.supportedOptions2() & (1u << 25));
  EXPECT_EQ(0u, gi.u32(GI_SERIAL_NUMBER3));
  EXPECT_EQ(0u, gi.supportedOptions() & (1u << 19));
  // The first serial word does not depend on the failed requests and stays.
  EXPECT_EQ(0x4B563938u, gi.serialNumber(0));

  // A refresh that leaves no serial number takes it from the adapter
  // information.
  context(older_)->generalInfo.setSerialNumber(0, 0);
  const REZ_GENERAL_INFO2 o = info(older_, 0);
  EXPECT_EQ(0x00A1B2C3u, o.serialNumber(0));
  EXPECT_EQ(0x42u, o.serialNumber(1));
}

TEST_F(GeneralInfoTest, RaidFeaturesContainerAndRaid6Options) {
  RezRefreshSupportedRAIDFeatures(full_);
  // The refresh also asks bit 8 of the third option word for RAID volumes.
  EXPECT_EQ(0xFFBu, context(full_)->generalInfo.containerKindMask());
  EXPECT_EQ(64u, context(full_)->generalInfo.maxContainerLimit());
  RezRefreshSupportedRAIDFeatures(older_);
  // Bit 2 was not set for this controller at the open, so its mask comes through the refresh
  // unchanged.
  EXPECT_EQ(0x099u, context(older_)->generalInfo.containerKindMask());

  // The 76 words form 19 groups of four, with word w of group g at index 4 * g + w. The array
  // starts as zeros, which is how the unwritten words 28 to 47 can be told.
  unsigned int options[76] = {};
  EXPECT_EQ(1u, RezGetContainerOptions(full_, options));
  EXPECT_EQ(2u, options[0]);        // group 0: volumes
  EXPECT_EQ(64u, options[4 * 2 + 1]);  // group 2: RAID 0
  EXPECT_EQ(4u, options[4 * 4]);    // group 4: RAID 6
  EXPECT_EQ(0u, options[28]);       // words 28-47 are not written
  unsigned int olderOptions[76] = {};
  EXPECT_EQ(1u, RezGetContainerOptions(older_, olderOptions));
  EXPECT_EQ(0xFFFFFFFFu, olderOptions[48]);  // group 12: record 4, absent
  EXPECT_EQ(0u, olderOptions[16]);           // no RAID 6 request

  unsigned char raid6[340];
  // The fill marks the bytes the call does not write.
  memset(raid6, 0xEE, sizeof raid6);
  EXPECT_EQ(7u, RezGetRaid6Options(full_, nullptr));
  EXPECT_EQ(1u, RezGetRaid6Options(full_, raid6));
  // The count 3 governs two tables of 4-byte entries, at 84 and at 212. The third entry of the
  // second table is at 212 + 8, and the first unused one of the first table at 84 + 12.
  EXPECT_EQ(3u, recordU32(raid6, 12));
  EXPECT_EQ(0x00020104u, recordU32(raid6, 84));
  EXPECT_EQ(0x00030206u, recordU32(raid6, 212 + 8));
  EXPECT_EQ(0xEEEEEEEEu, recordU32(raid6, 84 + 12));  // only n entries are copied
}

TEST_F(GeneralInfoTest, PausedStateOfTheRelatedControllers) {
  // Starting from 7 proves that the call wrote the 0.
  int paused = 7;
  EXPECT_EQ(1u, RezIsAdapterPaused(full_, &paused));
  EXPECT_EQ(0, paused);
  // The state changes after the open, so the next answer has to come from the controller and not
  // from the stored record.
  sim_.locked([&] { sim_.controller(0).spec().firmware.paused = true; });
  unsigned int any = 7;
  EXPECT_EQ(1u, RezIsAdapterPausedEx(full_, &any));
  EXPECT_EQ(1u, any);
  // The pause of one controller must not show through a handle of the other.
  EXPECT_EQ(1u, RezIsAdapterPausedEx(older_, &any));
  EXPECT_EQ(0u, any);
  sim_.locked([&] { sim_.controller(0).spec().firmware.paused = false; });
  unsigned int oem = 0;
  EXPECT_EQ(1u, RezGetAdapterOemId(full_, &oem));
  EXPECT_EQ(7u, oem);
}

TEST_F(GeneralInfoTest, DynamicPropertiesMergeUnderTheirValidBits) {
  REZAPI_CONTEXT* ctx = context(full_);
  unsigned char* dyn = ctx->dynamicProperties;
  // The valid bits start at byte 4, eight to a byte. Property 46 is byte 4 + 5 = 9, bit 6;
  // property 40 is byte 9, bit 0; property 25 is byte 7, bit 1.
  dyn[4 + 46 / 8] |= 1u << (46 % 8);
  dyn[4 + 40 / 8] |= 1u << (40 % 8);
  dyn[4 + 25 / 8] |= 1u << (25 % 8);
  setRecordU32(dyn, 0xC0, 0x87654321u);
  dyn[0xB8] = 10;
  dyn[0x79] = 6;
  const REZ_GENERAL_INFO2 gi = info(full_);
  // The word 0x87654321 is spread over eight bytes, one hexadecimal digit each, lowest first.
  const unsigned char nibbles[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0, memcmp(nibbles, gi.data() + 2784, 8));
  EXPECT_EQ(6u, gi.u8(2744));
  EXPECT_EQ(1u, gi.controllerKind());
  // With 10 in this byte the 6 at 0x79 was taken as it is; with 11 it is doubled to 12.
  dyn[0xB8] = 11;
  EXPECT_EQ(12u, info(full_).u8(2744));
  memset(dyn, 0, REZAPI_CONTEXT::kDynamicPropertiesSize);
  EXPECT_EQ(12u, info(full_).u8(2744));  // nothing valid: the field keeps its value
}

}  // namespace
}  // namespace adaptertest

namespace adaptertest {
namespace {

using RaidKindsTest = AdapterTest;

TEST_F(RaidKindsTest, ParameterBlocksDecideTheRaidKindsAtOpenAndRefresh) {
  const std::vector<int32_t> base = sim_.controller(0).spec().firmware.containerParams;
  const std::vector<int32_t> absent = {-1, -1, 0, 0, 0, 0, 0, 0, 99};
  // Replaces one record of nine words in a copy of the base, so record 5 starts at word 45. The
  // copy does not grow the vector, so the base must already hold that record.
  auto with = [&](int record, const std::vector<int32_t>& words) {
    std::vector<int32_t> p = base;
    std::copy(words.begin(), words.end(), p.begin() + 9 * record);
    return p;
  };
  // Each missing record takes its own bits from 0xFFF: RAID 0 takes 0x008, RAID 1 takes 0x030,
  // RAID 5 takes 0x180 and the spanned record 0x920. In every row the refresh then clears 0x004 as
  // well.
  const struct {
    const char* name;
    std::vector<int32_t> params;
    uint32_t atOpen, atRefresh, minStripe, raid5Members;
  } cases[] = {
      {"all present", base, 0xFFF, 0xFFB, 16 * 512, 32},
      {"no RAID 0 record", with(1, absent), 0xFF7, 0xFF3, 16 * 512, 32},
      {"spanned record incomplete", with(5, {-1, 5, 0, 0, 0, 0, 0, 0, 16}), 0x6DF, 0x6DB, 16 * 512, 32},
      {"no RAID 1 record", with(2, absent), 0xFCF, 0xFCB, 16 * 512, 32},
      {"no RAID 5 record", with(3, absent), 0xE7F, 0xE7B, 16 * 512, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The parameters must be in place before the open, which derives the mask and the limits from
    // them.
    sim_.locked([&] { sim_.controller(0).spec().firmware.containerParams = c.params; });
    void* handle = nullptr;
    ASSERT_EQ(1u, open("kes0", REZ_ACC_LL_READ_ONLY, &handle));
    // A reference to the record in the context, not a copy, so the check after the refresh sees
    // the new mask. It must not be used once the handle is closed.
    REZ_GENERAL_INFO2& gi = context(handle)->generalInfo;
    EXPECT_EQ(c.atOpen, gi.containerKindMask());
    EXPECT_EQ(c.minStripe, gi.u32(GI_MIN_STRIPE));
    EXPECT_EQ(c.raid5Members, gi.u32(GI_RAID5_MEMBER_LIMIT));
    RezRefreshSupportedRAIDFeatures(handle);
    EXPECT_EQ(c.atRefresh, gi.containerKindMask());
    EXPECT_EQ(1u, RezCloseAdapter(handle));
  }
  // More members per array than this API can handle.
  sim_.locked([&] { sim_.controller(0).spec().firmware.containerParams = with(1, {2, 129, 16, 1024, 128, 0, 0, 0, 16}); });
  void* handle = nullptr;
  // The open is refused, so there is no handle to close.
  EXPECT_EQ(88u, open("kes0", REZ_ACC_LL_READ_ONLY, &handle));
}

TEST(SimProfiles, ScenarioFilesNameTheProfiles) {
  SimScenario scenario;
  std::string error;
  // A host line applies to the profile line before it, so the 7 belongs to the second controller.
  ASSERT_TRUE(SimScenario::parse("profile full\nprofile older\nhost 7\n", scenario, error)) << error;
  ASSERT_EQ(2u, scenario.controllers.size());
  EXPECT_TRUE(scenario.controllers[0].identity.supplement);
  EXPECT_FALSE(scenario.controllers[1].identity.supplement);
  EXPECT_EQ(7, scenario.controllers[1].hostNumber);
  // An unknown profile name fails the parse instead of being skipped.
  EXPECT_FALSE(SimScenario::parse("profile newest\n", scenario, error));
}

}  // namespace
}  // namespace adaptertest
