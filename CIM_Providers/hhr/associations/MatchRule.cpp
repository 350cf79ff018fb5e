/*
 * Decides whether two CIM instances belong together under a MatchRule. Each end is reduced on its
 * own to an optional text key: its property is read, cut at "_" where the rule asks for it, and
 * put into one standard form where numbers are compared. relates() then needs nothing more than
 * both keys present and equal. The two switch functions are halves of one definition, so a rule
 * changed in one usually has to change in the other.
 */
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

// Empty text is turned into absence here, so two ends with empty identifiers do not match each
// other.
std::optional<std::string> identifier(const CIMInstance& end, const char* property) {
  std::optional<std::string> text = firstString(end, property);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// An empty piece counts as absent too, which keeps two identifiers that both lack the piece from
// being related.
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

// Reading and printing again gives equal numbers equal text: "007" and "7" both become "7". That
// lets numeric rules share the plain string comparison in relates().
std::optional<std::string> numberText(const std::optional<std::string>& text) {
  std::optional<uint32_t> number = numberOf(text);
  if (!number) return std::nullopt;
  return std::to_string(*number);
}

// "<head>_<number>" of one end's identifier; absent unless both parts are.
std::optional<std::string> headAndNumber(const std::optional<std::string>& head,
                                         const std::optional<std::string>& number) {
  if (!head || !number) return std::nullopt;
  return *head + "_" + *number;
}

// The number after the first "_", which must be there.
std::optional<std::string> tailNumberText(const CIMInstance& end, const char* property) {
  // The "_" is tested on the whole identifier because the tail of a text without one is the whole
  // text, and a bare "7" would otherwise pass as a tail number.
  std::optional<std::string> whole = identifier(end, property);
  if (!whole || whole->find('_') == std::string::npos) return std::nullopt;
  return numberText(partOf(end, property, kTail));
}

// Prints the number in the same form as numberText, so a uint32 property can equal digits cut from
// a text.
std::optional<std::string> uint32Text(const CIMInstance& end, const char* property) {
  std::optional<uint32_t> number = firstUint32(end, property);
  if (!number) return std::nullopt;
  return std::to_string(*number);
}

// The text between the first and the second "_" (to the end without a
// second one); absent without a first "_".
std::optional<std::string> headOfTail(const CIMInstance& end, const char* property) {
  std::optional<std::string> text = identifier(end, property);
  if (!text || text->find('_') == std::string::npos) return std::nullopt;
  // Two cuts in a row: "DiskDrivePhysicalPackage_1_0_3" becomes "1_0_3", then "1".
  std::string cut = CommonFunctions::getStringAt(CommonFunctions::getStringAt(*text, kTail), kHead);
  if (cut.empty()) return std::nullopt;
  return cut;
}

}  // namespace

// On failure the caller's number is left untouched. Signs, spaces and an empty text are refused.
bool readStrictNumber(const std::string& text, uint32_t& number) {
  // UINT32_MAX has ten digits, and any ten digits fit the 64-bit sum, so the range test after the
  // loop cannot be fooled by overflow. Leading zeros count towards the length.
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

// Gives the antecedent's half of a rule. The dependent's property name matters to
// NumberToTailNumberSameHead alone.
std::optional<std::string> antecedentMatchValue(MatchRule rule, const CIMInstance& antecedent,
                                                const char* antecedentProperty, const char* dependentProperty) {
  switch (rule) {
    case MatchRule::Always:
      // A present but empty key: both ends return it, so every pair compares equal, whereas
      // nullopt would relate nothing.
      return std::string();
    case MatchRule::WholeText:
    case MatchRule::FirstValue:
      return identifier(antecedent, antecedentProperty);
    case MatchRule::TailTexts:
    case MatchRule::TailToHeadText:
      return partOf(antecedent, antecedentProperty, kTail);
    case MatchRule::HeadToTailText:
      return partOf(antecedent, antecedentProperty, kHead);
    case MatchRule::TailToHeadNumber:
      return numberText(partOf(antecedent, antecedentProperty, kTail));
    case MatchRule::NumberToTailNumber:
      return uint32Text(antecedent, antecedentProperty);
    case MatchRule::NumberToTailNumberSameHead:
      // The antecedent's own property holds just the number, so the head comes from its identifier
      // under the dependent's property name. An identifier "0_3" with number 5 gives "0_5", which
      // a dependent "0_05" also yields.
      return headAndNumber(partOf(antecedent, dependentProperty, kHead), uint32Text(antecedent, antecedentProperty));
    case MatchRule::HeadTextAndTailNumber:
      return headAndNumber(partOf(antecedent, antecedentProperty, kHead), tailNumberText(antecedent, antecedentProperty));
    case MatchRule::TailNumbers:
      return numberText(partOf(antecedent, antecedentProperty, kTail));
    case MatchRule::HeadToWholeText:
      return partOf(antecedent, antecedentProperty, kHead);
    case MatchRule::WholeToHeadText:
      return identifier(antecedent, antecedentProperty);
    case MatchRule::TailLeadingNumbers:
      return numberText(headOfTail(antecedent, antecedentProperty));
    case MatchRule::TailToTailHeadText:
      return partOf(antecedent, antecedentProperty, kTail);
    case MatchRule::EnclosureElement:
      return enclosureOfTag(identifier(antecedent, antecedentProperty));
    case MatchRule::EnclosurePart:
      // The channel comes from the "ChannelID" property, not from the tag, so a chassis without
      // that number matches no part.
      return enclosureOfTagOnChannel(identifier(antecedent, antecedentProperty), firstUint32(antecedent, "ChannelID"));
    case MatchRule::BothPresent:
      // Presence is the whole test; the identifier's text is dropped so that differing texts still
      // relate.
      if (!identifier(antecedent, antecedentProperty)) return std::nullopt;
      return std::string();
  }
  // Reached when the value is none of the handled rules; such a rule relates nothing.
  return std::nullopt;
}

// Gives the dependent's half, in the same form as the antecedent's. Under TailToHeadNumber, for
// example, "01_3" gives "1", as "qelController_1" does on the other end.
std::optional<std::string> dependentMatchValue(MatchRule rule, const CIMInstance& dependent,
                                               const char* dependentProperty) {
  switch (rule) {
    case MatchRule::Always:
      return std::string();
    case MatchRule::WholeText:
    case MatchRule::FirstValue:
      return identifier(dependent, dependentProperty);
    case MatchRule::TailTexts:
    case MatchRule::HeadToTailText:
      return partOf(dependent, dependentProperty, kTail);
    case MatchRule::TailToHeadText:
      return partOf(dependent, dependentProperty, kHead);
    case MatchRule::TailToHeadNumber:
      return numberText(partOf(dependent, dependentProperty, kHead));
    case MatchRule::NumberToTailNumber:
      return tailNumberText(dependent, dependentProperty);
    case MatchRule::NumberToTailNumberSameHead:
    case MatchRule::HeadTextAndTailNumber:
      return headAndNumber(partOf(dependent, dependentProperty, kHead), tailNumberText(dependent, dependentProperty));
    case MatchRule::TailNumbers:
      return numberText(partOf(dependent, dependentProperty, kTail));
    case MatchRule::HeadToWholeText:
      return identifier(dependent, dependentProperty);
    case MatchRule::WholeToHeadText:
      return partOf(dependent, dependentProperty, kHead);
    case MatchRule::TailLeadingNumbers:
      // Cutting at the second "_" first is what lets "qelController_1_5" give "1"; the tail "1_5"
      // as a whole is not a strict number.
      return numberText(headOfTail(dependent, dependentProperty));
    case MatchRule::TailToTailHeadText:
      return headOfTail(dependent, dependentProperty);
    case MatchRule::EnclosureElement:
      return enclosureOfElement(identifier(dependent, dependentProperty));
    case MatchRule::EnclosurePart:
      return enclosureOfPart(identifier(dependent, dependentProperty));
    case MatchRule::BothPresent:
      if (!identifier(dependent, dependentProperty)) return std::nullopt;
      return std::string();
  }
  return std::nullopt;
}

bool relates(MatchRule rule, const CIMInstance& antecedent, const char* antecedentProperty,
             const CIMInstance& dependent, const char* dependentProperty) {
  std::optional<std::string> left = antecedentMatchValue(rule, antecedent, antecedentProperty, dependentProperty);
  std::optional<std::string> right = dependentMatchValue(rule, dependent, dependentProperty);
  // Both keys are tested before comparing, since two empty optionals compare equal and would
  // relate ends that have no identifier.
  return left && right && *left == *right;
}

HHR_NAMESPACE_END
