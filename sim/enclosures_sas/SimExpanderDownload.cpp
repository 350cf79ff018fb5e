#include "sim/enclosures_sas/SimExpanderDownload.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/enclosures_sas/SimEnclosures.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Target flash-image header: its signature with the terminating NUL, and the
// length of the whole image at byte 84.
constexpr char kTfiSignature[] = "Quintar Target Flash Image";
constexpr size_t kTfiLengthAt = 84;
// WRITE BUFFER modes that carry the whole image in one command.
constexpr uint8_t kDownloadAndActivate = 4, kDownloadAndSave = 5;

std::optional<uint32_t> toldLength(const std::vector<uint8_t>& image) {
  if (image.size() < kTfiLengthAt + 4 || memcmp(image.data(), kTfiSignature, sizeof kTfiSignature) != 0) {
    return std::nullopt;
  }
  return recordU32(image.data(), kTfiLengthAt);
}

bool wholeInOneCommand(uint8_t mode) { return mode == kDownloadAndActivate || mode == kDownloadAndSave; }

// The length the image tells once `piece` joins what arrived before it.
std::optional<uint32_t> toldLengthWith(const SimExpanderImage& image, const SimFirmwareDownload& piece) {
  if (image.toldLength || image.bytes.size() > kTfiLengthAt + 4) return image.toldLength;
  std::vector<uint8_t> head = image.bytes;
  head.insert(head.end(), piece.bytes.begin(), piece.bytes.end());
  return toldLength(head);
}

// The additional sense code that refuses the piece; 0 when it is taken.
uint8_t refusedBecause(const SimExpanderImage& image, const SimFirmwareDownload& piece) {
  if (wholeInOneCommand(piece.mode)) {
    if (piece.offset != 0) return kSimInvalidFieldInCdb;
    const std::optional<uint32_t> told = toldLength(piece.bytes);
    return told && *told != piece.bytes.size() ? kSimInvalidFieldInParameterList : 0;
  }
  if (piece.offset == 0) {
    const std::optional<uint32_t> told = toldLength(piece.bytes);
    return told && piece.bytes.size() > *told ? kSimInvalidFieldInParameterList : 0;
  }
  // Pieces follow one another into the same buffer.
  if (piece.bufferId != image.bufferId || piece.offset != image.bytes.size()) return kSimInvalidFieldInCdb;
  const std::optional<uint32_t> told = toldLengthWith(image, piece);
  return told && piece.offset + piece.bytes.size() > *told ? kSimInvalidFieldInParameterList : 0;
}

}  // namespace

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
  if (const uint8_t asc = refusedBecause(enclosure.image, piece)) {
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
