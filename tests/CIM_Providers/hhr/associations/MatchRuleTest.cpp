// The match rules of the simple associations, one table of end pairs per
// rule family: texts and numbers cut at the first "_", whole texts, and the
// identifiers that never match (missing, not a string, null, empty, no
// digits).
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "CIM_Providers/hhr/associations/MatchRule.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::hhr;

CIMInstance endWith(const char* name, std::optional<std::string> value) {
  CIMInstance end("QEL_End");
  if (value) end.addProperty(CIMProperty(name, CIMValue<std::string>(*value, false, false), false, PDT_STRING, false));
  return end;
}

TEST(MatchRule, EachFamilyOverItsIdentifiers) {
  struct Case {
    MatchRule rule;
    std::optional<std::string> antecedent;
    std::optional<std::string> dependent;
    bool related;
  };
  const Case cases[] = {
      {MatchRule::TailToHeadText, "qelController_1", "1_0_3", true},
      {MatchRule::TailToHeadText, "qelController_1", "10_0_3", false},
      {MatchRule::TailToHeadText, "qelController_10", "1_0_3", false},
      {MatchRule::TailToHeadText, "qelController_01", "1_0", false},
      {MatchRule::TailToHeadNumber, "qelController_01", "1_0", true},
      {MatchRule::TailToHeadNumber, "qelController_12", "12_0", true},
      {MatchRule::TailToHeadNumber, "qelController_12", "1_0", false},
      {MatchRule::TailToHeadNumber, "qelController_x", "x_0", false},
      {MatchRule::TailToHeadNumber, "qelController_-1", "-1_0", false},
      {MatchRule::TailToHeadNumber, "qelController_99999999999", "99999999999_0", false},
      {MatchRule::TailNumbers, "qelController_7", "007", true},
      {MatchRule::TailNumbers, "qelController_0", "0", true},
      {MatchRule::TailNumbers, "qelController_1", "0_1", true},
      {MatchRule::TailNumbers, "qelController_1", "10", false},
      {MatchRule::TailNumbers, "qelController_1", "x", false},
      // A port's controller number against an endpoint's whole name.
      {MatchRule::HeadToWholeText, "0_5000d1_10", "0", true},
      {MatchRule::HeadToWholeText, "0_5000d1_10", "0_1", false},
      {MatchRule::HeadToWholeText, "1_5000d1_10", "10", false},
      {MatchRule::HeadToWholeText, "_5000d1_10", "", false},
      {MatchRule::TailTexts, "host_a", "host_a", true},
      {MatchRule::TailTexts, "pkg_my_host", "sys_my_host", true},
      {MatchRule::TailTexts, "host", "host", true},
      {MatchRule::TailTexts, "a_x", "b_y", false},
      {MatchRule::WholeText, "0_1_2", "0_1_2", true},
      {MatchRule::WholeText, "0_1_2", "0_1_20", false},
      {MatchRule::BothPresent, "a", "b", true},
      // A controller's software and its system: whole numbers, never prefixes.
      {MatchRule::HeadToTailText, "1_BIOS", "qelController_1", true},
      {MatchRule::HeadToTailText, "1_BIOS", "qelController_10", false},
      {MatchRule::HeadToTailText, "10_Driver", "qelController_1", false},
      {MatchRule::HeadToTailText, "7", "7", true},
      {MatchRule::FirstValue, "qelController_0", "qelController_0", true},
      {MatchRule::FirstValue, "qelController_0", "QELController_0", false},
      // An identifier that is missing, empty, or empty after the cut never
      // matches, not even another missing one.
      {MatchRule::WholeText, std::nullopt, std::nullopt, false},
      {MatchRule::WholeText, "", "", false},
      {MatchRule::TailTexts, std::nullopt, std::nullopt, false},
      {MatchRule::TailToHeadText, "qelController_", "_0", false},
      {MatchRule::BothPresent, "a", std::nullopt, false},
      {MatchRule::BothPresent, "", "b", false},
      {MatchRule::Always, std::nullopt, std::nullopt, true},
      {MatchRule::WholeToHeadText, "0", "0_RAID5", true},
      {MatchRule::WholeToHeadText, "0", "01_RAID5", false},
      {MatchRule::WholeToHeadText, "0", "0", true},
      {MatchRule::WholeToHeadText, "0_1", "0_1", false},
      {MatchRule::WholeToHeadText, "", "_RAID5", false},
  };
  for (const Case& c : cases) {
    CIMInstance antecedent = endWith("Name", c.antecedent);
    CIMInstance dependent = endWith("DeviceID", c.dependent);
    EXPECT_EQ(relates(c.rule, antecedent, "Name", dependent, "DeviceID"), c.related)
        << static_cast<int>(c.rule) << " " << c.antecedent.value_or("<none>") << " / " << c.dependent.value_or("<none>");
  }
}

// The first property of the name decides; a value of another type or a null
// value counts as no identifier.
TEST(MatchRule, OnlyTheFirstStringValueCounts) {
  CIMInstance twice("QEL_End");
  twice.addProperty(CIMProperty("Name", CIMValue<std::string>(std::string("a"), false, false), false, PDT_STRING, false));
  twice.addProperty(CIMProperty("Name", CIMValue<std::string>(std::string("b"), false, false), false, PDT_STRING, false));
  EXPECT_TRUE(relates(MatchRule::WholeText, twice, "Name", endWith("Name", std::string("a")), "Name"));
  EXPECT_FALSE(relates(MatchRule::WholeText, twice, "Name", endWith("Name", std::string("b")), "Name"));

  CIMInstance number("QEL_End");
  number.addProperty(CIMProperty("Name", CIMValue<unsigned int>(1u, false, false), false, PDT_UINT32, false));
  CIMInstance null("QEL_End");
  null.addProperty(CIMProperty("Name", CIMValue<std::string>(std::string("1"), false, true), false, PDT_STRING, false));
  for (CIMInstance* odd : {&number, &null}) {
    EXPECT_FALSE(relates(MatchRule::BothPresent, *odd, "Name", endWith("Name", std::string("1")), "Name"));
  }
}

// A source pool's partner number pairs with the pool whose number after the
// first "_" is that number, read strictly.
TEST(MatchRule, ANumberPropertyAgainstTheTailNumber) {
  CIMInstance source("QEL_End");
  source.addProperty(CIMProperty("SPREZVolMorphPartner", CIMValue<unsigned int>(1u, false, false), false, PDT_UINT32,
                                 false));
  const std::pair<const char*, bool> cases[] = {{"0_1", true}, {"1_1", true}, {"0_10", false}, {"0_x", false},
                                                {"1", false},  {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(relates(MatchRule::NumberToTailNumber, source, "SPREZVolMorphPartner",
                      endWith("SPInstanceID", std::string(c.first)), "SPInstanceID"),
              c.second)
        << c.first;
  }
}

// A volume and its pool: the same controller text and the same number after
// it; a source pool and its partner on its own controller.
TEST(MatchRule, ControllerTextAndNumber) {
  const std::tuple<const char*, const char*, bool> volumes[] = {
      {"0_0", "0_0", true},  {"0_1", "0_01", true}, {"1_0", "0_0", false},  {"10_0", "1_0", false},
      {"01_0", "1_0", false}, {"0_x", "0_x", false}, {"0_1", "0_1x", false}, {"", "", false}};
  for (const auto& c : volumes) {
    EXPECT_EQ(relates(MatchRule::HeadTextAndTailNumber, endWith("SPInstanceID", std::string(std::get<0>(c))),
                      "SPInstanceID", endWith("SVDeviceID", std::string(std::get<1>(c))), "SVDeviceID"),
              std::get<2>(c))
        << std::get<0>(c) << " / " << std::get<1>(c);
  }
  CIMInstance source = endWith("SPInstanceID", std::string("0_64"));
  source.addProperty(CIMProperty("SPREZVolMorphPartner", CIMValue<unsigned int>(1u, false, false), false, PDT_UINT32,
                                 false));
  const std::pair<const char*, bool> partners[] = {{"0_1", true}, {"1_1", false}, {"10_1", false}, {"0_2", false}};
  for (const auto& c : partners) {
    EXPECT_EQ(relates(MatchRule::NumberToTailNumberSameHead, source, "SPREZVolMorphPartner",
                      endWith("SPInstanceID", std::string(c.first)), "SPInstanceID"),
              c.second)
        << c.first;
  }
  // Without its own identifier a source pool belongs to no controller.
  CIMInstance anonymous("QEL_End");
  anonymous.addProperty(CIMProperty("SPREZVolMorphPartner", CIMValue<unsigned int>(1u, false, false), false,
                                    PDT_UINT32, false));
  EXPECT_FALSE(relates(MatchRule::NumberToTailNumberSameHead, anonymous, "SPREZVolMorphPartner",
                       endWith("SPInstanceID", std::string("0_1")), "SPInstanceID"));
}

}  // namespace
}  // namespace hhrtest
