// The drive side of the failure-prediction settings: device sub-commands 17
// (ReadModePage of the Informational Exceptions Control page) and 67
// (GetDeviceStatus), and the controller's cached copy of them.

#include "sim/drives/SimDriveSmart.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/machine/SimController.h"
#include "sim/machine/SimFirmwareCodes.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kReadModePage = 17;
constexpr uint32_t kGetDeviceStatus = 67;
constexpr uint8_t kInformationalExceptions = 0x1C;
constexpr uint8_t kChangeableValues = 0x40;
// ReadModePage payload: page code and page control at 0, the number of page
// bytes wanted at 8, the page from 9.
constexpr size_t kPageWanted = 8;
constexpr size_t kPageReply = 9;
constexpr size_t kModePagePayload = 140;

// Mode page fields hold their most significant byte first: 00 00 01 2C gives 300.
uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void simWriteCachedSmartAndPhys(const SimDrive& drive, uint8_t* record) {
  const SimDriveSmart& smart = drive.smart;
  // Without SMART support or a cached copy, bytes 272 to 287 keep what the record already had.
  if (drive.identity.smart && smart.cached) {
    record[272] = 1;
    record[273] = 1;
    record[274] = smart.current[2];
    // Only the low four bits of page byte 3 hold the reporting method.
    record[275] = smart.current[3] & 0x0F;
    setRecordU32(record, 276, bigEndian32(smart.current.data() + 4));
    setRecordU32(record, 280, bigEndian32(smart.current.data() + 8));
    setRecordU32(record, 284, smart.deviceStatus);
  }
  // Two 48-byte phy blocks from 176 end at 272, where the SMART fields begin, so a third would
  // overwrite them.
  const auto& phys = drive.model.sasPhys;
  for (size_t i = 0; i < phys.size() && i < 2; ++i) memcpy(record + 176 + 48 * i, phys[i].data(), 48);
}

// False leaves the sub-command to other handlers; true means it was handled here and status is
// set, even on failure.
bool SimController::answerSmartIoctl(uint32_t subCommand, uint32_t handle, unsigned char* payload, size_t room,
                                     uint32_t& status) {
  if (subCommand != kReadModePage && subCommand != kGetDeviceStatus) return false;
  const SimDrive* drive = driveOfHandle(handle);
  if (drive == nullptr) {
    status = kIo;
    return true;
  }
  const SimDriveSmart& smart = drive->smart;
  if (subCommand == kGetDeviceStatus) {
    if (!smart.statusReadable) {
      status = kIo;
      return true;
    }
    memset(payload, 0, std::min<size_t>(room, 8));
    setRecordU32(payload, 0, smart.deviceStatus);
    status = kOk;
    return true;
  }
  const uint8_t page = payload[0];
  // The low six bits name the page and bit 6 picks the value set, so 0x1C and 0x5C pass while 0x9C
  // is refused for bit 7. The room check covers the fixed 140-byte payload written below.
  if ((page & 0x3F) != kInformationalExceptions || (page & 0x80) != 0 || room < kModePagePayload) {
    status = kInvalid;
    return true;
  }
  if (!drive->identity.smart) {
    status = kIo;  // the drive refuses the page
    return true;
  }
  const SimModePage& values = (page & kChangeableValues) != 0 ? smart.changeable : smart.current;
  // The host's count is capped at the page size, so a large request can't read past the stored
  // page.
  const size_t wanted = std::min<size_t>(payload[kPageWanted], values.size());
  // Clearing starts after the request bytes and covers 140 - 9 = 131 bytes, so whatever lies
  // beyond the copied part reads as zero.
  memset(payload + kPageReply, 0, kModePagePayload - kPageReply);
  memcpy(payload + kPageReply, values.data(), wanted);
  status = kOk;
  return true;
}

}  // namespace rezsim
STOR_NAMESPACE_END
