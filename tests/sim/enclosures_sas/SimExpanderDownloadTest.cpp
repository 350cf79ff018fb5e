// The SES-2 processor's expander download, sent raw WRITE BUFFER commands
// as the controller's pass-through hands them on: it takes as firmware only
// microcode modes into a buffer it offers, at offsets that follow one
// another; refuses anything else with ILLEGAL REQUEST (invalid field in the
// CDB, or in the parameter list for an image of the wrong length) and keeps
// no image of it; and tells a target flash image that arrived whole from one
// that arrived damaged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimEnclosures.h"
#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"

namespace transporttest {
namespace {

using namespace STORLIB_NS::rezsim;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kExpectedBufferId = 5;

// A target flash image of `size` bytes (a header's 6,292 and more) that
// tells its length and whose checksum word is the 16-bit sum of its bytes.
Bytes flashImage(uint32_t size) {
  Bytes image(size);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  enclosuretest::putText(image, 0, std::string("Quintar Target Flash Image") + '\0');
  enclosuretest::putWord(image, 84, size);
  enclosuretest::seal(image);
  return image;
}

// An enclosure whose Download Microcode Status page reports one
// subenclosure that expects buffer 5.
SimEnclosure processorEnclosure(bool withStatusPage = true) {
  SimEnclosure enclosure;
  if (withStatusPage) {
    Bytes page(24, 0);
    page[0] = 0x0E;
    page[3] = 20;
    page[8 + 11] = kExpectedBufferId;
    enclosure.pages[0x0E] = page;
  }
  return enclosure;
}

// The additional sense code of each command as the processor answered it
// (0: good), sending the image in pieces of `piece` bytes from offset 0 and
// stopping at the first refusal, as a flash routine does.
std::vector<uint8_t> send(SimEnclosure& enclosure, uint8_t mode, uint8_t buffer, const Bytes& image, size_t piece) {
  std::vector<uint8_t> answers;
  for (size_t offset = 0; offset < image.size(); offset += piece) {
    const size_t length = std::min(piece, image.size() - offset);
    const std::vector<uint8_t> cdb = {0x3B,
                                      mode,
                                      buffer,
                                      static_cast<uint8_t>(offset >> 16),
                                      static_cast<uint8_t>(offset >> 8),
                                      static_cast<uint8_t>(offset),
                                      static_cast<uint8_t>(length >> 16),
                                      static_cast<uint8_t>(length >> 8),
                                      static_cast<uint8_t>(length),
                                      0};
    unsigned char reply[52] = {};
    EXPECT_TRUE(simEnclosureTakesDownload(enclosure, cdb, image.data() + offset, static_cast<uint32_t>(length), reply));
    const bool refused = STORLIB_NS::recordU32(reply, 8) == 2;  // CHECK CONDITION
    answers.push_back(refused ? reply[20 + 12] : 0);
    if (refused) {
      EXPECT_EQ(reply[20 + 2], 5);  // ILLEGAL REQUEST
      break;
    }
  }
  return answers;
}

enum class Kept { Whole, Damaged, Cut, Unchecked, Nothing };

Kept keptOf(const SimExpanderImage& image) {
  if (image.bytes.empty()) return Kept::Nothing;
  if (image.whole()) return Kept::Whole;
  if (image.damaged()) return Kept::Damaged;
  if (image.cut()) return Kept::Cut;
  return Kept::Unchecked;
}

TEST(SimExpanderDownload, OnlyMicrocodeIntoAnOfferedBufferIsTakenAsFirmware) {
  const Bytes image = flashImage(8192);
  Bytes flipped = image;
  flipped[7000] ^= 0x10;
  const Bytes raw(8192, 0x42);
  constexpr uint8_t kCdb = 0x24, kParameters = 0x26;
  const struct {
    const char* what;
    uint8_t mode;
    uint8_t buffer;
    Bytes bytes;
    size_t piece;
    bool statusPage;
    std::vector<uint8_t> answers;
    Kept kept;
    size_t keptBytes;
  } cases[] = {
      // The flash routine's forms: every mode of microcode, the buffers offered.
      {"mode 7 to the manufacturing buffer", 7, 1, image, 2048, true, {0, 0, 0, 0}, Kept::Whole, 8192},
      {"mode 7 to the expected buffer", 7, kExpectedBufferId, image, 2048, true, {0, 0, 0, 0}, Kept::Whole, 8192},
      {"mode 6 in pieces", 6, 1, image, 2000, true, {0, 0, 0, 0, 0}, Kept::Whole, 8192},
      {"mode 0x0E in pieces", 0x0E, 1, image, 8000, true, {0, 0}, Kept::Whole, 8192},
      {"mode 5 in one command", 5, 1, image, 8192, true, {0}, Kept::Whole, 8192},
      {"mode 4 in one command", 4, kExpectedBufferId, image, 16384, true, {0}, Kept::Whole, 8192},
      // Writes that are no firmware download.
      {"a mode 2 data write", 2, 1, image, 2048, true, {kCdb}, Kept::Nothing, 0},
      {"mode 0 (header and data)", 0, 1, image, 2048, true, {kCdb}, Kept::Nothing, 0},
      {"a buffer never offered", 7, 0x7E, image, 2048, true, {kCdb}, Kept::Nothing, 0},
      {"the expected buffer without a status page", 7, kExpectedBufferId, image, 2048, false, {kCdb}, Kept::Nothing, 0},
      {"buffer 0", 5, 0, image, 8192, true, {kCdb}, Kept::Nothing, 0},
      // Mode 5 takes the whole image in one command: pieces of it are not one.
      {"mode 5 in pieces of a flash image", 5, 1, image, 2048, true, {kParameters}, Kept::Nothing, 0},
      {"mode 5 in pieces of bytes that tell no length", 5, 1, raw, 2048, true, {0, kCdb}, Kept::Unchecked, 2048},
      // All the bytes arrived, one of them changed.
      {"a byte flipped, in pieces", 7, 1, flipped, 2048, true, {0, 0, 0, 0}, Kept::Damaged, 8192},
      {"a byte flipped, in one command", 5, 1, flipped, 8192, true, {0}, Kept::Damaged, 8192},
      {"a cut image", 7, 1, Bytes(image.begin(), image.begin() + 5000), 2048, true, {0, 0, 0}, Kept::Cut, 5000},
      {"bytes that tell nothing", 7, 1, raw, 2048, true, {0, 0, 0, 0}, Kept::Unchecked, 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimEnclosure enclosure = processorEnclosure(c.statusPage);
    EXPECT_EQ(send(enclosure, c.mode, c.buffer, c.bytes, c.piece), c.answers);
    EXPECT_EQ(enclosure.downloads.size(), c.answers.size());
    EXPECT_EQ(enclosure.downloads.at(0).mode, c.mode);
    EXPECT_EQ(keptOf(enclosure.image), c.kept);
    EXPECT_EQ(enclosure.image.bytes.size(), c.keptBytes);
  }
}

// Pieces follow the first in its buffer and mode; a piece that changes
// either, or skips ahead, is refused and the image stays as it was.
TEST(SimExpanderDownload, PiecesFollowTheFirstInItsBufferAndMode) {
  const Bytes image = flashImage(8192);
  const Bytes second(image.begin() + 4096, image.end());
  struct Case {
    const char* what;
    uint8_t mode;
    uint8_t buffer;
    uint32_t offset;
    uint8_t answer;
  };
  for (const Case& c : {Case{"the same buffer and mode", 7, 1, 4096, 0}, Case{"another mode", 6, 1, 4096, 0x24},
                        Case{"another offered buffer", 7, kExpectedBufferId, 4096, 0x24},
                        Case{"an offset ahead", 7, 1, 6000, 0x24}}) {
    SCOPED_TRACE(c.what);
    SimEnclosure enclosure = processorEnclosure();
    ASSERT_EQ(send(enclosure, 7, 1, Bytes(image.begin(), image.begin() + 4096), 4096), std::vector<uint8_t>{0});
    const std::vector<uint8_t> cdb = {0x3B, c.mode, c.buffer, 0, static_cast<uint8_t>(c.offset >> 8),
                                      static_cast<uint8_t>(c.offset), 0, 0x10, 0, 0};
    unsigned char reply[52] = {};
    ASSERT_TRUE(simEnclosureTakesDownload(enclosure, cdb, second.data(), 4096, reply));
    EXPECT_EQ(STORLIB_NS::recordU32(reply, 8) == 2 ? reply[20 + 12] : 0, c.answer);
    EXPECT_EQ(enclosure.image.whole(), c.answer == 0);
    EXPECT_EQ(enclosure.image.bytes.size(), c.answer == 0 ? 8192u : 4096u);
  }
}

}  // namespace
}  // namespace transporttest
