/*
 * Supplies a default invokeMethod that refuses every call by its return value; it reads no
 * argument and leaves the output parameters untouched.
 */
#include "CIM_Providers/framework/AbstractMethodProviderPlugin.h"

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

uint32_t AbstractMethodProviderPlugin::invokeMethod(const CIMObjectPath&, const std::string&, const CIMMethodParam&,
                                                    CIMMethodParam&) {
  KyvTrace("Inside AbstractMethodProviderPlugin::invokeMethod()");
  return CIM_ERR_NOT_SUPPORTED;
}

CIM_FWF_NAMESPACE_END
