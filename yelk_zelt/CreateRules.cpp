#include "yelk_zelt/CreateRules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

const char* const kUnderOneGBMessage = "The requested pool size for Virtual Volume creation should be >= 1 GB. \n";

namespace {

// The largest GB value whose sectors fit the 64-bit count.
constexpr double kLargestSizeGB = 18446744073709551615.0 / kSectorsPerGB;

}  // namespace

double gigabytesOfSectors(BLOCK_T sectors) { return static_cast<double>(sectors) * 512 / (1024.0 * 1024 * 1024); }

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
  return digit && std::strtod(text, nullptr) < kLargestSizeGB;
}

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
