// Two identifiers and a channel as the association rules read them from the
// ends' properties: every rule must answer without reading outside the
// texts, and a relation must hold both ways round where the rule compares
// like with like.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIM_Providers/hhr/associations/MatchRule.h"

using namespace CIM_NS::hhr;

namespace {

constexpr MatchRule kRules[] = {MatchRule::Always,           MatchRule::WholeText,       MatchRule::FirstValue,
                                MatchRule::TailTexts,        MatchRule::TailToHeadText,  MatchRule::HeadToTailText,
                                MatchRule::TailToHeadNumber, MatchRule::NumberToTailNumber, MatchRule::BothPresent,
                                MatchRule::TailNumbers,      MatchRule::TailToTailHeadText, MatchRule::EnclosureElement,
                                MatchRule::EnclosurePart};

CIMInstance endOf(const std::string& text, uint32_t channel) {
  CIMInstance end("QEL_End");
  end.addProperty(CIMProperty("Id", CIMValue<std::string>(text, false, false), false, PDT_STRING, false));
  end.addProperty(CIMProperty("ChannelID", CIMValue<unsigned int>(channel, false, false), false, PDT_UINT32, false));
  return end;
}

}  // namespace

// Byte 0: the channel; then the two identifiers split at the first NUL.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find('\0');
  const std::string first = rest.substr(0, split);
  const std::string second = split == std::string::npos ? std::string() : rest.substr(split + 1);
  const CIMInstance a = endOf(first, data[0]);
  const CIMInstance b = endOf(second, data[0]);
  for (MatchRule rule : kRules) {
    const bool forward = relates(rule, a, "Id", b, "Id");
    const bool symmetric = rule == MatchRule::WholeText || rule == MatchRule::TailTexts ||
                           rule == MatchRule::TailNumbers || rule == MatchRule::BothPresent;
    if (symmetric && forward != relates(rule, b, "Id", a, "Id")) abort();
  }
  return 0;
}
