// Image sets read for a controller and written into (or compared with) the
// simulated controller's flash.

#include <gtest/gtest.h>

#include "tests/rezapi/exports/flash/FlashFixture.h"

namespace flashtest {
namespace {

// Builds UFI sets in memory, loads them into the fixture's buffer and runs RezUpdateFlashImages on
// it, with 1 as the second argument to write and 0 to compare. Results are read back from the
// simulated flash: the bytes of an area, kept under its read-back command, and the list of
// commands received. That list grows from call to call, so a test that counts again after an
// earlier update clears it first. Options and the adapter type are changed in the read-write
// handle's cached general information, after the load.
constexpr uint32_t kReadBack = 0x12078;
constexpr uint32_t kReadBackBoot = 0x120C8;
constexpr uint32_t kSupplementOption = 1u << 16;
constexpr uint32_t kLayoutOption = 1u << 27;

// The sizes are not multiples of the 224-byte chunk, so each image ends in a short one, and the
// seeds differ so that swapped areas would show.
UfiSet firmwareAndBoot() {
  UfiSet set;
  set.images = {{1, pattern(1000, 5)}, {2, pattern(300, 77)}};
  return set;
}

TEST_F(FlashTest, OemIdOfTheImageMustMatchTheController) {
  struct Case {
    const char* what;
    uint8_t imageOem;
    bool controllerAnswers;
    unsigned int expected;
  } cases[] = {
      {"same OEM", 6, true, 1},
      {"other OEM", 2, true, REZ_STS_IMAGE_WRONG_CONTROLLER},
      {"image for any OEM", 255, true, 1},
      {"controller cannot tell", 2, false, 1},
  };
  sim_.controller(0).spec().firmware.eepromOemId = 6;
  for (const Case& c : cases) {
    UfiSet set;
    set.images = {{1, std::vector<uint8_t>(2000, 0)}};
    // The OEM byte lands at 500 + 156 = 656, inside the 2000 bytes. The directory has to be in
    // place before load, which computes the checksums over it.
    addFlashDirectory(set.images[0].data, 64, 500, c.imageOem);
    // OEM 2 against the controller's 6 would be refused if the controller answered; without an
    // answer the image is accepted. This row is the last, so no other row runs after the failure
    // is set up.
    if (!c.controllerAnswers) sim_.failContainerCommand(193, 5, 4);
    EXPECT_EQ(c.expected, load(set)) << c.what;
  }
}

TEST_F(FlashTest, WritingFillsTheFlashOfEachImageKindAndStagesTheRevisions) {
  ASSERT_EQ(1u, loadTwoParts(firmwareAndBoot()));
  ASSERT_NE(0u, info().supportedOptions() & kSupplementOption);
  EXPECT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));

  const UfiSet set = firmwareAndBoot();
  EXPECT_EQ(set.images[0].data, area(kReadBack));
  EXPECT_EQ(set.images[1].data, area(kReadBackBoot));
  EXPECT_EQ(1u, count(0x1205A));
  EXPECT_EQ(1u, count(0x1206D));
  // The first image takes four full chunks (896 bytes) and one of 104, the second one of 224 and
  // one of 76.
  EXPECT_EQ(5u + 2u, count(0x12033));  // 1000 bytes in 224-byte chunks, then 300
  EXPECT_EQ(2u, count(0x12066));
  // A successful write also updates the cached general information of the handle it ran on.
  EXPECT_EQ(flash().imageRevision, info().u64(GI_STAGED_FIRMWARE));
  EXPECT_EQ(flash().bootRevision, info().u64(GI_FLASH_BOOT_FIRMWARE));

  // Comparing the same image afterwards writes nothing and finds it equal.
  flash().commands.clear();
  // The read-only handle is enough here, because comparing needs no write access.
  EXPECT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 0, ro_, false));
  EXPECT_EQ(0u, count(0x1205A) + count(0x1206D) + count(0x12033) + count(0x12066));
}

TEST_F(FlashTest, CompareOnlyReportsAFlashThatDiffers) {
  ASSERT_EQ(1u, load(firmwareAndBoot()));
  ASSERT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  // Changes the last byte of the 300-byte boot image, so the comparison has to reach the very end
  // of the second image to notice it.
  flash().areas[kReadBackBoot][299] ^= 1;
  flash().commands.clear();
  EXPECT_EQ(REZ_STS_FLASH_MISMATCH, RezUpdateFlashImages(buffer_.data(), 0, rw_, false));
  EXPECT_EQ(0u, count(0x12033));
}

TEST_F(FlashTest, ControllerOfAnotherKindIsRefusedOrOnlyCompared) {
  ASSERT_EQ(1u, load(firmwareAndBoot()));
  // The set names 0x0500 as its fourth PCI id. One differing id is enough: a write is refused
  // outright, while a comparison reports a mismatch.
  flash().subDeviceId = 0x0501;
  EXPECT_EQ(REZ_STS_IMAGE_WRONG_CONTROLLER, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  EXPECT_EQ(REZ_STS_FLASH_MISMATCH, RezUpdateFlashImages(buffer_.data(), 0, rw_, false));
  EXPECT_EQ(0u, count(0x12033));
}

// The rows sit on both sides of a limit: type 12 is refused at build 4526 and accepted at 4527.
// Type 5 accepts even build 1.
TEST_F(FlashTest, MinimumBuildOfTheAdapterType) {
  struct Case {
    uint32_t adapterType;
    uint32_t build;
    unsigned int expected;
  } cases[] = {
      {12, 4526, REZ_STS_FIRMWARE_UNSUPPORTED}, {12, 4527, 1}, {8, 3060, REZ_STS_FIRMWARE_UNSUPPORTED},
      {10, 3061, 1}, {13, 2971, REZ_STS_FIRMWARE_UNSUPPORTED}, {14, 2972, 1}, {5, 1, 1},
  };
  for (const Case& c : cases) {
    UfiSet set = firmwareAndBoot();
    set.build = c.build;
    ASSERT_EQ(1u, load(set));
    info().setU32(GI_ADAPTER_TYPE, c.adapterType);
    flash().commands.clear();
    EXPECT_EQ(c.expected, RezUpdateFlashImages(buffer_.data(), 1, rw_, false)) << c.adapterType << "/" << c.build;
    // An accepted update sends this command once for each of the two images; a refused one never
    // gets that far.
    EXPECT_EQ(c.expected == 1 ? 2u : 0u, count(0x12066)) << c.adapterType << "/" << c.build;
  }
}

TEST_F(FlashTest, LayoutMarkedImagesMustCarryTheLayoutVersion) {
  // Compare only: an accepted layout goes on to the comparison with the
  // empty flash, which differs.
  struct Case {
    bool option;
    bool magic;
    uint32_t version;
    unsigned int expected;
  } cases[] = {
      {true, true, 0x00014655u, REZ_STS_FLASH_MISMATCH},
      {true, true, 0x00024655u, REZ_STS_FIRMWARE_UNSUPPORTED},
      {true, true, 0x00014656u, REZ_STS_FIRMWARE_UNSUPPORTED},
      {true, false, 0, REZ_STS_FLASH_MISMATCH},
      {false, true, 0x00024655u, REZ_STS_FLASH_MISMATCH},
  };
  for (const Case& c : cases) {
    UfiSet set;
    // The image extends 0x100 bytes past 0x240000, which leaves room for the four marker words and
    // for the version at 0x50 behind them.
    set.images = {{1, std::vector<uint8_t>(0x240000 + 0x100, 0x11)}};
    const uint32_t words[4] = {0xFF00FF00u, 0xEEE1E111u, 0xDDDD2222u, 0xC5C5C5C5u};
    if (c.magic) {
      for (size_t i = 0; i < 4; ++i) setRecordU32(set.images[0].data.data(), 0x240000 + 4 * i, words[i]);
    }
    setRecordU32(set.images[0].data.data(), 0x240000 + 0x50, c.version);
    ASSERT_EQ(1u, load(set));
    setOption(kLayoutOption, c.option);
    // With the option on and the marker present, a change in either half of 0x00014655 is refused.
    // If the option or the marker is absent, the version does not matter.
    EXPECT_EQ(c.expected, RezUpdateFlashImages(buffer_.data(), 0, rw_, false))
        << c.option << c.magic << std::hex << c.version;
  }
}

TEST_F(FlashTest, ImageTypesChooseTheirCommands) {
  UfiSet set;
  set.images = {{8, pattern(100, 1)}, {3, pattern(50, 2)}};
  ASSERT_EQ(1u, load(set));

  // Type 3 is neither written nor compared without the supplement option.
  setOption(kSupplementOption, false);
  EXPECT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 1, rw_, true));
  // Type 8 goes out with 0x12 in this call, and with 0x1205A in the second one below.
  EXPECT_EQ(1u, count(0x12));
  EXPECT_EQ(0u, count(0x1205A));
  EXPECT_EQ(1u, count(0x12066));
  EXPECT_EQ(set.images[0].data, area(kReadBack));

  flash().commands.clear();
  setOption(kSupplementOption, true);
  EXPECT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  EXPECT_EQ(2u, count(0x1205A));
  // Both types are written to the same area, so after the second update it holds the bytes of type
  // 3, the later image in the set.
  EXPECT_EQ(set.images[1].data, area(kReadBack));
}

TEST_F(FlashTest, FailingFlashExchangesEndTheUpdateWithTheirStatus) {
  ASSERT_EQ(1u, load(firmwareAndBoot()));
  flash().refuseImage = true;
  EXPECT_EQ(REZ_STS_IMAGE_NOT_SUPPORTED_BY_BOARD, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  EXPECT_TRUE(area(kReadBack).empty());

  auto& replies = sim_.controller(0).spec().firmware.deviceReplies;
  replies[82] = {22, 0};  // ST_INVAL
  unsigned short ids[4] = {1, 2, 3, 4};
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetPCIIds(rw_, ids));
  // A failed query leaves the caller's array as it was.
  EXPECT_EQ(1, ids[0]);
  // The update ends with the same status that RezGetPCIIds gave for this reply.
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  replies.clear();
  EXPECT_EQ(1u, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
}

TEST_F(FlashTest, ABufferThatHoldsNoSoundImageIsRefused) {
  ASSERT_EQ(1u, load(firmwareAndBoot()));
  setRecordU32(buffer_.data(), 68, 40);
  EXPECT_EQ(REZ_STS_IMAGE_CORRUPT, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  setRecordU32(buffer_.data(), 68, 2);
  // The count is back at 2, and the field now damaged is the length in the second table entry, at
  // 76 + 20 + 8 = 104. The update checks the buffer itself and does not rely on the earlier load.
  setRecordU32(buffer_.data(), 76 + 20 + 8, 0x7FFFFFFFu);
  EXPECT_EQ(REZ_STS_IMAGE_CORRUPT, RezUpdateFlashImages(buffer_.data(), 1, rw_, false));
  EXPECT_EQ(0u, count(0x12033));
}

TEST_F(FlashTest, PciIdsOfTheController) {
  unsigned short ids[4] = {};
  ASSERT_EQ(1u, RezGetPCIIds(ro_, ids));
  EXPECT_EQ(flash().vendorId, ids[0]);
  EXPECT_EQ(flash().deviceId, ids[1]);
  EXPECT_EQ(flash().subVendorId, ids[2]);
  EXPECT_EQ(flash().subDeviceId, ids[3]);
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezGetPCIIds(ro_, nullptr));
}

}  // namespace
}  // namespace flashtest
