/*
 * Decides whether a cached instance answers to a set of key properties, for lookups by a client's
 * keys, for lookups through a view's prefixed names and for duplicate checks. The three matchers
 * share one form: walk the keys, find each by name in the instance, and fail at the first that is
 * absent or unequal.
 */
#include "CIM_Providers/access/cache/InstanceMatching.h"

#include "CIM_Providers/framework/CommonFunctions.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The first property named prefix + name, found without building the name;
// the prefix is the class's own, the name a client's.
const CIMProperty* findPrefixed(const CIMInstance& instance, const std::string& prefix, const std::string& name) {
  for (const CIMProperty& property : instance.properties()) {
    const std::string& full = property.m_name;
    // The length test comes first, so substr(prefix.size()) stays within the name. The prefix must
    // match exactly, while sameName judges the rest.
    if (full.size() == prefix.size() + name.size() && full.compare(0, prefix.size(), prefix) == 0 &&
        CommonFunctions::sameName(full.substr(prefix.size()), name))
      return &property;
  }
  return nullptr;
}

}  // namespace

bool matchesKeys(const CIMInstance& instance, const std::vector<CIMProperty>& keys) {
  for (const CIMProperty& key : keys) {
    // A key comes with the name a client wrote.
    const CIMProperty* found = findProperty(instance.properties(), key.m_name);
    // The flags must agree here too: a key marked m_isKey does not match a plain property of equal
    // value.
    if (found == nullptr || found->m_isKey != key.m_isKey || !key.subclassEqualsViewclass(*found)) return false;
  }
  return true;
}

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
