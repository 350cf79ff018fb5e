#include "sim/cmpi/BlockServicesClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& blockServicesClassRows() {
  static const std::vector<SimClassRow> rows = {
      {"QEL_StorageConfigurationService", "CIM_StorageConfigurationService",
       {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"}},
      {"QEL_StorageConfigurationCapabilities", "CIM_StorageConfigurationCapabilities", {"InstanceID"}},
      {"QEL_PrimordialStoragePoolCapabilities", "CIM_StorageCapabilities", {"InstanceID"}},
      {"QEL_ConcreteJob", "CIM_ConcreteJob", {"InstanceID"}},
      {"QEL_CompletedJob", "CIM_ConcreteJob", {"InstanceID"}},
      {"QEL_StorageConfigurationServiceHostedService", "CIM_HostedService", {"Antecedent", "Dependent"}},
      {"QEL_StorageConfigurationServiceElementCapabilities", "CIM_ElementCapabilities",
       {"ManagedElement", "Capabilities"}},
      {"QEL_AffectedJobElement", "CIM_AffectedJobElement", {"AffectedElement", "AffectingElement"}},
      {"QEL_OwningJobElement", "CIM_OwningJobElement", {"OwningElement", "OwnedElement"}},
  };
  return rows;
}

void addBlockServicesClasses(SimBroker& broker) { addClassRows(broker, blockServicesClassRows()); }

}  // namespace cmpisim
