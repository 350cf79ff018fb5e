#include "CIM_Providers/tvx/classes/TvxInstanceClass.h"

#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

namespace {

// An unsigned key's value, whatever its width.
bool unsignedValue(const CIMProperty& key, unsigned long long& out) {
  switch (key.getType()) {
    case PDT_UINT8:
      if (key.uint8Value().m_data.empty()) return false;
      out = key.uint8Value().m_data.front();
      return true;
    case PDT_UINT16:
      if (key.uint16Value().m_data.empty()) return false;
      out = key.uint16Value().m_data.front();
      return true;
    case PDT_UINT32:
      if (key.uint32Value().m_data.empty()) return false;
      out = key.uint32Value().m_data.front();
      return true;
    case PDT_UINT64:
      if (key.uint64Value().m_data.empty()) return false;
      out = key.uint64Value().m_data.front();
      return true;
    default:
      return false;
  }
}

// Object managers hand numeric keys over in one width (the framework's
// uint32), so numbers compare by value; every other key as the path does.
bool sameKey(const CIMProperty& request, const CIMProperty& own) {
  unsigned long long left = 0, right = 0;
  if (unsignedValue(request, left) && unsignedValue(own, right)) return left == right;
  CIMObjectPath a("", "", "", {request});
  CIMObjectPath b("", "", "", {own});
  return a == b;
}

// Whether the request's path names the instance: the same class, each of
// the request's keys equal to the instance's key of that name, and every
// instance key the request lacks a number (the CMPI entry passes numbers
// of most widths on as no key at all).
bool pathNames(const CIMObjectPath& request, const CIMObjectPath& own) {
  if (!(CIMObjectPath("", "", request.getClassName(), {}) == CIMObjectPath("", "", own.getClassName(), {}))) {
    return false;
  }
  const std::vector<CIMProperty> requestKeys = request.getKeyBindings();
  const std::vector<CIMProperty> ownKeys = own.getKeyBindings();
  size_t matched = 0;
  for (const CIMProperty& key : ownKeys) {
    const CIMProperty* asked = nullptr;
    for (const CIMProperty& candidate : requestKeys) {
      if (candidate.getName() == key.getName()) {
        asked = &candidate;
        break;
      }
    }
    unsigned long long number = 0;
    if (asked == nullptr) {
      if (!unsignedValue(key, number)) return false;
      continue;
    }
    if (!sameKey(*asked, key)) return false;
    ++matched;
  }
  return matched == requestKeys.size();
}

}  // namespace

// The one enumerated instance the path names; none when it names none or,
// lacking keys, more than one.
void TvxInstanceClass::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  const CIMInstance* found = nullptr;
  for (const CIMInstance& instance : all) {
    if (!pathNames(path, instance.getPath())) continue;
    if (found != nullptr) return;
    found = &instance;
  }
  if (found != nullptr) out.push_back(*found);
}

void TvxInstanceClass::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  std::vector<CIMInstance> all;
  enumerateInstances(path, all, false);
  for (const CIMInstance& instance : all) out.push_back(instance.getPath());
}

uint32_t TvxInstanceClass::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                        const CIMMethodParam&, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "%s::invokeMethod() - Unsupported Method: %s", path.getClassName().c_str(),
            methodName.c_str());
  return kMethodUnknown;
}

CIMObjectPath TvxMethodClass::withIdKey(const CIMObjectPath& path, const char* idKey) {
  std::vector<CIMProperty> keys = path.getKeyBindings();
  for (const CIMProperty& key : keys) {
    if (key.getName() == idKey) return path;
  }
  CIMObjectPath request = path;
  std::vector<CIMInstance> all;
  enumerateInstances(request, all, false);
  for (const CIMInstance& instance : all) {
    if (!pathNames(path, instance.getPath())) continue;
    const CIMProperty* id = instance.findPropertyByName(idKey);
    if (id == nullptr) break;
    CIMProperty idAsKey = *id;
    idAsKey.m_isKey = true;
    keys.insert(keys.begin(), idAsKey);
    request.setKeyBindings(keys);
    return request;
  }
  return path;
}

uint32_t TvxMethodClass::runOwnMethod(const char* className, const char* offered, const char* idKey,
                                      const CIMObjectPath& path, const std::string& methodName,
                                      const CIMMethodParam& in, CIMMethodParam& out) {
  const std::string name(className);
  KyvTrace(("Entering " + name + "::invokeMethod()").c_str());
  uint32_t result = 0;
  if (methodName != offered) {
    result = TvxInstanceClass::invokeMethod(path, methodName, in, out);
  } else {
    TVXInterface* tvx = TVXInterface::getInstance();
    if (tvx == nullptr || tvx->execute(withIdKey(path, idKey), methodName, in, out) != TVXIF_SUCCESS)
      result = kMethodFailed;
  }
  KyvTrace(("Exiting " + name + "::invokeMethod()" + (result == kMethodFailed ? " with failure" : "")).c_str());
  return result;
}

TVX_NAMESPACE_END
