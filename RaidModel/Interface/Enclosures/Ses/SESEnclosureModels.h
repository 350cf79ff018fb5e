#pragma once
// The maker's enclosure identifications that select special rules: the WWN
// taken from the configuration page, the serial number taken from the
// string-in page, the enclosure key by WWN, and the firmware download routine.

#include <cstring>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

namespace sesmodels {

// Vendor identification (trailing blanks removed) of the maker's enclosures.
constexpr const char* kVendor = "WOX";

// Models whose configuration page carries the WWN in bytes 48-55.
constexpr const char* kWwnModels[] = {"WXJ212", "WXJ224", "WoxJbod2024"};
// Models whose string-in page carries the serial number at bytes 105-114.
constexpr const char* kSerialModels[] = {"WXJ212", "WXJ224", "WoxJbod2024", "WoxJbod2012"};

// upgradeFirmware: a model beginning with the raw-image identification (6
// characters) takes raw images; one beginning with the flash-image
// identification (11 characters, also in upper case) takes flash-image files.
constexpr const char* kRawImageModel = "WXJ212";
constexpr const char* kTfiModel = "WoxJbod2024";
constexpr const char* kTfiModelUpper = "WOXJBOD2024";

template <size_t N>
inline bool isOneOf(const char* text, const char* const (&list)[N]) {
  for (const char* entry : list) {
    if (std::strcmp(text, entry) == 0) return true;
  }
  return false;
}

}  // namespace sesmodels

STOR_NAMESPACE_END
