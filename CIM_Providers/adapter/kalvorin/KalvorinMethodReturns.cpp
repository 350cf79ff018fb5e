// The RAID provider's classes answer their failures with the values every
// provider passes; any other value reaches the client as a failed call.
#include "CIM_Providers/adapter/CMPIAdapter.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool providerMethodReturnValue(uint32_t) { return false; }

CIM_ADAPTER_NAMESPACE_END
