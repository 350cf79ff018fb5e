#pragma once
// Firmware an SES-2 enclosure's expander takes through the controller's
// pass-through to the enclosure processor: WRITE BUFFER commands, each kept
// as it arrived, joined into the image the expander was given. An image in
// the target flash-image form tells its own length in its header; the
// expander refuses a piece that would run past that length, and a whole
// image sent in one command (modes 4 and 5) that is not exactly that long.
// Other images do not tell their length: whether they arrived whole cannot
// be told.

#include <stdint.h>

#include <optional>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/drives/SimFirmwareDownload.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimEnclosure;

// The image the expander was given, joined from its pieces in order.
struct SimExpanderImage {
  uint8_t bufferId = 0;
  uint8_t mode = 0;
  std::vector<uint8_t> bytes;
  // The length the image's own header gives; none for an image that does
  // not tell it.
  std::optional<uint32_t> toldLength;

  // All the bytes its header tells of arrived; false also when it tells none.
  bool whole() const { return toldLength && bytes.size() == *toldLength; }
  // Fewer bytes arrived than its header tells of.
  bool cut() const { return toldLength && bytes.size() < *toldLength; }
};

// A WRITE BUFFER to the enclosure's processor: recorded in the enclosure's
// downloads and joined into its image, or refused with ILLEGAL REQUEST.
// False for every other command.
bool simEnclosureTakesDownload(SimEnclosure& enclosure, const std::vector<uint8_t>& cdb, const uint8_t* data,
                               uint32_t dataLength, unsigned char* reply);

}  // namespace rezsim
STOR_NAMESPACE_END
