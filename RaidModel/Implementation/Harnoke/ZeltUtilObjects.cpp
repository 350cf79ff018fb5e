// The rules about pools and volumes that the command-line tool's commands
// and printers share: sizes, volume and cache types, names.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kFeatureTiered = 0x100, kFeatureCached = 0x200;
constexpr uint32_t kFeatureWriteBack = 0x20, kFeatureWriteThrough = 0x40;
constexpr size_t kMaxDeviceNameLength = 32;

// The visit has no early exit, so found is only ever set to true and a later object with another
// name cannot undo a match.
template <typename Object>
bool hasObjectNamed(Adapter* adapter, const char* kind, const std::string& name) {
  bool found = false;
  forEachOfKind<Object>(adapter, kind, [&](Object& object) {
    if (strcasecmp(object.getName(), name.c_str()) == 0) found = true;
  });
  return found;
}

}  // namespace

BLOCK_T ZeltUtil::getSectorsFromGB(double gb, BLOCK_T alignment) {
  // A GB here is 2^30 bytes, or 2097152 sectors, so 1.5 GB gives 3145728.
  double sectors = gb * 1024 * 1024 * 2;
  if (!(sectors >= 1)) return 0;  // also NaN
  constexpr double kLimit = 18446744073709551616.0;  // 2^64
  // Casting a double that the integer type cannot hold is undefined, so the limit is tested before
  // the cast.
  BLOCK_T whole = sectors >= kLimit ? std::numeric_limits<BLOCK_T>::max() : static_cast<BLOCK_T>(sectors);
  // Rounds down, so the result never exceeds the size asked for: 1000 sectors at alignment 64
  // become 960. A size below the alignment becomes 0.
  if (alignment != 0) whole -= whole % alignment;
  return whole;
}

// The tiered bit wins when both are set: 0x300 gives TIERED_VOLUME.
VolumeType ZeltUtil::getVolumeTypeByFeatureBit(uint32_t features) {
  if (features & kFeatureTiered) return TIERED_VOLUME;
  if (features & kFeatureCached) return CACHED_VOLUME;
  return UNKNOWN_VOLUME;
}

VolumeType ZeltUtil::getVolumeType(ZeltVirtualVolume* volume) {
  if (volume == nullptr) return UNKNOWN_VOLUME;
  // The data-cache flag outranks the feature bits, so it must be set on the volume before its type
  // is asked for.
  if (volume->isDataCacheVolume()) return CACHED_LD;
  return getVolumeTypeByFeatureBit(volume->getFeatures());
}

CacheType ZeltUtil::getCacheType(ZeltVirtualVolume* volume) {
  if (volume == nullptr) return UNKNOWN_CACHE;
  // Write-back is tested first and wins if both bits are set.
  if (volume->getFeatures() & kFeatureWriteBack) return WB_CACHE;
  if (volume->getFeatures() & kFeatureWriteThrough) return WT_CACHE;
  return UNKNOWN_CACHE;
}

bool ZeltUtil::checkVirtualPoolPresentByName(Adapter* adapter, std::string name) {
  return hasObjectNamed<ZeltVirtualPool>(adapter, "VirtualPool", name);
}

bool ZeltUtil::checkVirtualVolumePresentByName(Adapter* adapter, std::string name) {
  return hasObjectNamed<ZeltVirtualVolume>(adapter, "VirtualVolume", name);
}

// Starts at the lowest number that is no object's id, then counts up past names already taken.
// With ids 0 and 1 in use and one of those volumes named "Volume2", n starts at 2, "Volume2" is
// rejected and "Volume3" is returned.
std::string ZeltUtil::buildDeviceName(Adapter* adapter, int kind) {
  const char* format = nullptr;
  switch (kind) {
    case NAME_POOL: format = "Pool%u"; break;
    case NAME_INTERNAL_POOL: format = "InternalPool%u"; break;
    case NAME_VOLUME: format = "Volume%u"; break;
    default: return "";
  }
  std::set<std::string> names;
  std::set<unsigned> ids;
  if (kind == NAME_VOLUME) {
    forEachOfKind<ZeltVirtualVolume>(adapter, "VirtualVolume", [&](ZeltVirtualVolume& volume) {
      names.insert(volume.getName());
      ids.insert(volume.getVirtualVolumeID());
    });
  } else {
    forEachOfKind<ZeltVirtualPool>(adapter, "VirtualPool", [&](ZeltVirtualPool& pool) {
      // An internal pool's name and id compete only with other internal pools, while a NAME_POOL
      // request takes every pool into account.
      if (kind == NAME_INTERNAL_POOL && !pool.isDataCacheInternalPool()) return;
      names.insert(pool.getName());
      ids.insert(pool.getVirtualPoolID());
    });
  }
  unsigned n = 0;
  while (ids.count(n) != 0) ++n;
  std::string name;
  do {
    char text[64];
    std::snprintf(text, sizeof text, format, n++);
    name = text;
  } while (names.count(name) != 0 && name.size() < kMaxDeviceNameLength);
  return name;
}

std::string ZeltUtil::trimString(std::string& text, std::string& characters) {
  size_t first = text.find_first_not_of(characters);
  // A text that is empty or made up of set characters only ends here; past this point last is
  // found too. For "  ab " and a blank, first is 2 and last is 3, which gives "ab".
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

std::string ZeltUtil::getFetchFlushModeStr(FetchFlushModeValues mode) {
  switch (static_cast<uint32_t>(mode)) {
    case FFMODE_AGGRESSIVE: return "Aggressive";
    case FFMODE_NORMAL: return "Normal";
    case FFMODE_PASSIVE: return "Passive";
    default: return "Unknown";
  }
}

STOR_NAMESPACE_END
