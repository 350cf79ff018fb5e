#pragma once
// "QEL_PerfModeProps": one performance mode of one controller, read live
// from the controller on every get. The key "PerfMode" names both:
// "<controller>_<MIN|MAX|mode number>". The instance carries the request's
// path and the routine's out-arguments as its properties, its key property
// "PerfMode" as the client asked it; nothing is cached, so enumerations
// answer nothing.

#include <vector>

#include "CIM_Providers/framework/AbstractInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELPerfModeProps : public AbstractInstanceProviderPlugin {
 public:
  // No instance when the key is missing or malformed (the controller is not
  // asked), when there is no storage gateway or when the routine fails.
  void getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) override;

  void getKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getNonKeyAttributes(CIMInstance&, std::vector<CIMProperty>&) override {}
  void getRepositoryObjects(CIMObjectPath&, std::vector<CIMInstance>&) override {}
};

HHR_NAMESPACE_END
