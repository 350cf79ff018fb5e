// Expander images through the flashExpanderImage wrapper onto the rich
// simulated controller's SES-2 enclosure, read back from the enclosure: an
// image in the target flash-image form arrives whole, or cut when its file
// is shorter than its header says; a damaged image (a byte of it changed), a
// cut image sent in one command, a piece past the length the image tells and
// a data write are refused; an image that does not tell its length arrives
// neither whole nor cut.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/access/wrappers/DriveWrappers.h"
#include "RaidLib/Util/SystemPaths.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"
#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;
using L = rezsim::SimRichLayout;

// Records the call and carries it out on the simulated controller.
class FlashingLibrary : public RecordingLibrary {
 public:
  Ret upgradeSES2EnclosureFirmware(const Addr& a, const char* path, EnumSES2EnclosureUpgradeType type,
                                   unsigned long packetSize, unsigned char mode) override {
    RecordingLibrary::upgradeSES2EnclosureFirmware(a, path, type, packetSize, mode);
    return QelLib::upgradeSES2EnclosureFirmware(a, path, type, packetSize, mode);
  }
};

constexpr size_t kHeader = 6292;
constexpr unsigned long kPacket = 1024;
constexpr unsigned long kWithOffsets = 7, kWholeInOneCommand = 5, kDataWrite = 2;
const EnumSES2EnclosureUpgradeType kManufacturingImage = EnumSES2EnclosureUpgradeType(2);

// A target flash image of `told` bytes whose header says so, with its
// checksum word.
std::vector<uint8_t> flashImage(uint32_t told) {
  std::vector<uint8_t> image(told);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  enclosuretest::putText(image, 0, std::string("Quintar Target Flash Image") + '\0');
  enclosuretest::putWord(image, 84, told);
  enclosuretest::seal(image);
  return image;
}

class ExpanderImageTest : public RecordingGatewayTestOf<FlashingLibrary> {
 protected:
  rezsim::SimEnclosure& enclosure() {
    return controllers_.simulator().controller(0).spec().firmware.enclosures.list.at(0);
  }
  // Sends the image in a file of its own under the library's root; the
  // wrapper's answer.
  unsigned int flash(const std::vector<uint8_t>& bytes, unsigned long packetSize, unsigned long mode) {
    const std::string path = controllers_.libraryPath(kImage);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return ~0u;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    enclosure().downloads.clear();
    enclosure().images.clear();
    Ret ret;
    return flashExpanderImage(_pdiskIdf{0, static_cast<int>(L::kSesBus), static_cast<int>(L::kSesTarget)}, kImage,
                              kManufacturingImage, packetSize, mode, ret);
  }
  static constexpr const char* kImage = "/tmp/expander.bin";
};

TEST_F(ExpanderImageTest, TheEnclosureTellsAWholeImageFromACutOne) {
  const std::vector<uint8_t> whole = flashImage(kHeader + 3000);
  ASSERT_EQ(flash(whole, kPacket, kWithOffsets), 0u);
  EXPECT_TRUE(enclosure().imageIn(1).whole());
  EXPECT_EQ(enclosure().imageIn(1).bytes, whole);
  EXPECT_EQ(enclosure().imageIn(1).mode, kWithOffsets);
  EXPECT_EQ(enclosure().imageIn(1).bufferId, 1);
  ASSERT_EQ(enclosure().downloads.size(), 10u);
  EXPECT_EQ(enclosure().downloads.back().offset, 9 * kPacket);
  EXPECT_EQ(enclosure().downloads.back().length, whole.size() - 9 * kPacket);

  // The file ends 1,000 bytes early: every piece is taken, the image is cut.
  const std::vector<uint8_t> cut(whole.begin(), whole.end() - 1000);
  ASSERT_EQ(flash(cut, kPacket, kWithOffsets), 0u);
  EXPECT_TRUE(enclosure().imageIn(1).cut());
  EXPECT_FALSE(enclosure().imageIn(1).whole());
  EXPECT_EQ(enclosure().imageIn(1).bytes, cut);

  // In one command the cut image is refused, the whole one taken.
  EXPECT_NE(flash(cut, 64 * kPacket, kWholeInOneCommand), 0u);
  EXPECT_TRUE(enclosure().imageIn(1).bytes.empty());
  EXPECT_EQ(enclosure().downloads.size(), 1u);
  ASSERT_EQ(flash(whole, 64 * kPacket, kWholeInOneCommand), 0u);
  EXPECT_TRUE(enclosure().imageIn(1).whole());

  // A file longer than its image: the piece that runs past it is refused.
  std::vector<uint8_t> longer = whole;
  longer.resize(whole.size() + 100, 0xEE);
  EXPECT_NE(flash(longer, kPacket, kWithOffsets), 0u);
  EXPECT_EQ(enclosure().imageIn(1).bytes, std::vector<uint8_t>(whole.begin(), whole.begin() + 9 * kPacket));

  // A byte of the body changed: the piece that completes the image is
  // refused, the image damaged.
  std::vector<uint8_t> flipped = whole;
  flipped[kHeader + 100] ^= 0x01;
  EXPECT_NE(flash(flipped, kPacket, kWithOffsets), 0u);
  EXPECT_EQ(enclosure().downloads.size(), 10u);
  EXPECT_TRUE(enclosure().imageIn(1).damaged());
  EXPECT_FALSE(enclosure().imageIn(1).whole());

  // A data write (mode 2) is no download: refused at its first piece, no image.
  EXPECT_NE(flash(whole, kPacket, kDataWrite), 0u);
  EXPECT_EQ(enclosure().downloads.size(), 1u);
  EXPECT_TRUE(enclosure().imageIn(1).bytes.empty());

  // Bytes that do not tell their length: taken, neither whole nor cut.
  const std::vector<uint8_t> raw(700, 0x42);
  ASSERT_EQ(flash(raw, kPacket, kWithOffsets), 0u);
  EXPECT_EQ(enclosure().imageIn(1).bytes, raw);
  EXPECT_FALSE(enclosure().imageIn(1).whole());
  EXPECT_FALSE(enclosure().imageIn(1).cut());
}

// A processor whose Download Microcode Status page gives the largest image
// it takes: a damaged image, one past that size and one whose download the
// processor's reset cut off each fail through the wrapper and through the
// provider's method, and the status page shows why; a whole image passes.
class ExpanderImageFailureTest : public ExpanderImageTest {
 protected:
  static constexpr uint32_t kLargest = kHeader + 6000;
  ExpanderImageFailureTest() {
    std::vector<uint8_t> page(24, 0);
    page[0] = 0x0E;
    page[3] = 20;
    for (size_t i = 0; i < 4; ++i) page[8 + 4 + i] = static_cast<uint8_t>(kLargest >> (24 - 8 * i));
    page[8 + 11] = 2;  // the expander's own buffer; the manufacturing image's 1 shows here too
    enclosure().pages[0x0E] = page;
    mkdir(CIM_NS::systemPath("/tmp").c_str(), 0755);
  }
  uint8_t downloadStatus() { return enclosure().pages.at(0x0E).at(8 + 2); }
  void startOver(std::optional<size_t> resetBefore) {
    enclosure().downloads.clear();
    enclosure().images.clear();
    enclosure().pages.at(0x0E).at(8 + 2) = 0;
    enclosure().resetBeforeDownload = resetBefore;
  }
  // The image staged as a client stages it, and flashed through the
  // provider's method; its answer.
  uint32_t flashThroughTheMethod(const std::vector<uint8_t>& bytes) {
    CIMMethodParam out;
    EXPECT_EQ(gateway().execute(CIMObjectPath(), "createSequencedFiles",
                                argumentsOf({textsIn("fwFileNames", {"expander.ufi"})}), out),
              0u);
    const std::string path = outText(out, "fileNames");
    std::ofstream(CIM_NS::systemPath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The library has a root of its own, where the staged file shows at the
    // same fixed path.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
      mkdir(controllers_.libraryPath(path.substr(0, at)).c_str(), 0700);
    unlink(controllers_.libraryPath(path).c_str());
    EXPECT_EQ(symlink(CIM_NS::systemPath(path).c_str(), controllers_.libraryPath(path).c_str()), 0);
    const std::string id = "0_" + std::to_string(L::kSesBus) + "_" + std::to_string(L::kSesTarget);
    return gateway().execute(CIMObjectPath(), "flashExpanderImage",
                             argumentsOf({textIn("expanderIdentifiers", id), textIn("flashExpanderImage", path),
                                          uint32In("packetSize", kPacket), uint16In("TYPE", 2),
                                          uint16In("mode", kWithOffsets)}),
                             out);
  }
};

TEST_F(ExpanderImageFailureTest, TheProcessorsRefusalReachesTheWrapperAndTheMethod) {
  const std::vector<uint8_t> whole = flashImage(kHeader + 3000);
  std::vector<uint8_t> damaged = whole;
  damaged[kHeader + 100] ^= 0x01;
  constexpr uint8_t kComplete = 0x10, kNoDownload = 0x00, kFieldError = 0x80, kImageError = 0x81;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::optional<size_t> resetBefore;
    uint8_t status;
    size_t commands;  // WRITE BUFFERs sent before the transfer ended
  } cases[] = {
      {"damaged", damaged, std::nullopt, kImageError, 10},
      {"past the largest image", flashImage(kLargest + 1), std::nullopt, kFieldError, 1},
      {"cut off by a reset", whole, 4, kNoDownload, 5},
      {"whole", whole, std::nullopt, kComplete, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool fails = c.status != kComplete;
    startOver(c.resetBefore);
    Ret ret;
    const std::string path = controllers_.libraryPath(kImage);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    const unsigned int byWrapper =
        flashExpanderImage(_pdiskIdf{0, static_cast<int>(L::kSesBus), static_cast<int>(L::kSesTarget)}, kImage,
                           kManufacturingImage, kPacket, kWithOffsets, ret);
    EXPECT_EQ(byWrapper, fails ? static_cast<unsigned int>(REZIF_FW_FAILURE) : 0u);
    if (fails) {
      EXPECT_EQ(ret.getReturn(), -5);
      EXPECT_EQ(ret.getAPIReturn(), 699u);  // the manufacturing image's transfer failed
    }
    EXPECT_EQ(downloadStatus(), c.status);
    EXPECT_EQ(enclosure().downloads.size(), c.commands);

    startOver(c.resetBefore);
    EXPECT_EQ(flashThroughTheMethod(c.bytes), byWrapper);
    EXPECT_EQ(downloadStatus(), c.status);
    EXPECT_EQ(enclosure().downloads.size(), c.commands);
  }
  EXPECT_TRUE(log.has(LogCapture::debug("flashExpanderImage failed")));
}

}  // namespace
}  // namespace accesstest
