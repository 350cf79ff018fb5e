#include "CIM_Providers/access/cache/RepositoryView.h"

#include "CIM_Providers/access/cache/InstanceMatching.h"

ACCESS_NAMESPACE_BEGIN

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A new instance of the properties under the prefix, the prefix cut off; a
// view key becomes a key of the view. Only view keys with keysOnly. Null
// when the instance has no property under the prefix.
bool prefixedView(const CIMInstance& stored, const std::string& prefix, bool keysOnly, CIMInstance& view) {
  bool anyPrefixed = false;
  for (const CIMProperty& storedProperty : stored.properties()) {
    if (!startsWith(storedProperty.m_name, prefix)) continue;
    anyPrefixed = true;
    if (keysOnly && !storedProperty.m_isViewKey) continue;
    CIMProperty property(storedProperty);
    property.m_name.erase(0, prefix.size());
    if (property.m_isViewKey) property.m_isKey = true;
    view.addProperty(std::move(property));
  }
  return anyPrefixed;
}

CIMInstance keysOf(const CIMInstance& stored) {
  CIMInstance keys;
  for (const CIMProperty& property : stored.properties()) {
    if (property.m_isKey) keys.addProperty(property);
  }
  return keys;
}

}  // namespace

bool appendView(const std::vector<CIMInstance>& stored, const ViewRequest& request, std::vector<CIMInstance>& out) {
  const bool keyed = !request.keys.empty();
  if (request.prefix.empty()) {
    if (!keyed && !request.keysOnly) {
      out = stored;
      return true;
    }
    for (const CIMInstance& instance : stored) {
      if (!keyed) {
        out.push_back(keysOf(instance));
      } else if (matchesKeys(instance, request.keys)) {
        out.push_back(instance);
      }
    }
    return !keyed || !out.empty();
  }
  for (const CIMInstance& instance : stored) {
    if (keyed && !matchesViewKeys(instance, request.prefix, request.keys)) continue;
    CIMInstance view;
    if (prefixedView(instance, request.prefix, !keyed && request.keysOnly, view) || keyed) out.push_back(std::move(view));
  }
  return !keyed || !out.empty();
}

ACCESS_NAMESPACE_END
