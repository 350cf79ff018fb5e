#pragma once
// The two cache sides as the comparison operations acquire them: the new
// (reading) side and the old (building) side, which the acquisition marks as
// the latest. On the updating thread both would be one repository; that
// counts as a missing side.

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"

ACCESS_NAMESPACE_BEGIN

struct CacheSides {
  QelCacheManager* newSide = nullptr;
  QelCacheManager* oldSide = nullptr;

  // Logs the text at error level when a side is missing.
  bool acquire(const char* missingText);
};

// A string key with the key flag, for keyed reads of one object.
CIMProperty identityKeyOf(const char* name, const std::string& value);

ACCESS_NAMESPACE_END
