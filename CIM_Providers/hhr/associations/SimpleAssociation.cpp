#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

SimpleAssociation::SimpleAssociation(const SimpleAssociationRow& row) : m_row(row) {
  m_firstMatchOnly = row.firstMatchOnly;
}

bool SimpleAssociation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent, std::vector<CIMProperty>&) {
  return relates(m_row.rule, antecedent, m_row.antecedentProperty, dependent, m_row.dependentProperty);
}

HHR_NAMESPACE_END
