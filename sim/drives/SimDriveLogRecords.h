#pragma once
// The records a controller keeps in its drive logs and its SMART history
// buffer, laid out as its firmware stores them: history records (64 bytes),
// the drive error table (older 12-byte entries, or the newer table with its
// 12-byte header and entries of version 1, 2 or 3) and the dead-drive log's
// entries (48 bytes in version 0, 56 in version 1).

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

struct SimHistoryRecord {
  uint64_t ticks = 0;
  uint8_t logType = 0;
  uint8_t deviceFormat = 0;
  uint8_t module = 0;
  uint8_t message = 0;
  uint8_t severity = 6;
  uint32_t deviceID = 0;
  uint32_t nexus = 0;
  uint32_t horizontal = 0;
  uint32_t vertical = 0;
  std::array<uint32_t, 8> params{};
};
std::vector<uint8_t> simHistoryBytes(const std::vector<SimHistoryRecord>& records);

// One drive's counters; the drive is named by its device word in the older
// form and in version 1, by its texts (and from version 3 its device ID) in
// the later versions.
struct SimDriveErrors {
  SIM_OUTLINED_MEMBERS(SimDriveErrors);

  uint32_t deviceWord = 0;
  uint8_t slot = 0;
  uint8_t enclosure = 0;
  uint8_t hardwareErrors = 0;
  uint16_t parityErrors = 0;
  uint16_t linkFailures = 0;
  uint16_t abortedCommands = 0;
  uint16_t mediumErrors = 0;
  bool smartError = false;
  uint8_t smartWarnings = 0;
  uint32_t deviceID = 0;  // target + 65536 x LUN
  std::string serial;     // blank padded to 20
  std::array<uint8_t, 8> wwn{};
  std::string vendor;     // blank padded to 8
  std::string product;    // 8 bytes, zero padded
};
std::vector<uint8_t> simOlderDriveErrorEntry(const SimDriveErrors& drive);
std::vector<uint8_t> simDriveErrorTable(uint16_t version, bool full, const std::vector<SimDriveErrors>& drives);

struct SimDeadDrive {
  SIM_OUTLINED_MEMBERS(SimDeadDrive);

  uint8_t seconds = 0, minutes = 0, hours = 0, day = 1, month = 0;
  uint16_t year = 2025;
  uint32_t reason = 0;
  // version 0
  uint8_t slot = 0, device = 0, channel = 0, entryType = 0, enclosure = 0;
  std::string vendorProduct;  // 16 bytes, zero padded
  uint64_t deviceAddress = 0;
  // version 1
  std::string serial;  // blank padded to 20
  std::array<uint8_t, 8> wwn{};
  std::string vendor;   // blank padded to 8
  std::string product;  // 8 bytes, zero padded
};
std::vector<uint8_t> simDeadDriveEntry(uint16_t version, const SimDeadDrive& drive);

}  // namespace rezsim
STOR_NAMESPACE_END
