// The pairing rules of the extent-composition associations on bare ends:
// which texts each rule relates, and that the pairs an enumeration finds are
// those the rule finds pair by pair, in the same order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

namespace hhrtest {
namespace {

using namespace CIM_NS::fwf;
using CIM_NS::hhr::ExtentAssociation;
using CIM_NS::hhr::ExtentAssociationRow;
using CIM_NS::hhr::ExtentPairing;

// The row's ends carry "P" (antecedent) and "Q" (dependent).
class Pairing : public ExtentAssociation {
 public:
  // The pairing is the only part of the row that varies between cases. The using lines republish
  // EndPair and pairEnds as public names, so the tests can run an enumeration's pairing directly
  // on lists.
  explicit Pairing(ExtentPairing pairing) : ExtentAssociation(rowOf(pairing)) {}
  using ExtentAssociation::EndPair;
  using ExtentAssociation::pairEnds;

 private:
  // Static because it runs in the base initializer, before there is a base object that a member
  // function could work on.
  static ExtentAssociationRow rowOf(ExtentPairing pairing) {
    return ExtentAssociationRow{"x", "QEL_A", "Ant", "QEL_D", "Dep", pairing, "P", "Q"};
  }
};

// An empty optional leaves the property off the instance altogether, which is a different case
// from a property holding 0.
struct Chunk {
  std::optional<uint16_t> type;
  std::optional<uint16_t> group;
};
// Type 1 in group 0 is what MemberChunkOfVolume accepts. The rows of the other rules pass it too,
// so that only their texts decide.
constexpr Chunk kMember{1, 0};

// Builds one bare end. A missing text adds no property at all, while "" adds a property with an
// empty value; the SameText rows cover both and expect neither to relate.
CIMInstance end(const char* name, const std::optional<std::string>& text, const Chunk& chunk = kMember) {
  CIMInstance instance("QEL_X");
  if (text) instance.addProperty(CIM_NS::hhr::stringProperty(name, *text));
  if (chunk.type) instance.addProperty(CIM_NS::hhr::uint16Property("ChunkType", *chunk.type));
  if (chunk.group) instance.addProperty(CIM_NS::hhr::uint16Property("GroupNum", *chunk.group));
  return instance;
}

// Each row is asked twice, once through MatchInstances and once through pairEnds with one instance
// on each side, so the two ways cannot drift apart unnoticed.
TEST(ExtentPairing, WhichTextsEachRuleRelates) {
  const std::nullopt_t none = std::nullopt;
  // The unrelated rows are mostly near misses: "1" against "qelController_10" shares a leading
  // digit, and "0" against "10_0_1" appears inside the head, yet neither may relate.
  const struct Case {
    ExtentPairing pairing;
    std::optional<std::string> antecedent;
    std::optional<std::string> dependent;
    bool related;
    Chunk chunk;
  } cases[] = {
      {ExtentPairing::SameText, "0_1", "0_1", true, kMember},
      {ExtentPairing::SameText, "0_1", "0_10", false, kMember},
      {ExtentPairing::SameText, none, none, false, kMember},
      {ExtentPairing::SameText, "", "", false, kMember},
      {ExtentPairing::HeadToTailNumber, "0", "qelController_0", true, kMember},
      {ExtentPairing::HeadToTailNumber, "1", "qelController_10", false, kMember},
      {ExtentPairing::HeadToTailNumber, "x", "qelController_x", false, kMember},
      {ExtentPairing::HeadToTailNumber, "0", none, false, kMember},
      {ExtentPairing::WholeToHeadText, "0", "0_0_1", true, kMember},
      {ExtentPairing::WholeToHeadText, "0", "10_0_1", false, kMember},
      {ExtentPairing::WholeToHeadText, "0_0", "0_0_1", false, kMember},
      {ExtentPairing::TailToHeadText, "qelController_1", "1_0", true, kMember},
      {ExtentPairing::TailToHeadText, "qelController1", "qelController1", false, kMember},
      {ExtentPairing::TailToHeadText, "qelController_1", "10_0", false, kMember},
      {ExtentPairing::DriveOfChunk, "0_0_1", "0_0_1_4096", true, kMember},
      {ExtentPairing::DriveOfChunk, "0_0_1", "0_0_10_4096", false, kMember},
      {ExtentPairing::DriveOfChunk, "0_0_1", none, false, kMember},
      {ExtentPairing::MemberChunkOfVolume, "0_1", "0_1", true, kMember},
      {ExtentPairing::MemberChunkOfVolume, "0_1", "0_1", false, {3, 0}},       // a spare chunk
      {ExtentPairing::MemberChunkOfVolume, "0_1", "0_1", false, {1, 65535}},   // no group place
      {ExtentPairing::MemberChunkOfVolume, "0_1", "0_1", false, {none, 0}},    // no ChunkType
      {ExtentPairing::MemberChunkOfVolume, "0_1", "0_2", false, kMember},
  };
  for (const Case& c : cases) {
    // A missing text is shown as "-", which keeps it apart from an empty one in a failure message.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.pairing)) + " " + c.antecedent.value_or("-") + " / " +
                 c.dependent.value_or("-"));
    Pairing pairing(c.pairing);
    // The row's chunk goes to the antecedent only; the dependent keeps the default kMember.
    CIMInstance antecedent = end("P", c.antecedent, c.chunk);
    CIMInstance dependent = end("Q", c.dependent);
    std::vector<CIMProperty> extra;
    EXPECT_EQ(pairing.MatchInstances(antecedent, dependent, extra), c.related);
    std::vector<CIMInstance> antecedents{antecedent};
    std::vector<CIMInstance> dependents{dependent};
    std::vector<Pairing::EndPair> pairs;
    pairing.pairEnds(antecedents, dependents, pairs);
    // With a single instance on each side the list holds one pair or none, so its size alone gives
    // the verdict.
    EXPECT_EQ(pairs.size(), c.related ? 1u : 0u);
  }
}

// Repeated texts on both sides: every pair, antecedents in their order and
// each one's dependents in theirs, as the pair-by-pair rule visits them.
TEST(ExtentPairing, AnEnumerationFindsThePairsOfTheRuleInItsOrder) {
  for (ExtentPairing kind : {ExtentPairing::SameText, ExtentPairing::DriveOfChunk}) {
    const bool sameText = kind == ExtentPairing::SameText;
    const std::string k1 = "0_0_1";
    const std::string k2 = "0_0_2";
    // SameText needs equal texts, while DriveOfChunk needs the drive's text plus a further part:
    // "0_0_1" becomes "0_0_1_4096".
    auto dependentText = [&](const std::string& key) { return sameText ? key : key + "_4096"; };
    // Positions 0 and 3 repeat k1, and position 1 has no text. The dependents start with k2, so a
    // result ordered by dependent would differ from the expected one.
    std::vector<CIMInstance> antecedents{end("P", k1), end("P", std::nullopt), end("P", k2), end("P", k1)};
    std::vector<CIMInstance> dependents{end("Q", dependentText(k2)), end("Q", dependentText(k1)),
                                        end("Q", dependentText(k1)), end("Q", std::nullopt)};
    Pairing pairing(kind);
    std::vector<Pairing::EndPair> pairs;
    pairing.pairEnds(antecedents, dependents, pairs);
    std::vector<std::pair<size_t, size_t>> found;
    // Copied into standard pairs of positions, which can be compared with the expected list as a
    // whole, order included.
    for (const Pairing::EndPair& pair : pairs) found.emplace_back(pair.antecedent, pair.dependent);
    // Antecedent 0 (k1) meets dependents 1 and 2, antecedent 2 (k2) meets dependent 0, and
    // antecedent 3 repeats the pairs of 0. The ends without text, antecedent 1 and dependent 3,
    // appear nowhere.
    const std::vector<std::pair<size_t, size_t>> expected{{0, 1}, {0, 2}, {2, 0}, {3, 1}, {3, 2}};
    EXPECT_EQ(found, expected) << (sameText ? "same text" : "drive of chunk");
  }
}

}  // namespace
}  // namespace hhrtest
