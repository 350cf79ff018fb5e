#include "sim/enclosures_sas/SimExpanderDownload.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimEnclosures.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Target flash-image header: its signature with the terminating NUL, the
// checksum word at byte 76 and the length of the whole image at byte 84.
constexpr char kTfiSignature[] = "Quintar Target Flash Image";
constexpr size_t kTfiChecksumAt = 76;
constexpr size_t kTfiLengthAt = 84;

// WRITE BUFFER modes of microcode: the whole image in one command, or in
// pieces at offsets; and the activation of what was saved with deferred
// activation.
constexpr uint8_t kDownloadAndActivate = 4, kDownloadAndSave = 5;
constexpr uint8_t kOffsetsAndActivate = 6, kOffsetsSaveAndActivate = 7, kOffsetsSaveDeferActivate = 0x0E;
constexpr uint8_t kActivateDeferred = 0x0F;
// UNIT ATTENTION, power on or reset occurred; and the status of a buffer
// with no download in progress.
constexpr uint8_t kUnitAttention = 6, kPowerOnOrReset = 0x29, kNoDownload = 0x00;

// The buffer of the maker's manufacturing image.
constexpr uint8_t kManufacturingImageBuffer = 1;
// Download Microcode Status page: its code, the count of secondary
// subenclosures at byte 1, and 16-byte descriptors from byte 8: the status
// at byte 2, the additional status at 3, the maximum image size at 4-7
// (big-endian) and the buffer ID the subenclosure expects at 11.
constexpr uint8_t kDownloadStatusPage = 0x0E;
constexpr size_t kFirstDescriptor = 8, kDescriptorSize = 16;
constexpr size_t kStatusAt = 2, kAdditionalStatusAt = 3, kMaximumSizeAt = 4, kExpectedBufferIdAt = 11;

bool isTfi(const std::vector<uint8_t>& image) {
  return image.size() >= kTfiLengthAt + 4 && memcmp(image.data(), kTfiSignature, sizeof kTfiSignature) == 0;
}

std::optional<uint32_t> toldLength(const std::vector<uint8_t>& image) {
  if (!isTfi(image)) return std::nullopt;
  return recordU32(image.data(), kTfiLengthAt);
}

bool wholeInOneCommand(uint8_t mode) { return mode == kDownloadAndActivate || mode == kDownloadAndSave; }

bool withOffsets(uint8_t mode) {
  return mode == kOffsetsAndActivate || mode == kOffsetsSaveAndActivate || mode == kOffsetsSaveDeferActivate;
}

// The status descriptor of the subenclosure that expects the buffer; the
// manufacturing image's buffer, when no subenclosure names it, is the
// primary subenclosure's. Null when the page does not offer the buffer.
uint8_t* descriptorOf(SimEnclosure& enclosure, uint8_t bufferId) {
  const auto found = enclosure.pages.find(kDownloadStatusPage);
  if (found == enclosure.pages.end()) return nullptr;
  std::vector<uint8_t>& page = found->second;
  if (page.size() < 2) return nullptr;
  const size_t descriptors = static_cast<size_t>(page[1]) + 1;
  for (size_t i = 0; i < descriptors; ++i) {
    const size_t at = kFirstDescriptor + i * kDescriptorSize;
    if (at + kDescriptorSize > page.size()) break;
    if (page[at + kExpectedBufferIdAt] == bufferId) return page.data() + at;
  }
  if (bufferId == kManufacturingImageBuffer && kFirstDescriptor + kDescriptorSize <= page.size())
    return page.data() + kFirstDescriptor;
  return nullptr;
}

bool offersBuffer(SimEnclosure& enclosure, uint8_t bufferId) {
  return bufferId == kManufacturingImageBuffer || descriptorOf(enclosure, bufferId) != nullptr;
}

// The largest image the buffer takes, when its descriptor gives one (a
// maximum size of 0 gives none).
std::optional<uint32_t> maximumSize(SimEnclosure& enclosure, uint8_t bufferId) {
  const uint8_t* descriptor = descriptorOf(enclosure, bufferId);
  if (descriptor == nullptr) return std::nullopt;
  const uint32_t size = (static_cast<uint32_t>(descriptor[kMaximumSizeAt]) << 24) |
                        (static_cast<uint32_t>(descriptor[kMaximumSizeAt + 1]) << 16) |
                        (static_cast<uint32_t>(descriptor[kMaximumSizeAt + 2]) << 8) | descriptor[kMaximumSizeAt + 3];
  if (size == 0) return std::nullopt;
  return size;
}

void showStatus(SimEnclosure& enclosure, uint8_t bufferId, uint8_t status) {
  uint8_t* descriptor = descriptorOf(enclosure, bufferId);
  if (descriptor == nullptr) return;
  descriptor[kStatusAt] = status;
  descriptor[kAdditionalStatusAt] = 0;
}

// The image in the piece's buffer as it stands before the piece.
const SimExpanderImage* imageBefore(const SimEnclosure& enclosure, uint8_t bufferId) {
  const auto found = enclosure.images.find(bufferId);
  return found == enclosure.images.end() ? nullptr : &found->second;
}

// Where an offset piece goes in the image: after the last piece, or over it.
bool followsOrRewritesTheLast(const SimExpanderImage* image, const SimFirmwareDownload& piece) {
  if (image == nullptr || image->bytes.empty() || !withOffsets(image->mode)) return false;
  if (piece.mode != image->mode) return false;
  return piece.offset == image->bytes.size() || piece.offset == image->lastPieceOffset;
}

// The bytes of the image once the piece is taken.
std::vector<uint8_t> joined(const SimExpanderImage* image, const SimFirmwareDownload& piece) {
  std::vector<uint8_t> bytes;
  if (piece.offset != 0 && image != nullptr) bytes.assign(image->bytes.begin(), image->bytes.begin() + piece.offset);
  bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
  return bytes;
}

// Why a piece is refused: its additional sense code, and the download
// status it leaves (0: the download stands as it was).
struct Refusal {
  uint8_t asc = 0;
  uint8_t status = 0;
};

std::optional<Refusal> refusedBecause(SimEnclosure& enclosure, const SimFirmwareDownload& piece) {
  if (!wholeInOneCommand(piece.mode) && !withOffsets(piece.mode)) return Refusal{kSimInvalidFieldInCdb};
  if (!offersBuffer(enclosure, piece.bufferId)) return Refusal{kSimInvalidFieldInCdb};
  if (wholeInOneCommand(piece.mode) && piece.offset != 0) return Refusal{kSimInvalidFieldInCdb};
  const SimExpanderImage* image = imageBefore(enclosure, piece.bufferId);
  // Pieces follow one another into the same buffer, in the mode of the first.
  if (piece.offset != 0 && !followsOrRewritesTheLast(image, piece)) return Refusal{kSimInvalidFieldInCdb};
  const std::optional<uint32_t> largest = maximumSize(enclosure, piece.bufferId);
  if (largest && static_cast<uint64_t>(piece.offset) + piece.bytes.size() > *largest)
    return Refusal{kSimInvalidFieldInCdb, kSimDownloadFieldError};
  const std::vector<uint8_t> bytes = joined(image, piece);
  const std::optional<uint32_t> told = toldLength(bytes);
  if (told && largest && *told > *largest) return Refusal{kSimInvalidFieldInParameterList, kSimDownloadFieldError};
  if (told && bytes.size() > *told) return Refusal{kSimInvalidFieldInParameterList, kSimDownloadImageError};
  if (wholeInOneCommand(piece.mode) && told && bytes.size() != *told)
    return Refusal{kSimInvalidFieldInParameterList, kSimDownloadImageError};
  return std::nullopt;
}

// The status of a download once its piece is taken.
uint8_t statusAfter(const SimExpanderImage& image) {
  const bool complete = wholeInOneCommand(image.mode) ? !image.cut() : image.toldLength && !image.cut();
  if (!complete) return kSimDownloadInProgress;
  return image.mode == kOffsetsSaveDeferActivate ? kSimDownloadDeferred : kSimDownloadComplete;
}

// A reset loses every download not yet complete; its status shows none. An
// image saved whole for deferred activation starts, as at mode 0x0F.
void loseDownloadsInProgress(SimEnclosure& enclosure) {
  for (auto it = enclosure.images.begin(); it != enclosure.images.end();) {
    if (statusAfter(it->second) != kSimDownloadInProgress) {
      if (it->second.deferred) {
        it->second.deferred = false;
        it->second.activated = true;
        showStatus(enclosure, it->first, kSimDownloadComplete);
      }
      ++it;
      continue;
    }
    showStatus(enclosure, it->first, kNoDownload);
    it = enclosure.images.erase(it);
  }
}

// Mode 0x0F: activates every image saved whole with deferred activation.
void activateDeferred(SimEnclosure& enclosure, unsigned char* reply) {
  bool any = false;
  for (auto& [bufferId, image] : enclosure.images) {
    if (!image.deferred) continue;
    image.deferred = false;
    image.activated = true;
    showStatus(enclosure, bufferId, kSimDownloadComplete);
    any = true;
  }
  if (!any) simRefuseIllegalRequest(reply, kSimCommandSequenceError);
}

}  // namespace

bool simFlashImageSumMatches(const std::vector<uint8_t>& image) {
  if (!isTfi(image) || image.size() < kTfiChecksumAt + 4) return false;
  uint32_t sum = 0;
  for (uint8_t b : image) sum = (sum + b) & 0xFFFFu;
  return sum == recordU32(image.data(), kTfiChecksumAt);
}

bool simEnclosureTakesDownload(SimEnclosure& enclosure, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply) {
  SimFirmwareDownload piece;
  if (!simParseWriteBuffer(cdb, piece)) return false;
  if (enclosure.resetBeforeDownload == enclosure.downloads.size()) {
    enclosure.resetBeforeDownload.reset();
    enclosure.downloads.push_back(piece);
    loseDownloadsInProgress(enclosure);
    simCheckCondition(reply, kUnitAttention, kPowerOnOrReset);
    return true;
  }
  if (piece.mode == kActivateDeferred) {
    // Its buffer ID, offset and length are not looked at; it moves no data.
    enclosure.downloads.push_back(piece);
    activateDeferred(enclosure, reply);
    return true;
  }
  if (piece.length == 0) {
    simRefuseIllegalRequest(reply, kSimInvalidFieldInCdb);
    return true;
  }
  const bool moved = simTakeDataOut(piece, piece.length, data, dataLength, reply);
  enclosure.downloads.push_back(piece);
  if (!moved) return true;
  if (const std::optional<Refusal> refusal = refusedBecause(enclosure, piece)) {
    simRefuseIllegalRequest(reply, refusal->asc);
    if (refusal->status != 0) showStatus(enclosure, piece.bufferId, refusal->status);
    return true;
  }
  SimExpanderImage& image = enclosure.images[piece.bufferId];
  if (piece.offset == 0) {
    image = SimExpanderImage{};
    image.bufferId = piece.bufferId;
    image.mode = piece.mode;
  }
  image.bytes.resize(piece.offset);
  image.bytes.insert(image.bytes.end(), piece.bytes.begin(), piece.bytes.end());
  image.lastPieceOffset = piece.offset;
  image.toldLength = toldLength(image.bytes);
  // What was saved for deferred activation is replaced by what arrives now.
  image.deferred = false;
  // The piece that completes a damaged image is refused: the image is
  // discarded as far as the expander goes.
  if (image.damaged()) {
    simRefuseIllegalRequest(reply, kSimInvalidFieldInParameterList);
    showStatus(enclosure, piece.bufferId, kSimDownloadImageError);
    return true;
  }
  const uint8_t status = statusAfter(image);
  image.deferred = status == kSimDownloadDeferred;
  showStatus(enclosure, piece.bufferId, status);
  return true;
}

const SimExpanderImage& SimEnclosure::imageIn(uint8_t bufferId) const {
  static const SimExpanderImage kNothing;
  const auto found = images.find(bufferId);
  return found == images.end() ? kNothing : found->second;
}

}  // namespace rezsim
STOR_NAMESPACE_END
