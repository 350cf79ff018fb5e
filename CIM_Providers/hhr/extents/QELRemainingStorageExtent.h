#pragma once
// "QEL_RemainingStorageExtent": registered, but no request finds an
// instance; pools are built from the primordial extents.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

HHR_NAMESPACE_BEGIN

class QELRemainingStorageExtent : public ChunkExtentClass {
 public:
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

HHR_NAMESPACE_END
