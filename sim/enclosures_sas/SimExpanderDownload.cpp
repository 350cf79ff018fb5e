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
// pieces at offsets.
constexpr uint8_t kDownloadAndActivate = 4, kDownloadAndSave = 5;
constexpr uint8_t kOffsetsAndActivate = 6, kOffsetsSaveAndActivate = 7, kOffsetsSaveDeferActivate = 0x0E;

// The buffer of the maker's manufacturing image.
constexpr uint8_t kManufacturingImageBuffer = 1;
// Download Microcode Status page: its code, the count of secondary
// subenclosures at byte 1, and 16-byte descriptors from byte 8 whose byte 11
// is the buffer ID the subenclosure expects.
constexpr uint8_t kDownloadStatusPage = 0x0E;
constexpr size_t kFirstDescriptor = 8, kDescriptorSize = 16, kExpectedBufferIdAt = 11;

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

bool offersBuffer(const SimEnclosure& enclosure, uint8_t bufferId) {
  if (bufferId == kManufacturingImageBuffer) return true;
  const auto found = enclosure.pages.find(kDownloadStatusPage);
  if (found == enclosure.pages.end()) return false;
  const std::vector<uint8_t>& page = found->second;
  if (page.size() < 2) return false;
  const size_t descriptors = static_cast<size_t>(page[1]) + 1;
  for (size_t i = 0; i < descriptors; ++i) {
    const size_t at = kFirstDescriptor + i * kDescriptorSize;
    if (at + kDescriptorSize > page.size()) break;
    if (page[at + kExpectedBufferIdAt] == bufferId) return true;
  }
  return false;
}

// The length the image tells once `piece` joins what arrived before it.
std::optional<uint32_t> toldLengthWith(const SimExpanderImage& image, const SimFirmwareDownload& piece) {
  if (image.toldLength || image.bytes.size() > kTfiLengthAt + 4) return image.toldLength;
  std::vector<uint8_t> head = image.bytes;
  head.insert(head.end(), piece.bytes.begin(), piece.bytes.end());
  return toldLength(head);
}

// The additional sense code that refuses the piece; 0 when it is taken.
uint8_t refusedBecause(const SimEnclosure& enclosure, const SimFirmwareDownload& piece) {
  if (!wholeInOneCommand(piece.mode) && !withOffsets(piece.mode)) return kSimInvalidFieldInCdb;
  if (!offersBuffer(enclosure, piece.bufferId)) return kSimInvalidFieldInCdb;
  if (wholeInOneCommand(piece.mode)) {
    if (piece.offset != 0) return kSimInvalidFieldInCdb;
    const std::optional<uint32_t> told = toldLength(piece.bytes);
    return told && *told != piece.bytes.size() ? kSimInvalidFieldInParameterList : 0;
  }
  if (piece.offset == 0) {
    const std::optional<uint32_t> told = toldLength(piece.bytes);
    return told && piece.bytes.size() > *told ? kSimInvalidFieldInParameterList : 0;
  }
  // Pieces follow one another into the same buffer, in the mode of the first.
  const SimExpanderImage& image = enclosure.image;
  if (!withOffsets(image.mode) || piece.mode != image.mode || piece.bufferId != image.bufferId ||
      piece.offset != image.bytes.size())
    return kSimInvalidFieldInCdb;
  const std::optional<uint32_t> told = toldLengthWith(image, piece);
  return told && piece.offset + piece.bytes.size() > *told ? kSimInvalidFieldInParameterList : 0;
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
  if (piece.length == 0) {
    simRefuseIllegalRequest(reply, kSimInvalidFieldInCdb);
    return true;
  }
  const bool moved = simTakeDataOut(piece, piece.length, data, dataLength, reply);
  enclosure.downloads.push_back(piece);
  if (!moved) return true;
  if (const uint8_t asc = refusedBecause(enclosure, piece)) {
    simRefuseIllegalRequest(reply, asc);
    return true;
  }
  SimExpanderImage& image = enclosure.image;
  if (piece.offset == 0) {
    image = SimExpanderImage{};
    image.bufferId = piece.bufferId;
    image.mode = piece.mode;
  }
  image.bytes.insert(image.bytes.end(), piece.bytes.begin(), piece.bytes.end());
  image.toldLength = toldLength(image.bytes);
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
