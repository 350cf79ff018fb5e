/*
 * Ties the concrete pool class to the shared parts: the constructor registers the object as
 * observer of concrete pool changes, and method calls run through forwardMethod with the table
 * below.
 */
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePool.h"

#include "CIM_Providers/hhr/pools/ForwardedMethod.h"
#include "CIM_Providers/hhr/views/ObserverRegistration.h"

HHR_NAMESPACE_BEGIN

namespace {

// With both flags false, calls are not announced and an unoffered name is answered as such even
// when the gateway is missing.
const ForwardingClass kForwarding{"QEL_ConcreteStoragePool",
                                  {"GetAvailableExtents", "GetSupportedSizes", "GetSupportedSizeRange"},
                                  false,
                                  false};

}  // namespace

QEL_ConcreteStoragePool::QEL_ConcreteStoragePool() { registerObserver(QEL_OBJ_CONCRETE_POOL, this); }

uint32_t QEL_ConcreteStoragePool::invokeMethod(const CIMObjectPath& path, const std::string& methodName,
                                               const CIMMethodParam& in, CIMMethodParam& out) {
  return forwardMethod(kForwarding, path, methodName, in, out);
}

HHR_NAMESPACE_END
