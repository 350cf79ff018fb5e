#pragma once
// The rules by which a simple association relates an antecedent to a
// dependent, each reading one named property on each end (the first
// property of that name). An identifier that is missing, not a string, null
// or empty never matches; a number is read strictly (decimal digits only),
// so text without one matches nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

enum class MatchRule : uint8_t {
  // Every pair is related; no property is read.
  Always,
  // Both whole texts are equal.
  WholeText,
  // As WholeText; an end without its identifier is a faulty element, which
  // the association logs and passes over.
  FirstValue,
  // The texts after the first "_" of each end are equal (the whole text
  // when it holds none).
  TailTexts,
  // The antecedent's text after its first "_" equals the dependent's text
  // before its first "_" ("qelController_1" and "1_0" relate, "qel_1" and
  // "qelController_10" do not).
  TailToHeadText,
  // The antecedent's text before its first "_" equals the dependent's text
  // after its first "_" ("1_BIOS" and "qelController_1" relate, "1_BIOS"
  // and "qelController_10" do not).
  HeadToTailText,
  // The same parts as TailToHeadText, compared as numbers.
  TailToHeadNumber,
  // The numbers after the first "_" of each end are equal ("qelController_7"
  // and "007" relate).
  TailNumbers,
  // The antecedent's text before its first "_" equals the dependent's whole
  // text ("0_5000d1_10" and "0" relate, "0_5000d1_10" and "0_1" do not).
  HeadToWholeText,
  // The antecedent's uint32 equals the number after the dependent's first
  // "_".
  NumberToTailNumber,
  // Both ends carry a non-empty text.
  BothPresent,
  // The numbers at the start of each end's text after its first "_" are
  // equal ("qelController_1" and "qelController_1_5" relate, "qelController_1"
  // and "qelController_10" do not).
  TailLeadingNumbers,
  // The antecedent's text after its first "_" equals the dependent's text
  // between its first and second "_" ("qel_1" and
  // "DiskDrivePhysicalPackage_1_0_3" relate).
  TailToTailHeadText,
  // An enclosure and one of its SES elements: the antecedent's identifier
  // has exactly three "_"-separated parts, the dependent's exactly four, and
  // the first three of each are non-empty and equal.
  EnclosureElement,
  // An enclosure and a part of it: the antecedent's identifier (its "Tag")
  // and the dependent's agree on the controller (first part) and the device
  // (third part), and the antecedent's "ChannelID" is the dependent's
  // second part.
  EnclosurePart,
  // The antecedent's whole text equals the dependent's text before its first
  // "_" ("0" and "0_RAID5" relate, "0" and "01_RAID5" do not).
  WholeToHeadText,
  // NumberToTailNumber within one controller: the antecedent's own
  // identifier (read under the dependent's property name) and the
  // dependent's begin with the same text before their first "_".
  NumberToTailNumberSameHead,
  // Both identifiers have the same text before their first "_" and the
  // same number after it ("0_1" and "0_01" relate, "1_1" and "0_1" do not).
  HeadTextAndTailNumber,
};

bool relates(MatchRule rule, const CIMInstance& antecedent, const char* antecedentProperty,
             const CIMInstance& dependent, const char* dependentProperty);

// The value a rule compares on each end: two ends relate when both have one
// and the two are equal, so an association can find an antecedent's
// partners by looking its value up among the dependents'. Absent when the
// end can relate to nothing.
std::optional<std::string> antecedentMatchValue(MatchRule rule, const CIMInstance& antecedent,
                                                const char* antecedentProperty, const char* dependentProperty);
std::optional<std::string> dependentMatchValue(MatchRule rule, const CIMInstance& dependent,
                                               const char* dependentProperty);

// A whole decimal number (digits only, at most 32 bits); false otherwise.
bool readStrictNumber(const std::string& text, uint32_t& number);

HHR_NAMESPACE_END
