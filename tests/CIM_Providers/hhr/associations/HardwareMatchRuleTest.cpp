// The rules of the controller-part and enclosure associations: numbers
// after the first "_", the controller cut from a drive package's tag, and
// enclosure identifiers taken apart at every "_".
#include <gtest/gtest.h>

#include <optional>

#include "CIM_Providers/hhr/associations/MatchRule.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

// A missing value leaves the property off the instance altogether, which differs from an empty
// string. The channel is likewise added only when given, as an unsigned 32-bit ChannelID.
CIMInstance identified(const char* name, std::optional<std::string> value, std::optional<uint32_t> channel = {}) {
  CIMInstance end("QEL_End");
  if (value) end.addProperty(CIMProperty(name, CIMValue<std::string>(*value, false, false), false, PDT_STRING, false));
  if (channel) {
    end.addProperty(CIMProperty("ChannelID", CIMValue<unsigned int>(*channel, false, false), false, PDT_UINT32, false));
  }
  return end;
}

// relates() is called directly on two bare instances, so no facade, cache or registered plug-in is
// needed.
TEST(HardwareMatchRule, ControllerNumbersAndEnclosureParts) {
  struct Case {
    MatchRule rule;
    std::optional<std::string> antecedent;
    std::optional<uint32_t> channel;
    std::optional<std::string> dependent;
    bool related;
  };
  // Numbers compare by value, so "_1" meets "_01" but not "_10", and two identical texts without a
  // number do not relate. For drive packages "qel_1" gives 1 and "DiskDrivePhysicalPackage_1_0_3"
  // gives the 1 before its next "_"; two empty parts do not match. An enclosure element needs the
  // enclosure's three fields and exactly one more: 0_2_15 accepts 0_2_15_7 but not 0_2_15_7_1. For
  // enclosure parts the channel decides too: 0_2_15_4 relates with channel 2, but not with 3 or
  // none.
  const Case cases[] = {
      {MatchRule::TailLeadingNumbers, "qelController_1", {}, "qelController_1", true},
      {MatchRule::TailLeadingNumbers, "qelController_1", {}, "qelController_01", true},
      {MatchRule::TailLeadingNumbers, "qelController_1", {}, "qelController_10", false},
      {MatchRule::TailLeadingNumbers, "qelController_x", {}, "qelController_x", false},
      {MatchRule::TailLeadingNumbers, "qelController", {}, "qelController", false},
      {MatchRule::TailToTailHeadText, "qel_1", {}, "DiskDrivePhysicalPackage_1_0_3", true},
      {MatchRule::TailToTailHeadText, "qel_1", {}, "DiskDrivePhysicalPackage_10_0_3", false},
      {MatchRule::TailToTailHeadText, "qel_1", {}, "DiskDrivePhysicalPackage", false},
      {MatchRule::TailToTailHeadText, "qel_", {}, "DiskDrivePhysicalPackage__0_3", false},
      {MatchRule::EnclosureElement, "0_2_15", {}, "0_2_15_7", true},
      {MatchRule::EnclosureElement, "0_2_15", {}, "0_2_15_7_1", false},
      {MatchRule::EnclosureElement, "0_2_15", {}, "0_2_15", false},
      {MatchRule::EnclosureElement, "0_2", {}, "0_2__7", false},
      {MatchRule::EnclosureElement, "0_2_15_3", {}, "0_2_15_7", false},
      {MatchRule::EnclosureElement, "0_2_15", {}, "0_2_16_7", false},
      {MatchRule::EnclosurePart, "0_2_15", 2, "0_2_15_4", true},
      {MatchRule::EnclosurePart, "0_2_15", 2, "0_2_16_4", false},
      {MatchRule::EnclosurePart, "0_2_15", 2, "0_3_15_4", false},
      {MatchRule::EnclosurePart, "0_2_15", 2, "1_2_15_4", false},
      {MatchRule::EnclosurePart, "0_2_15", 3, "0_2_15_4", false},
      {MatchRule::EnclosurePart, "0_2_15", {}, "0_2_15_4", false},
      {MatchRule::EnclosurePart, "0_2_15", 2, "0_x_15_4", false},
      {MatchRule::EnclosurePart, "0_2_15", 2, std::nullopt, false},
      {MatchRule::EnclosurePart, "0_2", 2, "0_2", false},
  };
  for (const Case& c : cases) {
    // Only the antecedent is given a channel. "A" and "D" are arbitrary property names, handed to
    // relates() as well so that it knows which property to read on each end.
    const CIMInstance antecedent = identified("A", c.antecedent, c.channel);
    const CIMInstance dependent = identified("D", c.dependent);
    // A missing identifier is printed as "(none)", so it can be told from an empty one when a row
    // fails.
    EXPECT_EQ(relates(c.rule, antecedent, "A", dependent, "D"), c.related)
        << static_cast<int>(c.rule) << " " << c.antecedent.value_or("(none)") << " "
        << c.dependent.value_or("(none)");
  }
}

}  // namespace
}  // namespace hhrtest
