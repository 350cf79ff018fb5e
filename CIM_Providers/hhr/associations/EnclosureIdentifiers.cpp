/*
 * Turns enclosure and part identifiers into comparable "<controller>_<channel>_<device>" texts.
 * Each public function splits its input at "_", checks the pieces and returns one key, or nothing
 * when the input is absent or malformed. enclosureOfTag pairs with enclosureOfElement, and
 * enclosureOfTagOnChannel with enclosureOfPart; mixing the pairs would compare channels written
 * differently.
 */
#include "CIM_Providers/hhr/associations/EnclosureIdentifiers.h"

#include <vector>

#include "CIM_Providers/hhr/associations/MatchRule.h"

HHR_NAMESPACE_BEGIN

namespace {

// Empty pieces are kept, so "1__8" gives "1", "" and "8", and an empty text gives one empty piece.
// Starting with one piece keeps back() valid.
std::vector<std::string> partsOf(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '_') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// The size test comes first because it guards the indexing.
bool firstThreePresent(const std::vector<std::string>& parts) {
  return parts.size() >= 3 && !parts[0].empty() && !parts[1].empty() && !parts[2].empty();
}

// Parts never hold "_", so the joined text names the three parts alone.
std::string joined(const std::string& controller, const std::string& channel, const std::string& device) {
  return controller + "_" + channel + "_" + device;
}

}  // namespace

std::optional<std::string> enclosureOfTag(const std::optional<std::string>& tag) {
  if (!tag) return std::nullopt;
  const std::vector<std::string> parts = partsOf(*tag);
  if (parts.size() != 3 || !firstThreePresent(parts)) return std::nullopt;
  return *tag;
}

// The index is counted but not inspected: "1_0_8_3" gives "1_0_8".
std::optional<std::string> enclosureOfElement(const std::optional<std::string>& element) {
  if (!element) return std::nullopt;
  const std::vector<std::string> parts = partsOf(*element);
  if (parts.size() != 4 || !firstThreePresent(parts)) return std::nullopt;
  return joined(parts[0], parts[1], parts[2]);
}

// The channel argument replaces the tag's own second piece: "1_0_8" with channel 2 gives "1_2_8".
std::optional<std::string> enclosureOfTagOnChannel(const std::optional<std::string>& tag,
                                                   const std::optional<uint32_t>& channel) {
  if (!tag || !channel) return std::nullopt;
  const std::vector<std::string> parts = partsOf(*tag);
  if (!firstThreePresent(parts)) return std::nullopt;
  return joined(parts[0], std::to_string(*channel), parts[2]);
}

// Rewriting the channel as a plain number drops leading zeros, so "1_02_8_3" gives "1_2_8" and
// equals the enclosure's key.
std::optional<std::string> enclosureOfPart(const std::optional<std::string>& part) {
  if (!part) return std::nullopt;
  const std::vector<std::string> parts = partsOf(*part);
  uint32_t channel = 0;
  if (!firstThreePresent(parts) || !readStrictNumber(parts[1], channel)) return std::nullopt;
  return joined(parts[0], std::to_string(channel), parts[2]);
}

HHR_NAMESPACE_END
