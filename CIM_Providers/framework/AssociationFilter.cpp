/*
 * Checks the filters of an association request against a pair of ends, first with the antecedent
 * as the source, then with the dependent. One passing direction is enough, which matters when both
 * ends have the same class and only the roles tell them apart.
 */
#include "CIM_Providers/framework/AssociationFilter.h"

#include "CIM_Providers/framework/CommonFunctions.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

bool unsetOrSame(const std::string& filter, const std::string& name) {
  return filter.empty() || CommonFunctions::sameName(filter, name);
}

bool isStandardClass(const std::string& className) {
  return CommonFunctions::toLower(className).rfind("cim_", 0) == 0;
}

bool passesFromEnd(const AssociationEnd& source, const AssociationEnd& far, const std::string& sourceClass,
                   const AssociationFilters& filters) {
  if (!CommonFunctions::sameName(sourceClass, source.className)) return false;
  if (!unsetOrSame(filters.role, source.role) || !unsetOrSame(filters.resultRole, far.role)) return false;
  // A differing result class still passes for a "CIM_" far end, so true does not prove that the
  // classes match.
  return unsetOrSame(filters.resultClass, far.className) || isStandardClass(far.className);
}

}  // namespace

bool reachesFarEnd(const AssociationEnd& antecedent, const AssociationEnd& dependent, const std::string& sourceClass,
                   const AssociationFilters& filters) {
  return passesFromEnd(antecedent, dependent, sourceClass, filters) ||
         passesFromEnd(dependent, antecedent, sourceClass, filters);
}

CIM_FWF_NAMESPACE_END
