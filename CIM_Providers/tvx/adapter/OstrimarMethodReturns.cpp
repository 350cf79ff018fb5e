// A tiering class answers a failed routine with 4, and the routine's
// "RetStat" out-argument tells the driver's reason: that answer reaches the
// client as the method's return value with its out-arguments. A method the
// class does not offer (1) has nothing to tell and stays a failed call.
#include "CIM_Providers/adapter/CMPIAdapter.h"
#include "CIM_Providers/tvx/classes/TvxInstanceClass.h"

CIM_ADAPTER_NAMESPACE_BEGIN

bool providerMethodReturnValue(uint32_t value) { return value == fwf::kMethodFailed; }

CIM_ADAPTER_NAMESPACE_END
