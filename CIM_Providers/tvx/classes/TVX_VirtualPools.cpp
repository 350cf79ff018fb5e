/*
 * Answers one instance with the number of pools TVX_VirtualPool::collect lists, cast to a uint8.
 */
#include "CIM_Providers/tvx/classes/TvxCountInstance.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"

TVX_NAMESPACE_BEGIN

void TVX_VirtualPools::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  appendCountInstance<unsigned char>("TVX_VirtualPools", "NumberOfStoragePool", &TVX_VirtualPool::collect, path, out);
}

TVX_NAMESPACE_END
