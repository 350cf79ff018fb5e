#pragma once
// The role and result filters of an association request, for the classes
// that answer Associators from the source end themselves instead of through
// the association base: the same rules the base applies to the references of
// every association instance, so that Associators, AssociatorNames,
// References and ReferenceNames agree for the same filters.

#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

// One end of an association: the class its reference names and the
// reference property's name (the end's role).
struct AssociationEnd {
  std::string className;
  std::string role;
};

// The filters a request gives; an empty one filters nothing.
struct AssociationFilters {
  std::string role;         // the role the source plays
  std::string resultRole;   // the role the far end plays
  std::string resultClass;  // the far end's class
};

// Whether a source of `sourceClass` can reach a far end through the
// association under the filters: at some end of the source's class, the
// role is that end's, the result role the other end's and the result class
// the other end's class (names without regard to case). A result class that
// names another class than the other end's is left to the caller's class
// question when that end is a standard "CIM_" class, whose subclasses only
// the object manager knows.
bool reachesFarEnd(const AssociationEnd& antecedent, const AssociationEnd& dependent, const std::string& sourceClass,
                   const AssociationFilters& filters);

CIM_FWF_NAMESPACE_END
