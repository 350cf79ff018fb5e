#pragma once
// What the simulated firmware keeps of its statistics and logs: the
// statistics block's shape and counters (container command 244), the SMART
// history buffer with its module dictionaries (263), the event log (FIBs 900
// and 901), the drive error table and the dead-drive log (VM command 21) and
// the controller-internal logs (FIBs 911 and 912).

#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"
#include "sim/machine/SimOutlinedMembers.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

// The statistics block: its version (0x30000, 0x20000 or any other), the
// flags of its two sections (read at 3.0 only) and the handles of its
// entries. Counters carry a pattern of their entry and offset (SimStatsBlock.h)
// until the counters are cleared.
struct SimStatistics {
  uint32_t version = 0x30000;
  uint32_t logicalDriveFlags = 1;
  uint32_t physicalDriveFlags = 1;
  std::vector<uint32_t> logicalDrives = {0, 1};
  std::vector<uint32_t> physicalDrives = {0x00000000u, 0x00000001u, 0x01000002u};
  uint32_t secondsSinceUpdate = 7;
  bool cleared = false;
  uint32_t clears = 0;  // requests 2 answered, counted by the simulator
};

// One module of a SMART history source: its id and its message formats (one
// 80-byte dictionary entry each).
struct SimHistoryModule {
  uint32_t id = 0;
  std::vector<std::string> formats;
};

struct SimSmartHistory {
  uint32_t formatVersion = 1;
  uint32_t readPosition = 0;
  uint32_t bufferSize = 8192;
  uint32_t clockFrequency = 1000000;
  std::vector<uint8_t> data;  // 64-byte records
  bool logFound = true;       // false: data chunks answer 151
  std::vector<SimHistoryModule> sources[2];
};

// One record of the event log: a word, the time stamp and the 136-byte event
// notification.
struct SimEventLogRecord {
  uint32_t word = 0;
  uint32_t timeStamp = 0;
  std::vector<uint8_t> notification;
};

// The drive error table in its older form (12-byte entries, sub-commands 2
// and 3) or its newer form (one block, sub-commands 12 and 14), and the
// dead-drive log (header version 0: 48-byte entries, count by sub-command 6;
// version 1: 56-byte entries, count in the header).
struct SimDriveLogs {
  bool newErrorTable = true;
  std::vector<uint8_t> errorTable;
  std::vector<std::vector<uint8_t>> oldErrorEntries;
  uint16_t deadDriveVersion = 1;
  std::vector<std::vector<uint8_t>> deadDrives;
  std::vector<std::pair<uint32_t, uint32_t>> counterClears;  // drive word, counter selector
  uint32_t deadDriveClears = 0;
};

// A controller-internal log: the 23-byte description's two values and name,
// and its data, sent in the reply when it fits and `continued` is false.
struct SimInternalLog {
  uint32_t value = 0;
  uint8_t smallValue = 0;
  std::string name;
  std::vector<uint8_t> data;
  bool continued = false;
  // A faulty firmware's length word for data sent in the reply; 0: the
  // data's own length.
  uint32_t claimedLength = 0;
};

struct SimLogs {
  SIM_OUTLINED_MEMBERS(SimLogs);

  SimStatistics statistics;
  SimSmartHistory history;
  std::vector<SimEventLogRecord> events;
  uint32_t eventLogResets = 0;
  SimDriveLogs drives;
  std::map<uint32_t, SimInternalLog> internalLogs;
};

}  // namespace rezsim
STOR_NAMESPACE_END
