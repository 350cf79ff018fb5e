// The property-by-property comparison of an old and a new cached instance.
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"

ACCESS_NAMESPACE_BEGIN

bool ComapreObjectInstance(CIMInstance& oldInstance, CIMInstance& newInstance, std::vector<CIMProperty>& changed) {
  traceLine(kTraceEnter, "ComapreObjectInstance");
  changed.clear();
  // Against an old instance without properties, the whole new list counts as changed, with no
  // search by name.
  if (oldInstance.getPropertyCount() == 0 && newInstance.getPropertyCount() != 0) {
    changed = newInstance.getPropertyList();
    return true;
  }
  // Walks the new instance, so a property that only the old one holds goes unreported: old A=1,
  // B=2 against new A=1, C=3 gives just C.
  for (const CIMProperty& property : newInstance.properties()) {
    const CIMProperty* old = oldInstance.findPropertyByName(property.m_name);
    if (old == nullptr || !old->equals(property)) changed.push_back(property);
  }
  traceLine(kTraceExit, "ComapreObjectInstance");
  return !changed.empty();
}

ACCESS_NAMESPACE_END
