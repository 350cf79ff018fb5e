/*
 * Supplies the simulated broker with the schema facts for the block-services classes: storage
 * pools, volumes, capabilities, settings, jobs and the associations between them. The facts are a
 * constant table that is built once and can be read on its own. Registration passes that table to
 * addClassRows, the helper shared with the drive and extent lists, which makes the calls on the
 * broker. The broker is only passed through as a reference here, so its full definition is not
 * needed.
 */
#include "sim/cmpi/BlockServicesClassList.h"

namespace cmpisim {

// The table is a function-local static, so it is built on the first call, even when that call
// comes from another file's static initialiser. The returned reference stays valid until static
// objects are destroyed at exit.
const std::vector<SimClassRow>& blockServicesClassRows() {
  // A row reads class name, CIM superclass, key names. The key names reach the broker in the order
  // written, which differs between classes: the volume's list starts with CreationClassName, the
  // configuration service's with SystemCreationClassName. An association's keys are the names of
  // its two reference properties, such as GroupComponent and PartComponent.
  static const std::vector<SimClassRow> rows = {
      {"QEL_StorageConfigurationService", "CIM_StorageConfigurationService",
       {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"}},
      {"QEL_StorageConfigurationCapabilities", "CIM_StorageConfigurationCapabilities", {"InstanceID"}},
      {"QEL_PrimordialStoragePoolCapabilities", "CIM_StorageCapabilities", {"InstanceID"}},
      {"QEL_PrimordialStoragePool", "CIM_StoragePool", {"InstanceID"}},
      {"QEL_ConcreteStoragePool", "CIM_StoragePool", {"InstanceID"}},
      {"QEL_StorageVolume", "CIM_StorageVolume",
       {"CreationClassName", "DeviceID", "SystemCreationClassName", "SystemName"}},
      {"QEL_ConcreteStoragePoolCapabilities", "CIM_StorageCapabilities", {"InstanceID"}},
      {"QEL_PrimordialFixedStorageSettings", "CIM_StorageSetting", {"InstanceID"}},
      {"QEL_PrimordialGeneratedStorageSettings", "CIM_StorageSetting", {"InstanceID"}},
      {"QEL_ConcreteGeneratedStorageSettings", "CIM_StorageSetting", {"InstanceID"}},
      {"QEL_ConcreteFixedStorageSettings", "CIM_StorageSetting", {"InstanceID"}},
      {"QEL_VolumeStorageSetting", "CIM_StorageSetting", {"InstanceID"}},
      {"QEL_ConcreteJob", "CIM_ConcreteJob", {"InstanceID", "Name"}},
      {"QEL_CompletedJob", "CIM_ConcreteJob", {"InstanceID", "Name"}},
      {"QEL_StorageConfigurationServiceHostedService", "CIM_HostedService", {"Antecedent", "Dependent"}},
      {"QEL_StorageConfigurationServiceElementCapabilities", "CIM_ElementCapabilities",
       {"ManagedElement", "Capabilities"}},
      {"QEL_HostedPrimordialStoragePool", "CIM_HostedStoragePool", {"GroupComponent", "PartComponent"}},
      {"QEL_HostedConcreteStoragePool", "CIM_HostedStoragePool", {"GroupComponent", "PartComponent"}},
      {"QEL_PrimordialPoolElementCapabilities", "CIM_ElementCapabilities", {"ManagedElement", "Capabilities"}},
      {"QEL_ConcretePoolElementCapabilities", "CIM_ElementCapabilities", {"ManagedElement", "Capabilities"}},
      {"QEL_PrimordialSettingsAssociatedToCapabilities", "CIM_SettingAssociatedToCapabilities",
       {"Antecedent", "Dependent"}},
      {"QEL_ConcreteSettingsAssociatedToCapabilities", "CIM_SettingAssociatedToCapabilities",
       {"Antecedent", "Dependent"}},
      {"QEL_PrimordialSettingsGeneratedFromCapabilities", "CIM_SettingAssociatedToCapabilities",
       {"Antecedent", "Dependent"}},
      {"QEL_ConcreteSettingsGeneratedFromCapabilities", "CIM_SettingAssociatedToCapabilities",
       {"Antecedent", "Dependent"}},
      {"QEL_ConcretePoolAllocatedFromPrimordialPool", "CIM_AllocatedFromStoragePool", {"Antecedent", "Dependent"}},
      {"QEL_StorageVolumeAllocatedFromConcretePool", "CIM_AllocatedFromStoragePool", {"Antecedent", "Dependent"}},
      {"QEL_ControllerVolumeSystemDevice", "CIM_SystemDevice", {"GroupComponent", "PartComponent"}},
      {"QEL_VolumeElementSettingData", "CIM_ElementSettingData", {"ManagedElement", "SettingData"}},
      {"QEL_AffectedJobElement", "CIM_AffectedJobElement", {"AffectedElement", "AffectingElement"}},
      {"QEL_OwningJobElement", "CIM_OwningJobElement", {"OwningElement", "OwnedElement"}},
  };
  return rows;
}

// Rows are registered in table order, so a class added to the table needs no further change here.
void addBlockServicesClasses(SimBroker& broker) { addClassRows(broker, blockServicesClassRows()); }

}  // namespace cmpisim
