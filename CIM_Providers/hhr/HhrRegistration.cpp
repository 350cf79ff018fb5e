#include "CIM_Providers/hhr/HhrRegistration.h"

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/ViewRegistration.h"
#include "CIM_Providers/hhr/associations/SimpleAssociationFactories.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveATAPort.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveATAProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveClass.h"
#include "CIM_Providers/hhr/drives/QELDiskDrivePhysicalPackage.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSASPort.h"
#include "CIM_Providers/hhr/ports/InitiatorProtocolEndpoint.h"
#include "CIM_Providers/hhr/ports/QELDATargetPort.h"
#include "CIM_Providers/hhr/ports/QELInitiatorSASPhy.h"
#include "CIM_Providers/hhr/ports/QELSASInitiatorPort.h"
#include "CIM_Providers/hhr/ports/QELTargetSCSIProtocolEndPoint.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSCSIProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSoftwareIdentity.h"
#include "CIM_Providers/hhr/host/QEL_HostComputerSystem.h"
#include "CIM_Providers/hhr/identities/QELApplicationSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELBiosSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELDriverSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELFirmwareSoftwareIdentity.h"
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePoolCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationService.h"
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
  PluginRegistrationTable::setFactory("qel_diskdrive", createPlugin<QELDiskDriveClass>);
  PluginRegistrationTable::setFactory("qel_diskdriveataport", createPlugin<QELDiskDriveATAPort>);
  PluginRegistrationTable::setFactory("qel_diskdrivesasport", createPlugin<QELDiskDriveSASPort>);
  PluginRegistrationTable::setFactory("qel_sasinitiatorport", createPlugin<QELSASInitiatorPort>);
  PluginRegistrationTable::setFactory("qel_initiatorsasphy", createPlugin<QELInitiatorSASPhy>);
  PluginRegistrationTable::setFactory("qel_initiatorscsiprotocolendpoint",
                                      createPlugin<QELInitiatorSCSIProtocolEndPoint>);
  PluginRegistrationTable::setFactory("qel_initiatorataprotocolendpoint", createPlugin<QELInitiatorATAProtocolEndPoint>);
  PluginRegistrationTable::setFactory("qel_datargetport", createPlugin<QELDATargetPort>);
  PluginRegistrationTable::setFactory("qel_targetscsiprotocolendpoint", createPlugin<QELTargetSCSIProtocolEndPoint>);
  PluginRegistrationTable::setFactory("qel_diskdriveataprotocolendpoint", createPlugin<QELDiskDriveATAProtocolEndpoint>);
  PluginRegistrationTable::setFactory("qel_diskdrivescsiprotocolendpoint",
                                      createPlugin<QELDiskDriveSCSIProtocolEndpoint>);
  PluginRegistrationTable::setFactory("qel_diskdrivephysicalpackage", createPlugin<QELDiskDrivePhysicalPackage>);
  PluginRegistrationTable::setFactory("qel_diskdrivesoftwareidentity", createPlugin<QELDiskDriveSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_applicationsoftwareidentity", createPlugin<QELApplicationSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_driversoftwareidentity", createPlugin<QELDriverSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_firmwaresoftwareidentity", createPlugin<QELFirmwareSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_biossoftwareidentity", createPlugin<QELBiosSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_storageconfigurationservice", createPlugin<QEL_StorageConfigurationService>);
  PluginRegistrationTable::setFactory("qel_primordialstoragepoolcapabilities",
                                      createPlugin<QEL_PrimordialStoragePoolCapabilities>);
  PluginRegistrationTable::setFactory("qel_storageconfigurationcapabilities",
                                      createPlugin<QEL_StorageConfigurationCapabilities>);
  registerSimpleAssociations<kSimpleAssociationRows>(std::make_index_sequence<kSimpleAssociationRowCount>());
  registerViewPlugins();
}

HHR_NAMESPACE_END
