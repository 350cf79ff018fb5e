#include "CIM_Providers/hhr/extents/ExtentRegistration.h"

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/extents/QELCompositeExtent.h"
#include "CIM_Providers/hhr/extents/QELConcreteStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELPrimordialStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELRemainingStorageExtent.h"

HHR_NAMESPACE_BEGIN

void registerExtentPlugins() {
  PluginRegistrationTable::setFactory("qel_primordialstorageextent", createPlugin<QELPrimordialStorageExtent>);
  PluginRegistrationTable::setFactory("qel_concretestorageextent", createPlugin<QELConcreteStorageExtent>);
  PluginRegistrationTable::setFactory("qel_remainingstorageextent", createPlugin<QELRemainingStorageExtent>);
  PluginRegistrationTable::setFactory("qel_compositeextent", createPlugin<QELCompositeExtent>);
}

HHR_NAMESPACE_END
