#pragma once
// Small helpers of the tiering library.

#include <stdint.h>

#include <string>
#include <utility>

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/StorFlavour.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class ZeltVirtualVolume;

// What a volume is, from its feature bits and its member pools.
enum VolumeType { UNKNOWN_VOLUME = 0, TIERED_VOLUME = 1, CACHED_VOLUME = 2, CACHED_LD = 3 };
// The cache mode of a cached volume.
enum CacheType { UNKNOWN_CACHE = 0, WB_CACHE = 1, WT_CACHE = 2 };
// The fetch/flush modes are the volume record's knob values.
typedef EnumFetchFlushMode FetchFlushModeValues;

// Kinds of default names that buildDeviceName proposes.
enum DeviceNameKind { NAME_POOL = 1, NAME_INTERNAL_POOL = 2, NAME_VOLUME = 3 };

// Orders (logical-device number, size) pairs largest size first.
inline bool descendSortLD(const std::pair<int, unsigned long long>& first,
                          const std::pair<int, unsigned long long>& second) {
  return first.second > second.second;
}

class ZeltUtil {
 public:
  ZeltUtil() = delete;

  // True when every character is printable; true for the empty text.
  static bool isValidPrintableString(const std::string& text);
  // Overwrites a text holding a non-printable character with "Unknown"; the
  // text's buffer must hold at least 8 bytes.
  static void fillEmptyStringIfInvalidChar(char** text);

  // A size in GB as 512-byte sectors, lowered to a multiple of the alignment
  // when that is not 0. Sizes that are not positive give 0, sizes past the
  // sector count's range its largest value.
  static BLOCK_T getSectorsFromGB(double gb, BLOCK_T alignment);
  static VolumeType getVolumeTypeByFeatureBit(uint32_t features);
  static VolumeType getVolumeType(ZeltVirtualVolume* volume);
  static CacheType getCacheType(ZeltVirtualVolume* volume);
  // Whether a pool (internal pools included) or a volume of the adapter has
  // the name, letter case ignored.
  static bool checkVirtualPoolPresentByName(Adapter* adapter, std::string name);
  static bool checkVirtualVolumePresentByName(Adapter* adapter, std::string name);
  // A free default name of the kind ("Pool%u", "InternalPool%u",
  // "Volume%u"); empty for any other kind.
  static std::string buildDeviceName(Adapter* adapter, int kind);
  // The text without the leading and trailing characters of the set.
  static std::string trimString(std::string& text, std::string& characters);
  static std::string getFetchFlushModeStr(FetchFlushModeValues mode);
};

STOR_NAMESPACE_END
