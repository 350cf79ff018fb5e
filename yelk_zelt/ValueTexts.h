#pragma once
// The fixed texts with which brannet shows codes and sizes of the tiering
// configuration: RAID levels, controller, logical-drive and drive states,
// object health, and sizes in GB, KB and MB.

#include <stdint.h>

#include <string>

// RAID level of a logical drive ("0", "1E", "6 XOR", ...); "Unknown" for any
// other value.
const char* getRAIDLevelString(int raidLevel);
const char* getAdapterStatus(int controllerStatus);
const char* getLogicalState(int state, int subState);
const char* getLogicalSubState(int subState);
const char* getPhysicalState(int state);

// The text past its leading blanks; null for null.
const char* hideWhitespace(const char* text);

// Decimal text of an unsigned 64-bit value.
std::string u64ToString(uint64_t value);
// A size in 512-byte sectors as whole "KB" below 1024 KB, else whole "MB".
std::string convertChunkInBytes(unsigned long sectors);
// A size in 512-byte sectors as "%.2f GB".
std::string sectorsInGB(uint64_t sectors);

// The health of a pool, volume or logical device.
template <typename Object>
const char* healthText(const Object& object) {
  if (object.isOnline()) return "Online";
  if (object.isOffline()) return "Offline";
  if (object.isSubOptimal()) return "SubOptimal";
  return "Unknown";
}
