/*
 * Fetches both cache sides for a comparison, failing as a whole when either is absent, and builds
 * key properties for lookups.
 */
#include "CIM_Providers/access/events/CacheSides.h"

#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

bool CacheSides::acquire(const char* missingText) {
  newSide = QelCacheManager::getInstance(true);
  oldSide = QelCacheManager::getInstance(false);
  // Callers must test the result, since the pointers may be set even on failure.
  if (newSide == nullptr || oldSide == nullptr || newSide == oldSide) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", missingText);
    return false;
  }
  return true;
}

CIMProperty identityKeyOf(const char* name, const std::string& value) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), true, PDT_STRING, false);
}

ACCESS_NAMESPACE_END
