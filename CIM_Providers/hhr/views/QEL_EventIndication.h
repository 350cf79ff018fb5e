#pragma once
// "QEL_EventIndication": stands for the class of the RAID event indications
// in the registry. The indications themselves are built by the event
// listener; the instance cache never holds an object of this type, so every
// read is empty. Its registration for changes of its type is refused by the
// observer registry (and logged).

#include "CIM_Providers/framework/AbstractCachedInstanceProviderPlugin.h"
#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

class QEL_EventIndication : public AbstractCachedInstanceProviderPlugin {
 public:
  QEL_EventIndication();
  _eQELObjectType getViewClass() override { return QEL_OBJ_EVENT_INDICATION; }
  std::string getClassPrefix() override { return ""; }
};

HHR_NAMESPACE_END
