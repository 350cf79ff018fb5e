#pragma once
// "QEL_RemainingStorageExtent": the free space of the drives, as the pool's
// "GetAvailableExtents" hands it out. A get of such a reference answers the
// free extent of that "DeviceID", read live from its drive, so a client can
// hand it back to the pool creation; enumerations list nothing.

#include "CIM_Providers/hhr/HhrNamespace.h"
#include "CIM_Providers/hhr/extents/ChunkExtentClass.h"

HHR_NAMESPACE_BEGIN

class QELRemainingStorageExtent : public ChunkExtentClass {
 public:
  void getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& extents) override;
};

HHR_NAMESPACE_END
