#pragma once
// The one instance of a count class: its class name and the number of
// instances its list class enumerates, both keys.
#include <vector>

#include "CIM_Providers/tvx/builders/tvxCIMInstanceWrapper.h"

TVX_NAMESPACE_BEGIN

using TvxListCollector = bool (*)(const CIMObjectPath& path, std::vector<CIMInstance>& out);

// Appends nothing when the list class finds no adapter. Count is the
// property's CIM width (uint8 or uint32).
template <typename Count>
void appendCountInstance(const char* className, const char* countName, TvxListCollector collect,
                         const CIMObjectPath& path, std::vector<CIMInstance>& out) {
  std::vector<CIMInstance> listed;
  if (!collect(path, listed)) return;
  tvxCIMInstanceWrapper counted(className);
  counted.tvxAddProp("CreationClassName", className, true, true);
  counted.tvxAddProp(countName, static_cast<Count>(listed.size()), true, true);
  counted.instance().setPath(CIMObjectPath(path.getHostName(), path.getNameSpace(), className, {}));
  out.push_back(counted.instance());
}

TVX_NAMESPACE_END
