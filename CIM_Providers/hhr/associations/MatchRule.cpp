#include "CIM_Providers/hhr/associations/MatchRule.h"

#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/associations/EnclosureIdentifiers.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr unsigned kHead = 1;
constexpr unsigned kTail = 2;

std::optional<std::string> identifier(const CIMInstance& end, const char* property) {
  std::optional<std::string> text = firstString(end, property);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> partOf(const CIMInstance& end, const char* property, unsigned part) {
  std::optional<std::string> text = identifier(end, property);
  if (!text) return std::nullopt;
  std::string cut = CommonFunctions::getStringAt(*text, part);
  if (cut.empty()) return std::nullopt;
  return cut;
}

std::optional<uint32_t> numberOf(const std::optional<std::string>& text) {
  uint32_t number = 0;
  if (!text || !readStrictNumber(*text, number)) return std::nullopt;
  return number;
}

// The text between the first and the second "_" (to the end without a
// second one); absent without a first "_".
std::optional<std::string> headOfTail(const CIMInstance& end, const char* property) {
  std::optional<std::string> text = identifier(end, property);
  if (!text || text->find('_') == std::string::npos) return std::nullopt;
  std::string cut = CommonFunctions::getStringAt(CommonFunctions::getStringAt(*text, kTail), kHead);
  if (cut.empty()) return std::nullopt;
  return cut;
}

template <typename T>
bool bothEqual(const std::optional<T>& left, const std::optional<T>& right) {
  return left && right && *left == *right;
}

}  // namespace

bool readStrictNumber(const std::string& text, uint32_t& number) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

bool relates(MatchRule rule, const CIMInstance& antecedent, const char* antecedentProperty,
             const CIMInstance& dependent, const char* dependentProperty) {
  switch (rule) {
    case MatchRule::Always:
      return true;
    case MatchRule::WholeText:
    case MatchRule::FirstValue:
      return bothEqual(identifier(antecedent, antecedentProperty), identifier(dependent, dependentProperty));
    case MatchRule::TailTexts:
      return bothEqual(partOf(antecedent, antecedentProperty, kTail), partOf(dependent, dependentProperty, kTail));
    case MatchRule::TailToHeadText:
      return bothEqual(partOf(antecedent, antecedentProperty, kTail), partOf(dependent, dependentProperty, kHead));
    case MatchRule::HeadToTailText:
      return bothEqual(partOf(antecedent, antecedentProperty, kHead), partOf(dependent, dependentProperty, kTail));
    case MatchRule::TailToHeadNumber:
      return bothEqual(numberOf(partOf(antecedent, antecedentProperty, kTail)),
                       numberOf(partOf(dependent, dependentProperty, kHead)));
    case MatchRule::TailNumbers:
      return bothEqual(numberOf(partOf(antecedent, antecedentProperty, kTail)),
                       numberOf(partOf(dependent, dependentProperty, kTail)));
    case MatchRule::HeadToWholeText:
      return bothEqual(partOf(antecedent, antecedentProperty, kHead), identifier(dependent, dependentProperty));
    case MatchRule::NumberToTailNumber: {
      // The dependent's identifier must hold a "_" for a tail to exist.
      std::optional<std::string> whole = identifier(dependent, dependentProperty);
      if (!whole || whole->find('_') == std::string::npos) return false;
      return bothEqual(firstUint32(antecedent, antecedentProperty), numberOf(partOf(dependent, dependentProperty, kTail)));
    }
    case MatchRule::WholeToHeadText:
      return bothEqual(identifier(antecedent, antecedentProperty), partOf(dependent, dependentProperty, kHead));
    case MatchRule::BothPresent:
      return identifier(antecedent, antecedentProperty).has_value() &&
             identifier(dependent, dependentProperty).has_value();
    case MatchRule::TailLeadingNumbers:
      return bothEqual(numberOf(headOfTail(antecedent, antecedentProperty)),
                       numberOf(headOfTail(dependent, dependentProperty)));
    case MatchRule::TailToTailHeadText:
      return bothEqual(partOf(antecedent, antecedentProperty, kTail), headOfTail(dependent, dependentProperty));
    case MatchRule::EnclosureElement:
      return isElementOfEnclosure(identifier(antecedent, antecedentProperty), identifier(dependent, dependentProperty));
    case MatchRule::EnclosurePart:
      return isPartOfEnclosure(identifier(antecedent, antecedentProperty), firstUint32(antecedent, "ChannelID"),
                               identifier(dependent, dependentProperty));
  }
  return false;
}

HHR_NAMESPACE_END
