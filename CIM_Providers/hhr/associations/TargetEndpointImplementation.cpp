/*
 * Puts a check of both SystemName properties in front of the plain match of SimpleAssociation,
 * which still decides whether the ends belong together.
 */
#include "CIM_Providers/hhr/associations/TargetEndpointImplementation.h"

#include <stdexcept>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/associations/PortAssociationRows.h"

HHR_NAMESPACE_BEGIN

namespace {

void requireTextIfPresent(const CIMInstance& end, const char* property) {
  // An absent property passes, and the match that follows deals with it; only one that is there
  // without text throws.
  if (findProperty(end.getPropertyList(), property) == nullptr) return;
  if (!firstString(end, property)) {
    throw std::out_of_range(end.getClassName() + " " + property + " holds no text");
  }
}

}  // namespace

TargetEndpointImplementation::TargetEndpointImplementation() : SimpleAssociation(kTargetEndpointImplementationRow) {}

bool TargetEndpointImplementation::MatchInstances(CIMInstance& antecedent, CIMInstance& dependent,
                                                  std::vector<CIMProperty>& extra) {
  KyvTrace(debug_smis_log("MatchInstances", "ENTER-SMIS::"));
  // Both ends are checked before the match, antecedent first, so a throw leaves the list of extra
  // properties untouched.
  requireTextIfPresent(antecedent, kTargetEndpointImplementationRow.antecedentProperty);
  requireTextIfPresent(dependent, kTargetEndpointImplementationRow.dependentProperty);
  return SimpleAssociation::MatchInstances(antecedent, dependent, extra);
}

HHR_NAMESPACE_END
