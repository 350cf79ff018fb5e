/*
 * Binds four association class names to factories for their plugins, so that the registration
 * table can create the provider for a class by name.
 */
#include "CIM_Providers/hhr/sparing/MembershipRegistration.h"

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/sparing/QELDedicatedMemberOfCollection.h"
#include "CIM_Providers/hhr/sparing/QELFailOverMemberOfCollection.h"
#include "CIM_Providers/hhr/sparing/QELGlobalIsSpare.h"
#include "CIM_Providers/hhr/sparing/QELGlobalMemberOfCollection.h"

HHR_NAMESPACE_BEGIN

void registerSparingMembershipPlugins() {
  // The keys are the class names in lower case, while the providers' own rows spell them in mixed
  // case, as in "QEL_DedicatedMemberOfCollection".
  PluginRegistrationTable::setFactory("qel_dedicatedmemberofcollection", createPlugin<QELDedicatedMemberOfCollection>);
  PluginRegistrationTable::setFactory("qel_globalisspare", createPlugin<QELGlobalIsSpare>);
  PluginRegistrationTable::setFactory("qel_globalmemberofcollection", createPlugin<QELGlobalMemberOfCollection>);
  PluginRegistrationTable::setFactory("qel_failovermemberofcollection", createPlugin<QELFailOverMemberOfCollection>);
}

HHR_NAMESPACE_END
