/*
 * Turns numeric codes and sizes into display text. The code lookups return string literals, so
 * callers never free them, and a number without an entry becomes "Unknown" instead of an error.
 * The size functions build new strings and count in steps of 1024, although their units read KB,
 * MB and GB.
 */
#include "yelk_zelt/ValueTexts.h"

#include <cstdio>

#include "RaidLib/Util/EnumRaidLevel.h"

namespace {

// Logical-drive states and sub-states, and controller states, as the
// controller families number them.
enum : int {
  // The values must match the numbers the controllers report, so they are fixed codes and not a
  // free ordering.
  LD_FREE = 0,
  LD_OFFLINE = 1,
  LD_OKAY = 2,
  LD_CRITICAL = 3,
  LD_MIGRATING = 4,
  LD_SYSTEM = 5,
  LD_CRITICAL_MIGRATING = 6,
  LD_CRITICAL_SYSTEM = 7,
  LD_DEGRADED_FAULT_TOLERANT = 8,
  LD_DEGRADED_FAULT_TOLERANT_MIGRATING = 9,
  LD_DEGRADED_FAULT_TOLERANT_SYSTEM = 10,
};
// Sub-states are a separate numbering: 5 is LD_SYSTEM as a state but uninitialized as a sub-state,
// so the two must not be mixed.
enum : int { LD_SUB_UNINITIALIZED = 5, LD_SUB_INITIALIZING = 6, LD_SUB_IMPACTED = 7 };

}  // namespace

const char* getRAIDLevelString(int raidLevel) {
  switch (raidLevel) {
    case zelt::RAID0: return "0";
    case zelt::RAID1: return "1";
    case zelt::RAID1E: return "1E";
    case zelt::RAID5: return "5";
    case zelt::RAID5E: return "5E";
    case zelt::RAID5EE: return "5EE";
    case zelt::RAID00: return "00";
    case zelt::RAID10: return "10";
    case zelt::RAID1E0: return "1E0";
    case zelt::RAID50: return "50";
    case zelt::RAID5E0: return "5E0";
    case zelt::SPANNED_VOLUME: return "Spanned_volume";
    case zelt::RAID_VOLUME: return "RAID_volume";
    case zelt::SIMPLE_VOLUME: return "Simple_volume";
    // The XOR and Reed-Solomon variants are separate enum values, and the text keeps them apart.
    case zelt::RAID6: return "6 XOR";
    case zelt::RAID60: return "60 XOR";
    case zelt::RAID6RS: return "6 Reed-Solomon";
    case zelt::RAID60RS: return "60 Reed-Solomon";
    default: return "Unknown";
  }
}

const char* getAdapterStatus(int controllerStatus) {
  switch (controllerStatus) {
    case 0: return "Optimal";
    case 1: return "Failed";
    case 2: return "Passive";
    case 3: return "Removed";
    case 4: return "Signature Error";
    case 5: return "Inaccessible";
    // 6 has no entry, so it falls through to "Unknown".
    case 7: return "Down";
    case 8: return "Driver Update Required";
    default: return "Unknown";
  }
}

// The sub-state refines only the offline and okay states. State 1 with sub-state 6 gives
// "Clearing" and with 0 gives "Failed", while state 3 gives "Degraded" whatever the sub-state is.
const char* getLogicalState(int state, int subState) {
  switch (state) {
    case LD_FREE: return "Does Not Exist";
    case LD_OFFLINE:
      if (subState == LD_SUB_UNINITIALIZED) return "Uninitialized";
      if (subState == LD_SUB_INITIALIZING) return "Clearing";
      return "Failed";
    case LD_OKAY: return subState == LD_SUB_IMPACTED ? "Impacted" : "Optimal";
    case LD_CRITICAL: return "Degraded";
    case LD_MIGRATING: return "Logical device Reconfiguring";
    case LD_SYSTEM: return "System";
    case LD_CRITICAL_MIGRATING: return "Degraded, Reconfiguring";
    case LD_CRITICAL_SYSTEM: return "Degraded, System";
    case LD_DEGRADED_FAULT_TOLERANT: return "Suboptimal, Fault Tolerant";
    case LD_DEGRADED_FAULT_TOLERANT_MIGRATING: return "Suboptimal, Reconfiguring";
    case LD_DEGRADED_FAULT_TOLERANT_SYSTEM: return "Suboptimal, System";
    default: return "Unknown";
  }
}

// Names the sub-state alone, without the main state, so 0 gives "Unknown" here.
const char* getLogicalSubState(int subState) {
  switch (subState) {
    case LD_SUB_UNINITIALIZED: return "Uninitialized";
    case LD_SUB_INITIALIZING: return "Clearing";
    case LD_SUB_IMPACTED: return "Impacted";
    default: return "Unknown";
  }
}

const char* getPhysicalState(int state) {
  switch (state) {
    case 0: return "Ready";
    case 1: return "Online";
    case 2: return "Failed";
    case 3: return "Standby";
    case 4: return "Hot Spare";
    case 5: return "Rebuilding";
    case 6: return "Partitioned";
    case 7: return "Does Not Exist";
    case 8: return "Unsupported";
    case 9: return "Copying Back";
    case 10: return "Raw (Pass Through)";
    default: return "Unknown";
  }
}

// The result points into `text` itself, so it lives only as long as that buffer. Only blanks are
// skipped, not tabs.
const char* hideWhitespace(const char* text) {
  if (text == nullptr) return nullptr;
  while (*text == ' ') ++text;
  return text;
}

std::string u64ToString(uint64_t value) {
  // Without this case the loop below would not run and zero would give an empty string.
  if (value == 0) return "0";
  std::string digits;
  // Digits come lowest first, so each goes to the front: 205 grows as "5", "05", "205".
  for (; value != 0; value /= 10) digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
  return digits;
}

std::string convertChunkInBytes(unsigned long sectors) {
  char text[32];
  // Two sectors make one KB. 2047 sectors are 1023.5 and print as "1023 KB", since the cast cuts
  // the fraction; 2048 sectors reach the limit and print as "1 MB".
  double kb = static_cast<double>(sectors) * 512 / 1024;
  if (kb < 1024) {
    std::snprintf(text, sizeof text, "%ld KB", static_cast<long>(kb));
  } else {
    std::snprintf(text, sizeof text, "%ld MB", static_cast<long>(static_cast<double>(sectors) * 512 / 1024 / 1024));
  }
  return text;
}

std::string sectorsInGB(uint64_t sectors) {
  char text[64];
  // The conversion to double comes first, so the multiplication cannot wrap around in 64 bits.
  // 3145728 sectors give "1.50 GB".
  std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(sectors) * 512 / 1024 / 1024 / 1024);
  return text;
}
