#pragma once
// Marks a plug-in as an event plug-in; supplies no operation.

#include "CIM_Providers/framework/AbstractProviderPlugin.h"

CIM_FWF_NAMESPACE_BEGIN

class AbstractEventProviderPlugin : public virtual AbstractProviderPlugin {
 public:
  AbstractEventProviderPlugin() = default;
  ~AbstractEventProviderPlugin() override;
};

CIM_FWF_NAMESPACE_END
