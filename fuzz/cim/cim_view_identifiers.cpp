// Two identifier texts (the input's first line and the rest) and a partner
// number (the first line's length) through every match rule of the view
// associations: a rule relates two ends exactly when both have a match
// value and the values are equal, and a value that holds a controller part
// keeps the identifier's own text before its first "_". The first text
// also goes through the drive view's event keys: the controller name is
// made only from a whole number.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "CIM_Providers/hhr/associations/MatchRule.h"
#include "CIM_Providers/hhr/views/QELDiskDriveView.h"

using namespace qel::cim::hhr;

namespace {

CIMInstance end(const std::string& id, uint32_t partner) {
  CIMInstance instance("QEL_End");
  instance.addProperty(CIMProperty("ID", CIMValue<std::string>(id, false, false), true, PDT_STRING, false));
  instance.addProperty(CIMProperty("Partner", CIMValue<unsigned int>(partner, false, false), false, PDT_UINT32, false));
  return instance;
}

const MatchRule kRules[] = {MatchRule::Always,         MatchRule::WholeText,          MatchRule::FirstValue,
                            MatchRule::TailTexts,      MatchRule::TailToHeadText,     MatchRule::HeadToTailText,
                            MatchRule::TailToHeadNumber, MatchRule::NumberToTailNumber, MatchRule::BothPresent,
                            MatchRule::NumberToTailNumberSameHead, MatchRule::HeadTextAndTailNumber};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string first = input.substr(0, newline);
  const std::string second = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  const CIMInstance antecedent = end(first, static_cast<uint32_t>(first.size()));
  const CIMInstance dependent = end(second, 0);
  for (MatchRule rule : kRules) {
    const std::optional<std::string> left = antecedentMatchValue(rule, antecedent, "Partner", "ID");
    const std::optional<std::string> right = dependentMatchValue(rule, dependent, "ID");
    const bool related = relates(rule, antecedent, "Partner", dependent, "ID");
    if (related != (left && right && *left == *right)) abort();
    if (rule == MatchRule::HeadTextAndTailNumber && right && right->compare(0, second.find('_'), second, 0,
                                                                            second.find('_')) != 0) {
      abort();
    }
  }

  static QELDiskDriveView* view = new QELDiskDriveView();
  std::vector<CIMProperty> eventKeys{
      CIMProperty("DDDeviceID", CIMValue<std::string>(first, false, false), true, PDT_STRING, false)};
  std::vector<CIMProperty> keys;
  const bool found = view->getKeysFromEventKeys(eventKeys, keys);
  if (found != (keys.size() == 4)) abort();
  if (found) {
    const std::string head = first.substr(0, first.find('_'));
    if (head.empty() || head.find_first_not_of("0123456789") != std::string::npos) abort();
  }
  return 0;
}
