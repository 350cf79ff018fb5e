// The battery questions of the device ioctl, sent with SCSI method 3 and
// device handle 0: the status (0x30000, 24 bytes, flags at 22), the extended
// record of newer units (0x700000, 56 bytes) and the next recondition date
// (0xA0000, 4 bytes); the battery's serial number (0x80000, 2 bytes), its
// rating word (256, 2 bytes) and the gauge readings of controllers
// that report them (0x500000, 24 bytes).

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kBadRequest = 22;

void copyPadded(unsigned char* payload, const std::vector<uint8_t>& reply, size_t size) {
  memset(payload, 0, size);
  if (!reply.empty()) memcpy(payload, reply.data(), std::min(size, reply.size()));
}

}  // namespace

bool SimController::answerBatteryIoctl(uint32_t subCommand, uint32_t method, unsigned char* payload, uint32_t& status) {
  const SimBattery& b = spec_.firmware.settings.battery;
  if (subCommand != 0x30000 && subCommand != 0x700000 && subCommand != 0xA0000 && subCommand != 0x80000 &&
      subCommand != 256 && subCommand != 0x500000) {
    return false;
  }
  if (method != kBatteryMethod) {
    status = kBadRequest;
  } else if (!b.present) {
    status = kNotSupported;
  } else if (subCommand == 0x80000 || subCommand == 256) {
    const int32_t value = subCommand == 0x80000 ? b.serial : b.rating;
    if (value < 0) status = kNotSupported;
    memset(payload, 0, 2);
    setRecordU16(payload, 0, static_cast<uint16_t>(value));
  } else if (subCommand == 0x500000) {
    if (b.gauge.empty()) status = kNotSupported;
    copyPadded(payload, b.gauge, 24);
  } else if (subCommand == 0x30000) {
    copyPadded(payload, b.status, 24);
  } else if (subCommand == 0x700000) {
    copyPadded(payload, b.extended, 56);
  } else {
    memset(payload, 0, 4);
    setRecordU32(payload, 0, b.nextRecondition);
  }
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
