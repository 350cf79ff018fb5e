#include "CIM_Providers/access/cache/InstanceMatching.h"

ACCESS_NAMESPACE_BEGIN

bool matchesKeys(const CIMInstance& instance, const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    const CIMProperty* found = instance.findPropertyByName(key.m_name);
    if (found == nullptr || !found->equals(key)) return false;
  }
  return true;
}

namespace {

// The first property named prefix + name, found without building the name.
const CIMProperty* findPrefixed(const CIMInstance& instance, const std::string& prefix, const std::string& name) {
  for (const CIMProperty& property : instance.properties()) {
    const std::string& full = property.m_name;
    if (full.size() == prefix.size() + name.size() && full.compare(0, prefix.size(), prefix) == 0 &&
        full.compare(prefix.size(), name.size(), name) == 0)
      return &property;
  }
  return nullptr;
}

}  // namespace

bool matchesViewKeys(const CIMInstance& instance, const std::string& prefix, const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    const CIMProperty* found = findPrefixed(instance, prefix, key.m_name);
    if (found == nullptr || !key.subclassEqualsViewclass(*found)) return false;
  }
  return true;
}

bool isDuplicateOf(const CIMInstance& stored, const std::vector<CIMProperty>& candidateKeys) {
  for (const CIMProperty& key : candidateKeys) {
    if (!key.m_isKey) continue;
    const CIMProperty* found = stored.findPropertyByName(key.m_name);
    if (found == nullptr || !key.equals(*found)) return false;
  }
  return true;
}

ACCESS_NAMESPACE_END
