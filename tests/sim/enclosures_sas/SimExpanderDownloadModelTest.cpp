// Sequences of WRITE BUFFER commands to the SES-2 processor, generated: into
// two buffers, in the modes with offsets, following the last piece, writing
// it again, starting over or skipping, with pieces of a good image or of one
// with a byte changed, and activations of deferred microcode between them.
// After every command the processor's answer, the status each subenclosure's
// descriptor shows and the image each buffer holds agree with a small model
// of what a processor takes.

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimEnclosures.h"
#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"
#include "tests/sim/enclosures_sas/WriteBufferCommand.h"
#include "tests/support/ModelTestBudget.h"

namespace expandermodeltest {
namespace {

using namespace STORLIB_NS::rezsim;
using Bytes = std::vector<uint8_t>;

// Each generated sequence runs against two things in step: a fresh simulated enclosure and a
// DownloadModel. The model's state before a command turns its relative position into an offset and
// a piece. That same piece goes to the enclosure through send() and to the model through apply(),
// and the two sense codes must agree. After each command, both descriptors' status bytes and both
// buffers' images are compared, so an effect on the buffer that was not addressed shows up too.
constexpr uint32_t kImageSize = 8192;
// Pieces hold at most 4096 bytes, so this byte is never in the piece at offset 0, and the damage
// arrives with a later one.
constexpr size_t kChangedByte = 7000;
constexpr uint8_t kFirstBuffer = 5, kSecondBuffer = 6;
constexpr uint8_t kGood = 0, kCdb = 0x24, kParameters = 0x26, kSequence = 0x2C;
constexpr uint8_t kIdle = 0x00, kBusy = 0x01, kDone = 0x10, kDeferred = 0x13, kImageError = 0x81;

Bytes flashImage() {
  Bytes image(kImageSize);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  enclosuretest::putText(image, 0, std::string("Quintar Target Flash Image") + '\0');
  enclosuretest::putWord(image, 84, kImageSize);
  // Sealing comes last because the checksum covers the text and the length word at 84.
  enclosuretest::seal(image);
  return image;
}

// The page is an 8-byte header and two 16-byte descriptors, and its length field counts what
// follows the first four bytes: 40 - 4 = 36. The descriptors' maximum sizes stay zero, meaning
// none given, so an overlong image is judged by the length it tells itself.
SimEnclosure processorEnclosure() {
  SimEnclosure enclosure;
  Bytes page(40, 0);
  page[0] = 0x0E;
  page[1] = 1;
  page[3] = 36;
  page[8 + 11] = kFirstBuffer;
  page[8 + 16 + 1] = 1;
  page[8 + 16 + 11] = kSecondBuffer;
  enclosure.pages[0x0E] = page;
  return enclosure;
}

// The order matters: commands() casts numbers to these values and operator<< indexes its names by
// them.
enum class Where { Next, LastAgain, Start, Skip };

struct Command {
  bool activate = false;
  Where where = Where::Next;
  uint8_t buffer = kFirstBuffer;
  uint8_t mode = 7;
  uint32_t length = 0;
  bool changed = false;  // the piece's bytes come from the image with a byte changed
};

std::ostream& operator<<(std::ostream& out, const Command& c) {
  if (c.activate) return out << "activate";
  static const char* const kWhere[] = {"next", "last again", "start", "skip"};
  // The casts to int make the uint8_t fields print as numbers instead of characters.
  return out << kWhere[static_cast<int>(c.where)] << " buffer " << int(c.buffer) << " mode " << int(c.mode)
             << " length " << c.length << (c.changed ? " changed" : "");
}

rc::Gen<Command> commands() {
  return rc::gen::map(rc::gen::tuple(rc::gen::inRange(0, 10), rc::gen::inRange(0, 2), rc::gen::inRange(0, 3),
                                     rc::gen::inRange(1, 4097), rc::gen::inRange(0, 4)),
                      [](const std::tuple<int, int, int, int, int>& t) {
                        Command c;
                        const int kind = std::get<0>(t);
                        c.activate = kind == 9;
                        // Kinds 0 to 4 and 8 give Next, 5 LastAgain, 6 Start and 7 Skip; 9 is the
                        // activation. Favouring Next lets sequences reach a complete image.
                        c.where = kind < 5 ? Where::Next : static_cast<Where>(kind - 5 < 3 ? kind - 5 + 1 : 0);
                        c.buffer = std::get<1>(t) == 0 ? kFirstBuffer : kSecondBuffer;
                        static const uint8_t kModes[] = {7, 0x0E, 6};
                        c.mode = kModes[std::get<2>(t)];
                        c.length = static_cast<uint32_t>(std::get<3>(t));
                        c.changed = std::get<4>(t) == 0;
                        return c;
                      });
}

// What a processor holds per buffer, and how it answers.
struct ModelBuffer {
  Bytes bytes;
  uint8_t mode = 0;
  uint32_t lastOffset = 0;
  bool deferred = false;
  uint8_t status = kIdle;
};

class DownloadModel {
 public:
  DownloadModel(const Bytes& good, const Bytes& changed) : good_(good), changed_(changed) {}

  // The offset the command writes at, from the buffer's state.
  uint32_t offsetOf(const Command& c) const {
    const ModelBuffer& b = buffer(c.buffer);
    switch (c.where) {
      case Where::Next: return static_cast<uint32_t>(b.bytes.size());
      // With nothing held, or only a first piece, this is 0 and the command starts over.
      case Where::LastAgain: return b.lastOffset;
      case Where::Start: return 0;
      // The gap of 512 means the offset never matches the end or the last piece, so the command is
      // refused even on an empty buffer.
      case Where::Skip: return static_cast<uint32_t>(b.bytes.size()) + 512;
    }
    return 0;
  }
  uint32_t lengthOf(const Command& c, uint32_t offset) const {
    // Cuts a piece at the image's end: at offset 6000, 4096 becomes 2192. From the end onwards the
    // length stays, so that writes past a complete image are tried as well.
    return offset < kImageSize ? std::min(c.length, kImageSize - offset) : c.length;
  }
  Bytes pieceOf(const Command& c, uint32_t offset, uint32_t length) const {
    const Bytes& source = c.changed ? changed_ : good_;
    Bytes piece;
    for (uint32_t i = 0; i < length; ++i) piece.push_back(offset + i < source.size() ? source[offset + i] : 0xEE);
    return piece;
  }

  uint8_t apply(const Command& c, const Bytes& piece, uint32_t offset) {
    if (c.activate) return activate();
    ModelBuffer& b = buffers_[c.buffer];
    const bool follows =
        !b.bytes.empty() && b.mode == c.mode && (offset == b.bytes.size() || offset == b.lastOffset);
    // Offset 0 is taken in any mode, as a new download. This refusal leaves the buffer's status
    // and bytes alone.
    if (offset != 0 && !follows) return kCdb;
    // Keeps only what lies before the offset, so a rewritten last piece replaces the old one: 4096
    // bytes held, with 1000 written again at 2048, become 3048.
    Bytes joined(b.bytes.begin(), b.bytes.begin() + (offset != 0 ? offset : 0));
    joined.insert(joined.end(), piece.begin(), piece.end());
    // Reached by a Next after a complete image. Only the status changes; the held bytes, mode and
    // deferred flag stay.
    if (joined.size() > kImageSize && joined.size() >= 88) {
      b.status = kImageError;
      return kParameters;
    }
    if (offset == 0) b = ModelBuffer{};
    b.mode = c.mode;
    b.bytes = joined;
    b.lastOffset = offset;
    // Cleared before the image is judged, so a deferred image rewritten with a damaged last piece
    // can't be activated.
    b.deferred = false;
    if (b.bytes.size() < kImageSize) {
      b.status = kBusy;
      return kGood;
    }
    // Comparing with the good image stands in for a checksum, since pieces differ from it only at
    // the changed byte. The bytes stay held after this refusal.
    if (b.bytes != good_) {
      b.status = kImageError;
      return kParameters;
    }
    b.deferred = c.mode == 0x0E;
    b.status = b.deferred ? kDeferred : kDone;
    return kGood;
  }

  // A buffer not yet written reads as empty and idle, without adding an entry to the map.
  const ModelBuffer& buffer(uint8_t id) const {
    static const ModelBuffer kNothing;
    const auto found = buffers_.find(id);
    return found == buffers_.end() ? kNothing : found->second;
  }

 private:
  // Activation ignores the command's buffer and starts every deferred image; a second one in a row
  // finds none and gets the sequence error.
  uint8_t activate() {
    bool any = false;
    for (auto& entry : buffers_) {
      if (!entry.second.deferred) continue;
      entry.second.deferred = false;
      entry.second.status = kDone;
      any = true;
    }
    return any ? kGood : kSequence;
  }

  // Held by reference, so both images must outlive the model.
  const Bytes& good_;
  const Bytes& changed_;
  std::map<uint8_t, ModelBuffer> buffers_;
};

uint8_t send(SimEnclosure& enclosure, const Command& c, uint32_t offset, const Bytes& piece) {
  const uint8_t mode = c.activate ? 0x0F : c.mode;
  const uint32_t length = c.activate ? 0 : static_cast<uint32_t>(piece.size());
  unsigned char reply[52] = {};
  simEnclosureTakesDownload(enclosure, writebuffer::writeBufferCdb(mode, c.buffer, offset, length), piece.empty() ? nullptr : piece.data(), length, reply);
  return writebuffer::senseCodeOf(reply);
}

TEST(SimExpanderDownloadModel, EverySequenceIsAnsweredAsAProcessorAnswersIt) {
  stor_test::fixModelTestBudget(150);
  const Bytes good = flashImage();
  Bytes changed = good;
  changed[kChangedByte] ^= 0x10;
  EXPECT_TRUE(rc::check("the processor's answers, status and images follow the model", [&] {
    const std::vector<Command> sequence = *rc::gen::container<std::vector<Command>>(commands());
    SimEnclosure enclosure = processorEnclosure();
    DownloadModel model(good, changed);
    for (const Command& c : sequence) {
      // Offset and piece must be worked out before apply() moves the model's state on.
      const uint32_t offset = c.activate ? 0 : model.offsetOf(c);
      const Bytes piece = c.activate ? Bytes{} : model.pieceOf(c, offset, model.lengthOf(c, offset));
      const uint8_t answer = send(enclosure, c, offset, piece);
      RC_ASSERT(answer == model.apply(c, piece, offset));
      for (size_t d = 0; d < 2; ++d) {
        const uint8_t id = d == 0 ? kFirstBuffer : kSecondBuffer;
        // Byte 2 of each 16-byte descriptor is its status: page bytes 10 and 26.
        RC_ASSERT(enclosure.pages.at(0x0E).at(8 + 16 * d + 2) == model.buffer(id).status);
        RC_ASSERT(enclosure.imageIn(id).bytes == model.buffer(id).bytes);
      }
    }
  }));
}

}  // namespace
}  // namespace expandermodeltest
