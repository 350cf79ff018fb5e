#pragma once
// Small helpers of the tiering library.

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class ZeltUtil {
 public:
  ZeltUtil() = delete;

  // True when every character is printable; true for the empty text.
  static bool isValidPrintableString(const std::string& text);
  // Overwrites a text holding a non-printable character with "Unknown"; the
  // text's buffer must hold at least 8 bytes.
  static void fillEmptyStringIfInvalidChar(char** text);
};

STOR_NAMESPACE_END
