#pragma once
// Reading a method's out-arguments as a CIM client gets them, and Base64 as
// a client writes it (the provider's own encoder is not in the test
// programs).

#include <stdint.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "sim/cmpi/SimCmpiObjects.h"

namespace kalvorintest {

inline std::string base64(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t left = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = group << 8 | (k < left ? bytes[at + k] : 0);
    for (size_t k = 0; k < 4; ++k) text += k <= left ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

// The quoted texts of a rendered value, in order.
inline std::vector<std::string> quoted(const std::string& rendered) {
  std::vector<std::string> texts;
  const std::regex text("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(rendered.begin(), rendered.end(), text); it != std::sregex_iterator(); ++it)
    texts.push_back((*it)[1]);
  return texts;
}

// The rendered value of an out-argument, "(absent)" when there is none.
inline std::string valueOf(const std::vector<cmpisim::SimNamedData>& out, const std::string& name) {
  for (const cmpisim::SimNamedData& data : out) {
    if (data.name == name) return cmpisim::renderData(data.data);
  }
  return "(absent)";
}

inline std::vector<std::string> namesOf(const std::vector<cmpisim::SimNamedData>& out) {
  std::vector<std::string> names;
  for (const cmpisim::SimNamedData& data : out) names.push_back(data.name);
  return names;
}

}  // namespace kalvorintest
