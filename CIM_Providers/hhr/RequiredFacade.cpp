/*
 * Turns the framework's facade pointer, which may be null, into a reference that callers use
 * without a test.
 */
#include "CIM_Providers/hhr/RequiredFacade.h"

#include "CIM_Providers/framework/values/CIMException.h"

HHR_NAMESPACE_BEGIN

FrameworkFacade& requiredFacade() {
  FrameworkFacade* framework = FrameworkFacade::getInstance();
  if (framework == nullptr) throw CIMException(CIM_ERR_FAILED, "%s", "Framework Facade not available");
  return *framework;
}

HHR_NAMESPACE_END
