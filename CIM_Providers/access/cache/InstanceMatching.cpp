#include "CIM_Providers/access/cache/InstanceMatching.h"

ACCESS_NAMESPACE_BEGIN

bool matchesKeys(CIMInstance& instance, const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    const CIMProperty* found = instance.getPropertyByName(key.m_name);
    if (found == nullptr || !found->equals(key)) return false;
  }
  return true;
}

bool matchesViewKeys(CIMInstance& instance, const std::string& prefix, const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    const CIMProperty* found = instance.getPropertyByName(prefix + key.m_name);
    if (found == nullptr || !key.subclassEqualsViewclass(*found)) return false;
  }
  return true;
}

bool isDuplicateOf(CIMInstance& stored, const std::vector<CIMProperty>& candidateKeys) {
  for (const CIMProperty& key : candidateKeys) {
    if (!key.m_isKey) continue;
    const CIMProperty* found = stored.getPropertyByName(key.m_name);
    if (found == nullptr || !key.equals(*found)) return false;
  }
  return true;
}

ACCESS_NAMESPACE_END
