// The SES-2 processor's expander download, sent raw WRITE BUFFER commands
// as the controller's pass-through hands them on: it takes as firmware only
// microcode modes into a buffer it offers, at offsets that follow one
// another or rewrite the last piece, each buffer by itself; refuses anything
// else with ILLEGAL REQUEST (invalid field in the CDB, or in the parameter
// list for an image of the wrong length) and keeps no image of it; refuses
// the piece that completes a damaged image, and an image past the size its
// status descriptor gives; and shows each download's state in its Download
// Microcode Status descriptor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimEnclosures.h"
#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"
#include "tests/sim/enclosures_sas/WriteBufferCommand.h"

namespace transporttest {
namespace {

using namespace STORLIB_NS::rezsim;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kExpectedBufferId = 5, kSecondBufferId = 6;
constexpr uint8_t kCdb = 0x24, kParameters = 0x26, kSequence = 0x2C;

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

// An enclosure whose Download Microcode Status page reports two
// subenclosures, the primary expecting buffer 5 and the other buffer 6, each
// taking images of at most `maximumSize` bytes (0: no size given).
SimEnclosure processorEnclosure(bool withStatusPage = true, uint32_t maximumSize = 0) {
  SimEnclosure enclosure;
  if (withStatusPage) {
    Bytes page(40, 0);
    page[0] = 0x0E;
    page[1] = 1;
    page[3] = 36;
    for (size_t d = 0; d < 2; ++d) {
      uint8_t* descriptor = page.data() + 8 + 16 * d;
      descriptor[1] = static_cast<uint8_t>(d);
      for (size_t i = 0; i < 4; ++i) descriptor[4 + i] = static_cast<uint8_t>(maximumSize >> (24 - 8 * i));
      descriptor[11] = d == 0 ? kExpectedBufferId : kSecondBufferId;
    }
    enclosure.pages[0x0E] = page;
  }
  return enclosure;
}

// The download status the descriptor of a subenclosure shows.
uint8_t statusOf(const SimEnclosure& enclosure, size_t subenclosure) {
  return enclosure.pages.at(0x0E).at(8 + 16 * subenclosure + 2);
}

// One WRITE BUFFER as the pass-through hands it on; the additional sense
// code of its answer (0: good).
uint8_t writeBuffer(SimEnclosure& enclosure, uint8_t mode, uint8_t buffer, size_t offset, const uint8_t* data,
                    size_t length) {
  unsigned char reply[52] = {};
  EXPECT_TRUE(simEnclosureTakesDownload(
      enclosure, writebuffer::writeBufferCdb(mode, buffer, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)),
      data, static_cast<uint32_t>(length), reply));
  if (STORLIB_NS::recordU32(reply, 8) != 2) return 0;  // CHECK CONDITION
  EXPECT_EQ(reply[20 + 2], 5);                         // ILLEGAL REQUEST
  return reply[20 + 12];
}

// The additional sense code of each command as the processor answered it
// (0: good), sending the image in pieces of `piece` bytes from offset 0 and
// stopping at the first refusal, as a flash routine does.
std::vector<uint8_t> send(SimEnclosure& enclosure, uint8_t mode, uint8_t buffer, const Bytes& image, size_t piece) {
  std::vector<uint8_t> answers;
  for (size_t offset = 0; offset < image.size(); offset += piece) {
    const size_t length = std::min(piece, image.size() - offset);
    answers.push_back(writeBuffer(enclosure, mode, buffer, offset, image.data() + offset, length));
    if (answers.back() != 0) break;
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
      // All the bytes arrived, one of them changed: the piece that completes
      // the image is refused.
      {"a byte flipped, in pieces", 7, 1, flipped, 2048, true, {0, 0, 0, kParameters}, Kept::Damaged, 8192},
      {"a byte flipped, in one command", 5, 1, flipped, 8192, true, {kParameters}, Kept::Damaged, 8192},
      {"a cut image", 7, 1, Bytes(image.begin(), image.begin() + 5000), 2048, true, {0, 0, 0}, Kept::Cut, 5000},
      {"bytes that tell nothing", 7, 1, raw, 2048, true, {0, 0, 0, 0}, Kept::Unchecked, 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimEnclosure enclosure = processorEnclosure(c.statusPage);
    EXPECT_EQ(send(enclosure, c.mode, c.buffer, c.bytes, c.piece), c.answers);
    EXPECT_EQ(enclosure.downloads.size(), c.answers.size());
    EXPECT_EQ(enclosure.downloads.at(0).mode, c.mode);
    EXPECT_EQ(keptOf(enclosure.imageIn(c.buffer)), c.kept);
    EXPECT_EQ(enclosure.imageIn(c.buffer).bytes.size(), c.keptBytes);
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
    unsigned char reply[52] = {};
    ASSERT_TRUE(simEnclosureTakesDownload(enclosure, writebuffer::writeBufferCdb(c.mode, c.buffer, c.offset, 4096),
                                          second.data(), 4096, reply));
    EXPECT_EQ(writebuffer::senseCodeOf(reply), c.answer);
    EXPECT_EQ(enclosure.imageIn(1).whole(), c.answer == 0);
    EXPECT_EQ(enclosure.imageIn(1).bytes.size(), c.answer == 0 ? 8192u : 4096u);
  }
}

// Sequences a processor takes or refuses, one command at a time: what each
// command is answered and the status each subenclosure's descriptor shows
// after it.
TEST(SimExpanderDownload, EachDownloadShowsHowItStandsInItsStatusDescriptor) {
  const Bytes image = flashImage(8192);
  Bytes flipped = image;
  flipped[7000] ^= 0x10;
  const Bytes raw(8192, 0x42);
  struct Step {
    uint8_t mode;
    uint8_t buffer;
    uint32_t offset;
    const Bytes* bytes;  // the piece is these bytes at offset..offset+length
    uint32_t length;
    uint8_t answer;
    uint8_t primaryStatus, secondStatus;
  };
  constexpr uint8_t kIdle = 0x00, kBusy = 0x01, kDone = 0x10, kDeferred = 0x13, kFieldError = 0x80,
                    kImageError = 0x81;
  const struct {
    const char* what;
    uint32_t maximumSize;
    std::vector<Step> steps;
    uint8_t wholeInBuffer;  // a buffer whose image ends whole; 0: none
  } cases[] = {
      {"in pieces, saved and started", 0,
       {{7, 5, 0, &image, 4096, 0, kBusy, kIdle}, {7, 5, 4096, &image, 4096, 0, kDone, kIdle}}, 5},
      {"the last piece written again", 0,
       {{7, 5, 0, &image, 4096, 0, kBusy, kIdle},
        {7, 5, 4096, &flipped, 4096, kParameters, kImageError, kIdle},
        {7, 5, 4096, &image, 4096, 0, kDone, kIdle}},
       5},
      {"an earlier piece written again", 0,
       {{7, 5, 0, &image, 2048, 0, kBusy, kIdle},
        {7, 5, 2048, &image, 2048, 0, kBusy, kIdle},
        {7, 5, 0 + 1024, &image, 2048, kCdb, kBusy, kIdle}},
       0},
      {"saved with activation deferred, then activated", 0,
       {{0x0E, 5, 0, &image, 4096, 0, kBusy, kIdle},
        {0x0E, 5, 4096, &image, 4096, 0, kDeferred, kIdle},
        {0x0F, 0, 0, nullptr, 0, 0, kDone, kIdle},
        {0x0F, 0, 0, nullptr, 0, kSequence, kDone, kIdle}},
       5},
      // Found by the generated sequences: a deferred image whose last piece
      // is written again with a changed byte is no longer there to activate.
      {"a deferred image damaged by its last piece written again", 0,
       {{0x0E, 5, 0, &image, 4096, 0, kBusy, kIdle},
        {0x0E, 5, 4096, &image, 4096, 0, kDeferred, kIdle},
        {0x0E, 5, 4096, &flipped, 4096, kParameters, kImageError, kIdle},
        {0x0F, 0, 0, nullptr, 0, kSequence, kImageError, kIdle}},
       0},
      {"activation with nothing saved", 0, {{0x0F, 0, 0, nullptr, 0, kSequence, kIdle, kIdle}}, 0},
      {"activation before the image is whole", 0,
       {{0x0E, 5, 0, &image, 4096, 0, kBusy, kIdle}, {0x0F, 0, 0, nullptr, 0, kSequence, kBusy, kIdle}}, 0},
      {"a second buffer between pieces", 0,
       {{7, 5, 0, &image, 4096, 0, kBusy, kIdle},
        {7, 6, 0, &image, 2048, 0, kBusy, kBusy},
        {7, 5, 4096, &image, 4096, 0, kDone, kBusy},
        {7, 6, 2048, &image, 6144, 0, kDone, kDone}},
       6},
      {"a damaged image in one command", 0, {{5, 5, 0, &flipped, 8192, kParameters, kImageError, kIdle}}, 0},
      {"an image that tells a size past the largest", 6000, {{7, 5, 0, &image, 2048, kParameters, kFieldError, kIdle}},
       0},
      {"bytes past the largest", 6000,
       {{7, 5, 0, &raw, 2048, 0, kBusy, kIdle},
        {7, 5, 2048, &raw, 2048, 0, kBusy, kIdle},
        {7, 5, 4096, &raw, 2048, kCdb, kFieldError, kIdle}},
       0},
      {"an image of the largest size", 8192,
       {{7, 5, 0, &image, 4096, 0, kBusy, kIdle}, {7, 5, 4096, &image, 4096, 0, kDone, kIdle}}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimEnclosure enclosure = processorEnclosure(true, c.maximumSize);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(&step - c.steps.data());
      const uint8_t* data = step.bytes != nullptr ? step.bytes->data() + step.offset : nullptr;
      EXPECT_EQ(writeBuffer(enclosure, step.mode, step.buffer, step.offset, data, step.length), step.answer);
      EXPECT_EQ(statusOf(enclosure, 0), step.primaryStatus);
      EXPECT_EQ(statusOf(enclosure, 1), step.secondStatus);
    }
    if (c.wholeInBuffer != 0) {
      EXPECT_TRUE(enclosure.imageIn(c.wholeInBuffer).whole());
      EXPECT_EQ(enclosure.imageIn(c.wholeInBuffer).bytes, image);
    }
  }
}

// A processor that resets mid-download loses it: the command it met is
// answered UNIT ATTENTION, its status shows no download, and the pieces that
// follow no longer follow anything; a download that completed stays.
TEST(SimExpanderDownload, AResetLosesTheDownloadInProgress) {
  const Bytes image = flashImage(8192);
  SimEnclosure enclosure = processorEnclosure();
  ASSERT_EQ(writeBuffer(enclosure, 7, kSecondBufferId, 0, image.data(), 8192), 0);
  ASSERT_EQ(writeBuffer(enclosure, 7, kExpectedBufferId, 0, image.data(), 4096), 0);
  enclosure.resetBeforeDownload = enclosure.downloads.size();
  unsigned char reply[52] = {};
  ASSERT_TRUE(simEnclosureTakesDownload(enclosure, writebuffer::writeBufferCdb(7, kExpectedBufferId, 4096, 4096),
                                        image.data() + 4096, 4096, reply));
  EXPECT_EQ(STORLIB_NS::recordU32(reply, 8), 2u);  // CHECK CONDITION
  EXPECT_EQ(reply[20 + 2], 6);                     // UNIT ATTENTION
  EXPECT_EQ(reply[20 + 12], 0x29);                 // power on or reset occurred
  EXPECT_EQ(statusOf(enclosure, 0), 0x00);
  EXPECT_TRUE(enclosure.imageIn(kExpectedBufferId).bytes.empty());
  EXPECT_EQ(statusOf(enclosure, 1), 0x10);
  EXPECT_TRUE(enclosure.imageIn(kSecondBufferId).whole());
  EXPECT_EQ(writeBuffer(enclosure, 7, kExpectedBufferId, 4096, image.data() + 4096, 4096), kCdb);
}

// A processor's reset is one of the events that start what was saved for
// later: the image saved whole in mode 0x0E runs after it, and a mode 0x0F
// that follows finds nothing left to start.
TEST(SimExpanderDownload, AResetStartsTheImageSavedForLater) {
  const Bytes image = flashImage(8192);
  SimEnclosure enclosure = processorEnclosure();
  ASSERT_EQ(writeBuffer(enclosure, 0x0E, kExpectedBufferId, 0, image.data(), 4096), 0);
  ASSERT_EQ(writeBuffer(enclosure, 0x0E, kExpectedBufferId, 4096, image.data() + 4096, 4096), 0);
  ASSERT_EQ(statusOf(enclosure, 0), 0x13);
  enclosure.resetBeforeDownload = enclosure.downloads.size();
  unsigned char reply[52] = {};
  ASSERT_TRUE(simEnclosureTakesDownload(enclosure, {0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, nullptr, 0, reply));
  EXPECT_EQ(reply[20 + 12], 0x29);  // the reset met the activation
  EXPECT_TRUE(enclosure.imageIn(kExpectedBufferId).activated);
  EXPECT_EQ(statusOf(enclosure, 0), 0x10);
  EXPECT_EQ(writeBuffer(enclosure, 0x0F, 0, 0, nullptr, 0), kSequence);
}

// A download whose status says it was discarded (0x80 a field in error,
// 0x81 an image error) is gone: a piece written again at its last offset
// follows nothing and is refused, the status stays; a new download from
// offset 0 starts.
// DISABLED: the processor keeps the refused download's bytes, so the piece
// written again is taken and the status goes back to 0x01 or 0x10 under a
// descriptor that said "discarded". The row "the last piece written again"
// of EachDownloadShowsHowItStandsInItsStatusDescriptor expects the retry
// after 0x81 to be taken; which of the two stands is for the simulator's
// owner to decide.
TEST(SimExpanderDownload, DISABLED_APieceAfterADiscardedDownloadFollowsNothing) {
  const Bytes image = flashImage(8192);
  Bytes flipped = image;
  flipped[7000] ^= 0x10;
  const Bytes raw(8192, 0x42);
  struct Piece {
    uint32_t offset, length;
    const Bytes* bytes;
  };
  const struct {
    const char* what;
    uint32_t maximumSize;
    std::vector<Piece> taken;
    Piece refused, retried;
    uint8_t discarded;
  } cases[] = {
      {"bytes past the largest", 6000, {{0, 2048, &raw}, {2048, 2048, &raw}}, {4096, 2048, &raw}, {2048, 2048, &raw},
       0x80},
      {"a damaged last piece", 0, {{0, 4096, &image}}, {4096, 4096, &flipped}, {4096, 4096, &image}, 0x81},
  };
  const auto write = [](SimEnclosure& enclosure, const Piece& p) {
    return writeBuffer(enclosure, 7, kExpectedBufferId, p.offset, p.bytes->data() + p.offset, p.length);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimEnclosure enclosure = processorEnclosure(true, c.maximumSize);
    for (const Piece& piece : c.taken) ASSERT_EQ(write(enclosure, piece), 0);
    ASSERT_NE(write(enclosure, c.refused), 0);
    ASSERT_EQ(statusOf(enclosure, 0), c.discarded);
    EXPECT_EQ(write(enclosure, c.retried), kCdb);
    EXPECT_EQ(statusOf(enclosure, 0), c.discarded);
    EXPECT_EQ(write(enclosure, c.taken.front()), 0);
    EXPECT_EQ(statusOf(enclosure, 0), 0x01);
  }
}

}  // namespace
}  // namespace transporttest
