/*
 * Turns one table row into a working association. There are two routes to a pair: MatchInstances
 * judges two given ends, while pairEnds joins whole lists by match value. Both take the rule and
 * property names from the row and fill the extra properties through addPairProperties, so a change
 * to one route has to be mirrored in the other if they are to give the same pairs.
 */
#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

#include <optional>
#include <string>
#include <utility>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr uint16_t kSoftwareCurrent = 2;

// Logs the end that lacks its identifier; true when one does.
bool lacksIdentifier(const CIMInstance& end, const char* property, const char* association) {
  if (firstString(end, property)) return false;
  KyvLogMsg(KYV_LOG_ERROR, "%s :: %s without %s skipped", association, end.getClassName().c_str(), property);
  return true;
}

constexpr uint16_t kSettingIsDefault = 1;
constexpr uint16_t kSettingIsCurrent = 1;
constexpr uint16_t kSettingIsNext = 3;

// A kind added to PairProperties needs its own case here, or its pairs get no further property.
void addRowPairProperties(PairProperties kind, const CIMInstance& antecedent, std::vector<CIMProperty>& extra) {
  switch (kind) {
    case PairProperties::None:
      return;
    case PairProperties::DefaultSetting:
      extra.push_back(booleanProperty("DefaultSetting", true));
      return;
    case PairProperties::SettingDataState:
      extra.push_back(uint16Property("IsDefault", kSettingIsDefault));
      extra.push_back(uint16Property("IsCurrent", kSettingIsCurrent));
      extra.push_back(uint16Property("IsNext", kSettingIsNext));
      return;
    case PairProperties::AntecedentSpace:
      // All values of the property are carried over, not just the first; an antecedent without it
      // yields a pair without SpaceConsumed.
      if (const CIMProperty* space = antecedent.findPropertyByName("TotalManagedSpace")) {
        extra.push_back(uint64ValuesProperty("SpaceConsumed", space->getUint64Value().m_data));
      }
      return;
  }
}

}  // namespace

// The row is copied, but its texts are still pointers, so the strings it names must outlive this
// object. The flag goes to the base, which does the choosing.
SimpleAssociation::SimpleAssociation(const SimpleAssociationRow& row) : m_row(row) {
  m_firstMatchOnly = row.firstMatchOnly;
}

bool SimpleAssociation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent,
                                       std::vector<CIMProperty>& extra) {
  // Only the FirstValue rule reports ends without an identifier. The test stops at the first such
  // end, so when the antecedent lacks its text the dependent is not looked at.
  if (m_row.rule == MatchRule::FirstValue && (lacksIdentifier(antecedent, m_row.antecedentProperty, m_row.key) ||
                                              lacksIdentifier(dependent, m_row.dependentProperty, m_row.key))) {
    return false;
  }
  if (!relates(m_row.rule, antecedent, m_row.antecedentProperty, dependent, m_row.dependentProperty)) return false;
  addPairProperties(antecedent, dependent, extra);
  return true;
}

void SimpleAssociation::addPairProperties(const CIMInstance& antecedent, const CIMInstance&,
                                          std::vector<CIMProperty>& extra) {
  if (m_row.currentSoftwareStatus) {
    // Anything the caller had already put in the list is dropped here. This has to come before the
    // row's own pair properties are added, or they would be lost too.
    extra.clear();
    extra.push_back(uint16ArrayProperty("ElementSoftwareStatus", {kSoftwareCurrent}));
  }
  addRowPairProperties(m_row.pairProperties, antecedent, extra);
}

void SimpleAssociation::pairEnds(std::vector<CIMInstance>& antecedents, std::vector<CIMInstance>& dependents,
                                 std::vector<EndPair>& pairs) {
  const bool logsFaulty = m_row.rule == MatchRule::FirstValue;
  // The two key functions give each end's match value. An end that lacks its identifier under
  // FirstValue is logged and gives no value, in line with MatchInstances refusing it.
  pairByKeys(
      antecedents.size(), dependents.size(),
      [&](size_t a) -> std::optional<std::string> {
        if (logsFaulty && lacksIdentifier(antecedents[a], m_row.antecedentProperty, m_row.key)) return std::nullopt;
        return antecedentMatchValue(m_row.rule, antecedents[a], m_row.antecedentProperty, m_row.dependentProperty);
      },
      [&](size_t d) -> std::optional<std::string> {
        if (logsFaulty && lacksIdentifier(dependents[d], m_row.dependentProperty, m_row.key)) return std::nullopt;
        return dependentMatchValue(m_row.rule, dependents[d], m_row.dependentProperty);
      },
      pairs,
      [&](size_t a, size_t d) {
        std::vector<CIMProperty> extra;
        // The call is virtual, so the properties a derived class adds reach the pairs made on this
        // route as well.
        addPairProperties(antecedents[a], dependents[d], extra);
        return extra;
      });
}

HHR_NAMESPACE_END
