/*
 * Answers one instance with the number of volumes TVX_VirtualVolume::collect lists, cast to a
 * uint8.
 */
#include "CIM_Providers/tvx/classes/TvxCountInstance.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"

TVX_NAMESPACE_BEGIN

void TVX_VirtualVolumes::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  appendCountInstance<unsigned char>("TVX_VirtualVolumes", "NumberOfVirtualVolumesPresent",
                                     &TVX_VirtualVolume::collect, path, out);
}

TVX_NAMESPACE_END
