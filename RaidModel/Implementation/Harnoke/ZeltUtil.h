#pragma once
// Small helpers of the tiering library.

#include <stdint.h>

#include <string>
#include <utility>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class Adapter;
STOR_NAMESPACE_END

STOR_NAMESPACE_BEGIN

class ZeltUtil {
 public:
  ZeltUtil() = delete;

  // True when every character is printable; true for the empty text.
  static bool isValidPrintableString(const std::string& text);
  // Overwrites a text holding a non-printable character with "Unknown"; the
  // text's buffer must hold at least 8 bytes.
  static void fillEmptyStringIfInvalidChar(char** text);

  // GB as 512-byte sectors, the fraction cut off, then lowered to a multiple
  // of the alignment (none when 0).
  static uint64_t getSectorsFromGB(double gb, uint64_t alignment);
  // True when the adapter has a pool (volume) of that name, ignoring case.
  static bool checkVirtualPoolPresentByName(Adapter* adapter, std::string name);
  static bool checkVirtualVolumePresentByName(Adapter* adapter, std::string name);
  // The default name of a new object: kind 1 "Pool%u", 2 "InternalPool%u",
  // 3 "Volume%u"; empty for another kind.
  static std::string buildDeviceName(Adapter* adapter, int kind);
  // The text without the leading and trailing characters of `chars`.
  static std::string trimString(std::string& text, std::string& chars);
};

// Orders (device number, size) pairs largest size first.
bool descendSortLD(const std::pair<int, uint64_t>& first, const std::pair<int, uint64_t>& second);

STOR_NAMESPACE_END
