#pragma once
// The methods that change one controller's settings, each with the read
// that shows its change: after such a method answered 0 the dispatch reads
// that controller back into the cache (ChangeReadBack.h) instead of
// refreshing the whole cache.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/gateway/ChangeReadBack.h"

ACCESS_NAMESPACE_BEGIN

// Null for a method that is not one of them.
const ControllerRead* readShowingSettingMethod(const std::string& method);

ACCESS_NAMESPACE_END
