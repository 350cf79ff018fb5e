#pragma once
// Base of the extrinsic-method plug-ins: supplies invokeMethod only.

#include "CIM_Providers/framework/AbstractProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractMethodProviderPlugin : public virtual AbstractProviderPlugin {
 public:
  AbstractMethodProviderPlugin() = default;
  ~AbstractMethodProviderPlugin() override = default;

  // Traces that it was reached and answers 7 (not supported).
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
};

CIM_FWF_NAMESPACE_END
