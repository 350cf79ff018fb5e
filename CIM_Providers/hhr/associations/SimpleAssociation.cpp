#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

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

void addPairProperties(PairProperties kind, CIMInstance& antecedent, std::vector<CIMProperty>& extra) {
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
      if (const CIMProperty* space = antecedent.getPropertyByName("TotalManagedSpace")) {
        extra.push_back(uint64ValuesProperty("SpaceConsumed", space->getUint64Value().m_data));
      }
      return;
  }
}

}  // namespace

SimpleAssociation::SimpleAssociation(const SimpleAssociationRow& row) : m_row(row) {
  m_firstMatchOnly = row.firstMatchOnly;
}

bool SimpleAssociation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent,
                                       std::vector<CIMProperty>& extra) {
  if (m_row.rule == MatchRule::FirstValue && (lacksIdentifier(antecedent, m_row.antecedentProperty, m_row.key) ||
                                              lacksIdentifier(dependent, m_row.dependentProperty, m_row.key))) {
    return false;
  }
  if (!relates(m_row.rule, antecedent, m_row.antecedentProperty, dependent, m_row.dependentProperty)) return false;
  if (m_row.currentSoftwareStatus) {
    extra.clear();
    extra.push_back(uint16ArrayProperty("ElementSoftwareStatus", {kSoftwareCurrent}));
  }
  addPairProperties(m_row.pairProperties, antecedent, extra);
  return true;
}

HHR_NAMESPACE_END
