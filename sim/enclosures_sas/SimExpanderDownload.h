#pragma once
// Firmware an SES-2 enclosure's expander takes through the controller's
// pass-through to the enclosure processor: WRITE BUFFER commands, each kept
// as it arrived, joined into the image the expander was given in each buffer.
//
// The processor takes microcode only: the whole image in one command (modes
// 4 and 5, offset 0), or in pieces with offsets (modes 6, 7 and 0x0E), each
// piece following the last in the same mode and buffer, or written again at
// the last piece's offset; and only into a buffer it offers: the
// manufacturing image's buffer 1 and the expected buffer ID of each
// subenclosure its Download Microcode Status page (0x0E) reports. Each
// buffer's download goes on by itself, so pieces of another buffer may come
// between. Mode 0x0F activates what mode 0x0E saved whole; with nothing
// saved it is out of sequence. Any other write (a data write of mode 2, a
// buffer it never offered) is refused with ILLEGAL REQUEST and changes no
// image.
//
// An image in the target flash-image form tells its own length and checksum
// in its header: the expander refuses a piece that would run past that
// length and a whole image sent in one command that is not exactly that
// long, and refuses the piece that completes an image whose bytes do not sum
// to its checksum (damaged). A piece past the maximum size the buffer's
// status descriptor gives (when it gives one) is refused too. Other images
// tell neither: whether they arrived whole cannot be told.
//
// The buffer's status descriptor shows how its download stands, as SES-2
// codes it: in progress (0x01), complete (0x10, or 0x13 while activation is
// deferred), or the error that discarded it (0x80 a field in error, 0x81 an
// image error).

#include <stdint.h>

#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/drives/SimFirmwareDownload.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimEnclosure;

// Download microcode status codes of a status descriptor (byte 2).
constexpr uint8_t kSimDownloadInProgress = 0x01, kSimDownloadComplete = 0x10, kSimDownloadDeferred = 0x13,
                  kSimDownloadFieldError = 0x80, kSimDownloadImageError = 0x81;
// The additional sense code of a command out of sequence (mode 0x0F with
// nothing saved to activate).
constexpr uint8_t kSimCommandSequenceError = 0x2C;

// Whether the 16-bit sum of a target flash image's bytes equals the
// checksum word of its header.
bool simFlashImageSumMatches(const std::vector<uint8_t>& image);

// The image the expander was given, joined from its pieces in order.
struct SimExpanderImage {
  uint8_t bufferId = 0;
  uint8_t mode = 0;
  std::vector<uint8_t> bytes;
  // The length the image's own header gives; none for an image that does
  // not tell it.
  std::optional<uint32_t> toldLength;

  // All the bytes its header tells of arrived and sum to its checksum; false
  // also when it tells none.
  bool whole() const { return allArrived() && simFlashImageSumMatches(bytes); }
  // All the bytes arrived, but they fail the image's checksum.
  bool damaged() const { return allArrived() && !simFlashImageSumMatches(bytes); }
  // Fewer bytes arrived than its header tells of.
  bool cut() const { return toldLength && bytes.size() < *toldLength; }
  // Where the last piece taken began: a piece sent again there replaces it.
  uint32_t lastPieceOffset = 0;
  // Saved whole in mode 0x0E and waiting for mode 0x0F.
  bool deferred = false;
  bool activated = false;

 private:
  bool allArrived() const { return toldLength && bytes.size() == *toldLength; }
};

// A WRITE BUFFER to the enclosure's processor: recorded in the enclosure's
// downloads and, when the processor takes it as microcode, joined into the
// image of its buffer; otherwise refused with ILLEGAL REQUEST. False for
// every other command.
bool simEnclosureTakesDownload(SimEnclosure& enclosure, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply);

}  // namespace rezsim
STOR_NAMESPACE_END
