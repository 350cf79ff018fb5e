/*
 * Tests texts for printable characters and overwrites a bad one in place.
 */
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"

#include <cctype>
#include <cstring>

STOR_NAMESPACE_BEGIN

bool ZeltUtil::isValidPrintableString(const std::string& text) {
  for (char c : text) {
    // isprint is undefined for negative values, which a plain char above 127 may have.
    if (!std::isprint(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void ZeltUtil::fillEmptyStringIfInvalidChar(char** text) {
  if (text == nullptr || *text == nullptr) return;
  if (isValidPrintableString(*text)) return;
  // sizeof counts the terminator too.
  std::memcpy(*text, "Unknown", sizeof "Unknown");
}

STOR_NAMESPACE_END
