/*
 * Answers gets of free extents.
 */
#include "CIM_Providers/hhr/extents/QELRemainingStorageExtent.h"

#include "CIM_Providers/hhr/extents/ChunkKinds.h"

HHR_NAMESPACE_BEGIN

void QELRemainingStorageExtent::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& extents) {
  // Without keys no single extent is named, so the list stays as it came.
  if (path.keys().empty()) return;
  appendNamedChunk(path, kFreeExtents, extents);
}

HHR_NAMESPACE_END
