#pragma once
// "QEL_DATargetPort": each controller view's "DA" properties as they are,
// answered by the cached base.

#include <string>

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QELDATargetPort : public AbstractCachedInstanceProviderPlugin {
 public:
  _eQELObjectType getViewClass() override { return QEL_OBJ_CONTROLLER; }
  std::string getClassPrefix() override { return "DA"; }
};

HHR_NAMESPACE_END
