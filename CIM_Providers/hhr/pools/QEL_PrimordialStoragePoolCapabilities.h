#pragma once
// "QEL_PrimordialStoragePoolCapabilities": the capabilities of each
// controller's primordial pool, keyed by the controller number, with sixteen
// fixed values; "CreateSetting" and "GetSupportedParityLayouts" go to their
// routines unchanged.

#include "CIM_Providers/hhr/pools/ControllerCapabilities.h"

HHR_NAMESPACE_BEGIN

class QEL_PrimordialStoragePoolCapabilities : public ControllerCapabilities {
 public:
  // A name outside the two: 1. No storage gateway: 5. A CIMException while
  // the routine runs: 8. Otherwise the routine's own result.
  uint32_t invokeMethod(const CIMObjectPath& path, const std::string& methodName, const CIMMethodParam& in,
                        CIMMethodParam& out) override;
  bool methodsActOnTheirInstance() const override { return true; }

 protected:
  const char* className() const override { return "QEL_PrimordialStoragePoolCapabilities"; }
  std::vector<CIMProperty> propertiesOf(const std::string& controllerNumber) const override;
};

HHR_NAMESPACE_END
