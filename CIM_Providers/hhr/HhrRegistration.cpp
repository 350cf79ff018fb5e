#include "CIM_Providers/hhr/HhrRegistration.h"

#include <utility>

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/associations/SimpleAssociation.h"
#include "CIM_Providers/hhr/host/QEL_HostComputerSystem.h"
#include "CIM_Providers/hhr/host/QEL_HostPhysicalPackage.h"
#include "CIM_Providers/hhr/profiles/ConformsToProfile.h"
#include "CIM_Providers/hhr/profiles/FixedProfileTable.h"
#include "CIM_Providers/hhr/profiles/QELSubProfileRequiresProfile.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystem.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystemView.h"
#include "CIM_Providers/hhr/views/QELViewCapabilities.h"
#include "CIM_Providers/hhr/views/QEL_EventIndication.h"

HHR_NAMESPACE_BEGIN

namespace {

template <const ConformsToRow& Row>
AbstractProviderPlugin* makeConformsTo() {
  return new ConformsToProfile(Row);
}

template <size_t Index>
AbstractProviderPlugin* makeSimpleAssociation() {
  return new SimpleAssociation(kSimpleAssociationRows[Index]);
}

template <size_t... Index>
void registerSimpleAssociations(std::index_sequence<Index...>) {
  (PluginRegistrationTable::setFactory(kSimpleAssociationRows[Index].key, makeSimpleAssociation<Index>), ...);
}

}  // namespace

void registerHhrPlugins() {
  PluginRegistrationTable::setFactory("qel_registeredprofile", createPlugin<QELRegisteredProfile>);
  PluginRegistrationTable::setFactory("qel_registeredsubprofile", createPlugin<QELRegisteredSubProfile>);
  PluginRegistrationTable::setFactory("qel_subprofilerequiresprofile", createPlugin<QELSubProfileRequiresProfile>);
  PluginRegistrationTable::setFactory("qel_hostcomputersystemconformstoprofile",
                                      makeConformsTo<kHostConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_controllercomputersystemconformstoprofile",
                                      makeConformsTo<kControllerConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_portcontrollerconformstoprofile",
                                      makeConformsTo<kPortControllerConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_hostcomputersystem", createPlugin<QEL_HostComputerSystem>);
  PluginRegistrationTable::setFactory("qel_hostphysicalpackage", createPlugin<QEL_HostPhysicalPackage>);
  PluginRegistrationTable::setFactory("qel_controllerview", createPlugin<QELControllerComputerSystemView>);
  PluginRegistrationTable::setFactory("qel_controllercomputersystem", createPlugin<QELControllerComputerSystem>);
  PluginRegistrationTable::setFactory("qel_viewcapabilities", createPlugin<QELViewCapabilities>);
  PluginRegistrationTable::setFactory("qel_eventindication", createPlugin<QEL_EventIndication>);
  registerSimpleAssociations(std::make_index_sequence<kSimpleAssociationRowCount>());
}

HHR_NAMESPACE_END
