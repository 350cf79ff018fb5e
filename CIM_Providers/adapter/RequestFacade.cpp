/*
 * Hands a request the framework's facade as a reference, so callers need no null check: a missing
 * facade ends in a log entry and an exception.
 */
#include "CIM_Providers/adapter/RequestFacade.h"

#include <string>

#include "CIM_Providers/framework/values/CIMException.h"

CIM_ADAPTER_NAMESPACE_BEGIN

fwf::FrameworkFacade& requestFacade() {
  fwf::FrameworkFacade* facade = fwf::FrameworkFacade::getInstance();
  if (facade == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed to create FrameworkFacade instance");
    throw fwf::CIMException(fwf::CIM_ERR_ADAPTER_FAILURE, std::string("Failed to Create FrameworkFacade Instance"));
  }
  return *facade;
}

CIM_ADAPTER_NAMESPACE_END
