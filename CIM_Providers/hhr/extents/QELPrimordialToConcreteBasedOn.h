#pragma once
// "QEL_PrimordialToConcreteBasedOn": a drive's primordial extent and the
// chunk extents cut from it. Associator names are looked up directly: from
// a drive extent its grouped chunks, read live; from a chunk extent the
// primordial extent of the drive its id begins with.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

HHR_NAMESPACE_BEGIN

class QELPrimordialToConcreteBasedOn : public DirectLookupAssociation {
 public:
  QELPrimordialToConcreteBasedOn()
      : DirectLookupAssociation(kPrimordialToConcreteBasedOnRow, "QELPrimordialToConcreteBasedOn") {}

 protected:
  bool antecedentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) override;
  bool dependentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) override;
};

HHR_NAMESPACE_END
