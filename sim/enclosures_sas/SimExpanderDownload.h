#pragma once
// Firmware an SES-2 enclosure's expander takes through the controller's
// pass-through to the enclosure processor: WRITE BUFFER commands, each kept
// as it arrived, joined into the image the expander was given.
//
// The processor takes microcode only: the whole image in one command (modes
// 4 and 5, offset 0), or in pieces with offsets (modes 6, 7 and 0x0E), each
// piece following the last in the same mode and buffer; and only into a
// buffer it offers: the manufacturing image's buffer 1 and the expected
// buffer ID of each subenclosure its Download Microcode Status page (0x0E)
// reports. Any other write (a data write of mode 2, a buffer it never
// offered) is refused with ILLEGAL REQUEST and changes no image.
//
// An image in the target flash-image form tells its own length and checksum
// in its header: the expander refuses a piece that would run past that
// length and a whole image sent in one command that is not exactly that
// long, and an image whose bytes all arrived but do not sum to its checksum
// is damaged. Other images tell neither: whether they arrived whole cannot
// be told.

#include <stdint.h>

#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/drives/SimFirmwareDownload.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimEnclosure;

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

 private:
  bool allArrived() const { return toldLength && bytes.size() == *toldLength; }
};

// A WRITE BUFFER to the enclosure's processor: recorded in the enclosure's
// downloads and, when the processor takes it as microcode, joined into its
// image; otherwise refused with ILLEGAL REQUEST. False for every other
// command.
bool simEnclosureTakesDownload(SimEnclosure& enclosure, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply);

}  // namespace rezsim
STOR_NAMESPACE_END
