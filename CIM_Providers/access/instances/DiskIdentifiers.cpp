/*
 * Reads decimal ids joined by underscores: parseIdentifierFields cuts the text and parseDecimal
 * checks each piece, and results are handed over only once everything has passed.
 */
#include "CIM_Providers/access/instances/DiskIdentifiers.h"

ACCESS_NAMESPACE_BEGIN

bool parseDecimal(const std::string& field, uint64_t largest, uint64_t& value) {
  if (field.empty()) return false;
  uint64_t result = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so `result` cannot wrap. With `largest` 2147483646 and `result`
    // 214748364, digit 6 passes and digit 7 is refused.
    if (result > (largest - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = result;
  return true;
}

bool parseIdentifierFields(const std::string& text, size_t count, uint64_t largest, std::vector<uint64_t>& fields) {
  std::vector<uint64_t> parsed;
  size_t begin = 0;
  while (true) {
    // Neighbouring, leading or trailing underscores yield an empty piece, which parseDecimal
    // refuses.
    const size_t end = text.find('_', begin);
    uint64_t value = 0;
    if (!parseDecimal(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin), largest,
                      value))
      return false;
    parsed.push_back(value);
    if (parsed.size() > count) return false;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  if (parsed.size() != count) return false;
  fields = parsed;
  return true;
}

ACCESS_NAMESPACE_END
