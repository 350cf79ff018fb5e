/*
 * Reads the numbers out of "_"-joined ids strictly, giving no value for a bad part instead of a
 * zero that could name a real drive.
 */
#include "CIM_Providers/hhr/extents/ExtentIds.h"

#include <climits>

#include "CIM_Providers/framework/CommonFunctions.h"

HHR_NAMESPACE_BEGIN

std::optional<unsigned> leadingNumber(const std::string& text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  unsigned long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = number * 10 + static_cast<unsigned>(c - '0');
    // Tested after each digit, so the number stays far below the 64-bit limit.
    if (number > INT_MAX) return std::nullopt;
  }
  return static_cast<unsigned>(number);
}

std::optional<std::string> rebuiltId(const std::string& id, unsigned count) {
  std::string out;
  for (unsigned part = 1; part <= count; ++part) {
    std::optional<unsigned> number = leadingNumber(CommonFunctions::getStringAt(id, part));
    if (!number) return std::nullopt;
    if (part > 1) out += "_";
    // Writing the number back drops leading zeros and trailing text: "00_1x_7" with a count of 2
    // gives "0_1".
    out += std::to_string(*number);
  }
  return out;
}

HHR_NAMESPACE_END
