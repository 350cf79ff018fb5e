#pragma once
// A plug-in of the test build on one view: it serves the view's cached
// instances, hands every method call to the storage gateway's dispatch
// unchanged (path, name and the received arguments) and ModifyInstance to
// the gateway through the cached provider base.

#include <string>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"

namespace kalvorintest {

template <CIM_NS::fwf::_eQELObjectType View, const char* Prefix>
struct ForwardingView : CIM_NS::fwf::AbstractCachedInstanceProviderPlugin {
  CIM_NS::fwf::_eQELObjectType getViewClass() override { return View; }
  std::string getClassPrefix() override { return Prefix; }
  uint32_t invokeMethod(const CIM_NS::fwf::CIMObjectPath& path, const std::string& methodName,
                        const CIM_NS::fwf::CIMMethodParam& in, CIM_NS::fwf::CIMMethodParam& out) override {
    CIM_NS::access::QelREZInterface* gateway = CIM_NS::access::QelREZInterface::getInstance();
    return gateway != nullptr ? gateway->execute(path, methodName, in, out) : 1;
  }
};

inline constexpr char kNoPrefix[] = "";

}  // namespace kalvorintest
