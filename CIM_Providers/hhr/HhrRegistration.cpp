/*
 * Binds CIM class names to the factories that create the plugins serving them, through
 * PluginRegistrationTable::setFactory. registerHhrPlugins drives it all: it registers single
 * classes under literal keys, passes association tables with their row indexes to templates, and
 * ends by calling the registration functions for views and extents. The small templates ahead of
 * it turn a table row into a plain function without parameters, because the row has to be settled
 * before anyone calls the factory. Those templates construct a plugin only when called, not while
 * the table is being filled.
 */
#include "CIM_Providers/hhr/HhrRegistration.h"

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/ViewRegistration.h"
#include "CIM_Providers/hhr/associations/ComputedAssociation.h"
#include "CIM_Providers/hhr/associations/HardwareAssociationRows.h"
#include "CIM_Providers/hhr/associations/PortAssociationRows.h"
#include "CIM_Providers/hhr/associations/SimpleAssociationFactories.h"
#include "CIM_Providers/hhr/associations/TargetEndpointImplementation.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveATAPort.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveATAProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveClass.h"
#include "CIM_Providers/hhr/drives/QELDiskDrivePhysicalPackage.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSASPort.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSCSIProtocolEndpoint.h"
#include "CIM_Providers/hhr/drives/QELDiskDriveSoftwareIdentity.h"
#include "CIM_Providers/hhr/enclosures/EnclosureElementClass.h"
#include "CIM_Providers/hhr/enclosures/EnclosureViews.h"
#include "CIM_Providers/hhr/extents/ExtentRegistration.h"
#include "CIM_Providers/hhr/hardware/ControllerPartView.h"
#include "CIM_Providers/hhr/hardware/QELPerfModeProps.h"
#include "CIM_Providers/hhr/host/QEL_HostComputerSystem.h"
#include "CIM_Providers/hhr/host/QEL_HostPhysicalPackage.h"
#include "CIM_Providers/hhr/identities/QELApplicationSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELBiosSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELDriverSoftwareIdentity.h"
#include "CIM_Providers/hhr/identities/QELFirmwareSoftwareIdentity.h"
#include "CIM_Providers/hhr/jobs/QEL_CompletedJob.h"
#include "CIM_Providers/hhr/jobs/QEL_ConcreteJob.h"
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePool.h"
#include "CIM_Providers/hhr/pools/QEL_ConcreteStoragePoolCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePool.h"
#include "CIM_Providers/hhr/pools/QEL_PrimordialStoragePoolCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationCapabilities.h"
#include "CIM_Providers/hhr/pools/QEL_StorageConfigurationService.h"
#include "CIM_Providers/hhr/pools/QEL_StorageVolume.h"
#include "CIM_Providers/hhr/ports/InitiatorProtocolEndpoint.h"
#include "CIM_Providers/hhr/ports/QELDATargetPort.h"
#include "CIM_Providers/hhr/ports/QELInitiatorSASPhy.h"
#include "CIM_Providers/hhr/ports/QELSASInitiatorPort.h"
#include "CIM_Providers/hhr/ports/QELTargetSCSIProtocolEndPoint.h"
#include "CIM_Providers/hhr/profiles/ConformsToProfile.h"
#include "CIM_Providers/hhr/profiles/FixedProfileTable.h"
#include "CIM_Providers/hhr/profiles/QELRegProfileElementSoftwareIdentity.h"
#include "CIM_Providers/hhr/profiles/QELSubProfileRequiresProfile.h"
#include "CIM_Providers/hhr/settings/CachedStorageSettings.h"
#include "CIM_Providers/hhr/settings/QEL_ConcreteFixedStorageSettings.h"
#include "CIM_Providers/hhr/settings/QEL_VolumeStorageSetting.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystem.h"
#include "CIM_Providers/hhr/views/QELControllerComputerSystemView.h"
#include "CIM_Providers/hhr/views/QELViewCapabilities.h"
#include "CIM_Providers/hhr/views/QEL_EventIndication.h"

HHR_NAMESPACE_BEGIN

namespace {

// The row is a template argument, so each row gets a function of its own and none has to be passed
// at the call. A reference template argument must name an object with static storage duration; a
// local variable or a temporary row would not compile.
template <const ConformsToRow& Row>
AbstractProviderPlugin* makeConformsTo() {
  // Each call makes a new object and returns the bare pointer without keeping it here, so two
  // calls give two independent plugins built from the same row.
  return new ConformsToProfile(Row);
}

// Fixes the row number at compile time: makeComputedAssociation<0> builds from the first row,
// makeComputedAssociation<1> from the second. A lambda capturing the index would carry state and
// could not convert to a plain function pointer.
template <size_t Index>
AbstractProviderPlugin* makeComputedAssociation() {
  return new ComputedAssociation(kComputedAssociationRows[Index]);
}

// The argument serves only to deduce the Index pack, which is why it has no name. The fold over
// the comma operator then makes one setFactory call per index, from left to right: three rows give
// the indexes 0, 1, 2 and three calls, and an empty sequence gives none. Key and factory use the
// same Index within a call, which keeps a row's class name paired with the plugin built from that
// row.
template <size_t... Index>
void registerComputedAssociations(std::index_sequence<Index...>) {
  (PluginRegistrationTable::setFactory(kComputedAssociationRows[Index].key, makeComputedAssociation<Index>), ...);
}

}  // namespace

// The literal keys are all lower case, whatever the spelling of the plugin type beside them. A
// class added here needs the header of its plugin type or factory function included above; an
// association that fits the computed table needs a row there instead, as its key is read from the
// row.
void registerHhrPlugins() {
  PluginRegistrationTable::setFactory("qel_registeredprofile", createPlugin<QELRegisteredProfile>);
  PluginRegistrationTable::setFactory("qel_registeredsubprofile", createPlugin<QELRegisteredSubProfile>);
  PluginRegistrationTable::setFactory("qel_subprofilerequiresprofile", createPlugin<QELSubProfileRequiresProfile>);
  // The host, controller and port controller associations share the plugin type ConformsToProfile
  // and differ only in the row given to its constructor. The software identity association further
  // down has a plugin type of its own.
  PluginRegistrationTable::setFactory("qel_hostcomputersystemconformstoprofile",
                                      makeConformsTo<kHostConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_controllercomputersystemconformstoprofile",
                                      makeConformsTo<kControllerConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_portcontrollerconformstoprofile",
                                      makeConformsTo<kPortControllerConformsToProfile>);
  PluginRegistrationTable::setFactory("qel_hostcomputersystem", createPlugin<QEL_HostComputerSystem>);
  PluginRegistrationTable::setFactory("qel_hostphysicalpackage", createPlugin<QEL_HostPhysicalPackage>);
  // This key is shorter than its plugin type suggests and is easily mixed up with the next one.
  // Swapping the two factories would still compile, since setFactory accepts either, but each
  // class name would then be served by the other plugin.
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
  // The drive endpoint types are spelled Endpoint, while the initiator and target types above are
  // spelled EndPoint. The lower-case keys hide the difference, so copy the type name from its
  // header and not from a neighbouring entry.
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
  // From here to qel_battery the entries pass a named factory function in place of createPlugin.
  // The plugin type is therefore chosen inside that function, and a change to what gets built
  // belongs there.
  PluginRegistrationTable::setFactory("qel_portcontroller", makePortController);
  PluginRegistrationTable::setFactory("qel_alarmdevice", makeAlarmDevice);
  PluginRegistrationTable::setFactory("qel_card", makeCard);
  PluginRegistrationTable::setFactory("qel_product", makeProduct);
  PluginRegistrationTable::setFactory("qel_scsiprotocolcontroller", makeSCSIProtocolController);
  PluginRegistrationTable::setFactory("qel_battery", makeBattery);
  PluginRegistrationTable::setFactory("qel_perfmodeprops", createPlugin<QELPerfModeProps>);
  // Key and type name are independent: the class is registered as qel_enclosurechassis although
  // the type is spelled QELChasis. Renaming the type leaves the registered name alone, while
  // editing the string changes it.
  PluginRegistrationTable::setFactory("qel_enclosurechassis", createPlugin<QELChasis>);
  PluginRegistrationTable::setFactory("qel_seselement", createPlugin<QELSESElement>);
  // The fan, power supply, sensor and drive slot again use named factory functions, unlike the
  // chassis and the SES element just above.
  PluginRegistrationTable::setFactory("qel_enclosurefan", makeEnclosureFan);
  PluginRegistrationTable::setFactory("qel_enclosurepowersupply", makeEnclosurePowerSupply);
  PluginRegistrationTable::setFactory("qel_enclosuresensor", makeEnclosureSensor);
  PluginRegistrationTable::setFactory("qel_enclosurediskdriveslot", makeEnclosureDiskDriveSlot);
  PluginRegistrationTable::setFactory("qel_primordialstoragepool", createPlugin<QEL_PrimordialStoragePool>);
  PluginRegistrationTable::setFactory("qel_concretestoragepool", createPlugin<QEL_ConcreteStoragePool>);
  PluginRegistrationTable::setFactory("qel_storagevolume", createPlugin<QEL_StorageVolume>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolcapabilities",
                                      createPlugin<QEL_ConcreteStoragePoolCapabilities>);
  // Storage settings come in four combinations, primordial or concrete and fixed or generated,
  // each with its own plugin type and entry. The volume setting after them is a fifth, separate
  // type.
  PluginRegistrationTable::setFactory("qel_primordialfixedstoragesettings",
                                      createPlugin<QEL_PrimordialFixedStorageSettings>);
  PluginRegistrationTable::setFactory("qel_primordialgeneratedstoragesettings",
                                      createPlugin<QEL_PrimordialGeneratedStorageSettings>);
  PluginRegistrationTable::setFactory("qel_concretegeneratedstoragesettings",
                                      createPlugin<QEL_ConcreteGeneratedStorageSettings>);
  PluginRegistrationTable::setFactory("qel_concretefixedstoragesettings",
                                      createPlugin<QEL_ConcreteFixedStorageSettings>);
  PluginRegistrationTable::setFactory("qel_volumestoragesetting", createPlugin<QEL_VolumeStorageSetting>);
  // The table is a template argument and its row indexes arrive as the function argument.
  // std::make_index_sequence<N> yields 0 to N - 1, so the count decides which indexes are handed
  // over; each table has to be paired with its own count constant.
  registerSimpleAssociations<kSimpleAssociationRows>(std::make_index_sequence<kSimpleAssociationRowCount>());
  registerSimpleAssociations<kControllerPartAssociationRows>(
      std::make_index_sequence<kControllerPartAssociationRowCount>());
  registerSimpleAssociations<kEnclosureAssociationRows>(std::make_index_sequence<kEnclosureAssociationRowCount>());
  registerSimpleAssociations<kPortAssociationRows>(std::make_index_sequence<kPortAssociationRowCount>());
  // The key is read from the row constant and not repeated as a literal, so the class name has one
  // place to change. The factory is the ordinary createPlugin, because this association has a
  // dedicated plugin type.
  PluginRegistrationTable::setFactory(kTargetEndpointImplementationRow.key,
                                      createPlugin<TargetEndpointImplementation>);
  PluginRegistrationTable::setFactory("qel_softwareidentityconformstoprofile",
                                      createPlugin<QELRegProfileElementSoftwareIdentity>);
  PluginRegistrationTable::setFactory("qel_concretejob", createPlugin<QEL_ConcreteJob>);
  PluginRegistrationTable::setFactory("qel_completedjob", createPlugin<QEL_CompletedJob>);
  registerSimpleAssociations<kBlockServicesAssociationRows>(
      std::make_index_sequence<kBlockServicesAssociationRowCount>());
  // Only the count is passed, as the helper above is tied to kComputedAssociationRows. A row added
  // to that table is picked up without a new line here, provided the count constant covers it.
  registerComputedAssociations(std::make_index_sequence<kComputedAssociationRowCount>());
  // These two functions are called for registrations of their own, so a class absent from the
  // entries above may still be registered by them.
  registerViewPlugins();
  registerExtentPlugins();
}

HHR_NAMESPACE_END
