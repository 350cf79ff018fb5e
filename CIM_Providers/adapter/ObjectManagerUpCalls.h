#pragma once
// The calls into the object manager that a request makes while it holds its
// pass through the request gate, and that an object manager may hold while
// it stops: class look-ups (a new instance, classPathIsA), results handed
// back, instance-name up-calls. Each runs marked in the gate
// (TeardownGate::UpCall), so a teardown waits for a request held there only
// TeardownGate::kHeldUpCallWaitMs and then leaves it to the process's end.
//
// A request the teardown left makes no further call into the object manager:
// the call throws RequestLeftByTeardown (a CIMException, so every request's
// handler ends it) and the request leaves without touching the provider's
// objects on its way out. Off a request's thread (an event thread) the calls
// are plain.
#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/cmpi/Cmpi.h"
#include "CIM_Providers/framework/values/CIMException.h"

CIM_ADAPTER_NAMESPACE_BEGIN

class RequestLeftByTeardown : public fwf::CIMException {
 public:
  explicit RequestLeftByTeardown(const char* call);
};

CMPIInstance* upCallNewInstance(const CMPIBroker* broker, const CMPIObjectPath* path, CMPIStatus* status);
CMPIBoolean upCallClassPathIsA(const CMPIBroker* broker, const CMPIObjectPath* path, const char* type,
                               CMPIStatus* status);
CMPIEnumeration* upCallEnumerateInstanceNames(const CMPIBroker* broker, const CMPIContext* context,
                                              const CMPIObjectPath* path, CMPIStatus* status);
CMPIStatus upCallReturnInstance(const CMPIResult* result, const CMPIInstance* instance);
CMPIStatus upCallReturnObjectPath(const CMPIResult* result, const CMPIObjectPath* path);
CMPIStatus upCallReturnData(const CMPIResult* result, const CMPIValue* value, CMPIType type);
CMPIStatus upCallReturnDone(const CMPIResult* result);

CIM_ADAPTER_NAMESPACE_END
