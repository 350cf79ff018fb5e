#pragma once
// "QEL_AssociatedComponentExtent": a concrete pool and the chunk extents it
// is built from. Associator names are looked up directly: from a pool the
// grouped chunks of its logical drive, read live; from a chunk extent the
// pool its "PoolId" names.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

HHR_NAMESPACE_BEGIN

class QEL_AssociatedComponentExtent : public ExtentAssociation {
 public:
  QEL_AssociatedComponentExtent() : ExtentAssociation(kAssociatedComponentExtentRow) {}

  void associatorNames(CIMObjectPath& path, std::string& assocClass, std::vector<CIMObjectPath>& out,
                       std::string& role, std::string& resultRole, std::string& resultClass) override;

 private:
  // False when the lookup ended early (no closing trace line).
  bool poolOfChunk(const CIMObjectPath& source, std::vector<CIMInstance>& out);
};

HHR_NAMESPACE_END
