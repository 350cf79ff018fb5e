/*
 * Applies the naming, size and pool-state rules of a create request. The refusing functions write
 * their own message to standard error, so a caller just passes the result on. A NamingRule table
 * supplies the texts and the duplicate lookup, which lets one routine check both pools and
 * volumes. Sizes are counted in 512-byte sectors and turned into GB for messages.
 */
#include "yelk_zelt/CreateRules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "yelk_zelt/InputParsing.h"

const char* const kUnderOneGBMessage = "The requested pool size for Virtual Volume creation should be >= 1 GB. \n";

const NamingRule kPoolNaming = {
    "The maximum size for Virtual pool name is %d characters.\n",
    "\nOne or more characters in the Virtual Pool name is invalid.\n",
    "\nThere is already a Virtual Pool with name: %s\n",
    "The maximum size for Virtual pool description is %d characters.\n",
    zelt::ZeltUtil::checkVirtualPoolPresentByName,
};

const NamingRule kVolumeNaming = {
    "The maximum size for Virtual volume name is %d characters.\n",
    "\nOne or more characters in the Virtual volume name is invalid.\n",
    "\nThere is already a Virtual Volume with name: %s\n",
    "The maximum size for Virtual volume description is %d characters.\n",
    zelt::ZeltUtil::checkVirtualVolumePresentByName,
};

namespace {

// The largest GB value whose sectors fit the 64-bit count.
constexpr double kLargestSizeGB = 18446744073709551615.0 / kSectorsPerGB;

}  // namespace

// The cast comes before the multiplication, so a large sector count can't wrap in 64-bit
// arithmetic. 2097152 sectors give 1.0.
double gigabytesOfSectors(BLOCK_T sectors) { return static_cast<double>(sectors) * 512 / (1024.0 * 1024 * 1024); }

// "1.5", ".5" and "5." pass; an empty word, ".", "-1" and "1e3" don't. Zero passes too, so a
// minimum size needs its own check.
bool isPlainDecimalSize(const char* text) {
  bool point = false;
  bool digit = false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c))) {
      digit = true;
    } else if (*c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // The limit works out at 2^64 / 2^21 = 2^43 GB, and the strict comparison keeps the sector count
  // below 2^64.
  return digit && std::strtod(text, nullptr) < kLargestSizeGB;
}

// With chunks of 2048 sectors the limit is 2048 * 33554432 = 2^36 sectors, or 32 TB. A volume of
// exactly that size passes.
bool refuseAboveLargestVolume(BLOCK_T sectors, BLOCK_T chunkSize) {
  // A chunk size past any real one would overflow the product: no limit then.
  const BLOCK_T largest = chunkSize > UINT64_MAX / kMaxVolumeChunks ? UINT64_MAX : chunkSize * kMaxVolumeChunks;
  if (sectors <= largest) return false;
  std::fprintf(stderr,
               "The requested volume size %.2f GB is more than allowed size %.2f TB for Virtual Volume creation. \n",
               gigabytesOfSectors(sectors), gigabytesOfSectors(largest) / 1024);
  return true;
}

bool refuseOfflinePool(const zelt::VirtualPoolSpec& pool) {
  if (pool.status != 0) return false;
  std::fprintf(stderr, "The Virtual Pool - %s is OFFLINE. Please get it in ONLINE state. \n", pool.name);
  return true;
}

unsigned int refuseBadNaming(const std::string& name, const std::string& description, zelt::Adapter* adapter,
                             const NamingRule& rule) {
  if (name.size() > kMaxNameLength) {
    std::fprintf(stderr, rule.nameTooLong, static_cast<int>(kMaxNameLength));
    return 3;
  }
  if (checkNameRange(name.c_str()) == YELK_INVALID_NUMBER) {
    std::fputs(rule.badCharacters, stderr);
    return 3;
  }
  // The adapter is asked after the length and character checks, so just a well-formed name is
  // looked up.
  if (rule.isTaken(adapter, name)) {
    std::fprintf(stderr, rule.nameTaken, name.c_str());
    return 2;
  }
  if (description.size() > kMaxDescriptionLength) {
    std::fprintf(stderr, rule.descriptionTooLong, static_cast<int>(kMaxDescriptionLength));
    return 3;
  }
  return 0;
}
