#pragma once
// Limits, size conversions and refusals that the three CREATE forms share.

#include <string>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/VirtualPoolSpec.h"

namespace zelt {
class Adapter;
}

constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxDescriptionLength = 63;
constexpr unsigned int kMaxPools = 4;
constexpr unsigned int kMaxVolumes = 2;
constexpr size_t kMaxPoolDevices = 8;
constexpr BLOCK_T kSectorsPerGB = 2097152;
// A volume holds at most this many chunks of its Tier 0 pool.
constexpr BLOCK_T kMaxVolumeChunks = 33554432;

extern const char* const kUnderOneGBMessage;

double gigabytesOfSectors(BLOCK_T sectors);
// A size word in GB: digits with at most one '.', at least one digit, and a
// value whose sectors can be counted.
bool isPlainDecimalSize(const char* text);
// Writes the size refusal and answers true when `sectors` pass the largest
// volume that chunks of `chunkSize` sectors allow.
bool refuseAboveLargestVolume(BLOCK_T sectors, BLOCK_T chunkSize);
// Writes the offline refusal and answers true for an offline pool.
bool refuseOfflinePool(const zelt::VirtualPoolSpec& pool);

// One kind of object's name rule: its refusal texts, in the order of the
// checks, and its test whether the adapter already has the name.
struct NamingRule {
  const char* nameTooLong;  // "%d": the longest name
  const char* badCharacters;
  const char* nameTaken;  // "%s": the name
  const char* descriptionTooLong;  // "%d": the longest description
  bool (*isTaken)(zelt::Adapter* adapter, std::string name);
};
extern const NamingRule kPoolNaming;
extern const NamingRule kVolumeNaming;

// Writes the first refusal of the name and description and answers its
// result: 3 for a name too long or of bad characters or a description too
// long, 2 for a name taken; 0 when both pass.
unsigned int refuseBadNaming(const std::string& name, const std::string& description, zelt::Adapter* adapter,
                             const NamingRule& rule);
