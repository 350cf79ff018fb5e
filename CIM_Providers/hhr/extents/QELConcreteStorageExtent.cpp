/*
 * Lists grouped chunks when the path has no keys, else finds the one it names.
 */
#include "CIM_Providers/hhr/extents/QELConcreteStorageExtent.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/extents/ChunkKinds.h"

HHR_NAMESPACE_BEGIN

void QELConcreteStorageExtent::getRepositoryObjects(CIMObjectPath& path, std::vector<CIMInstance>& chunks) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  if (keys.empty()) {
    // A path without keys sets no drive filter.
    CIMObjectPath everyDrive;
    CommonFunctions::GetPDChunks(everyDrive, kGroupedChunks, chunks);
    return;
  }
  // The kinds are flags, joined so that one search covers them all.
  appendNamedChunk(path, kChunksOfLogicalDrives | kGlobalSpares | kDedicatedSpares, chunks);
}

HHR_NAMESPACE_END
