#pragma once
// "QEL_AssociatedComponentExtent": a concrete pool and the chunk extents it
// is built from. Associator names are looked up directly: from a pool the
// grouped chunks of its logical drive, read live; from a chunk extent the
// pool its "PoolId" names.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

HHR_NAMESPACE_BEGIN

class QEL_AssociatedComponentExtent : public DirectLookupAssociation {
 public:
  QEL_AssociatedComponentExtent()
      : DirectLookupAssociation(kAssociatedComponentExtentRow, "QEL_AssociatedComponentExtent") {}

 protected:
  bool antecedentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) override;
  bool dependentLookup(const CIMObjectPath& source, std::vector<CIMInstance>& found) override;
};

HHR_NAMESPACE_END
