/*
 * Describes the storage-extent classes, the redundancy sets, the failover collection and their
 * associations to the simulated broker. As with the other class lists, a table built once is
 * handed to the shared addClassRows for registration.
 */
#include "sim/cmpi/ExtentClassList.h"

namespace cmpisim {

const std::vector<SimClassRow>& extentClassRows() {
  // The key lists are local statics declared ahead of the rows, so they are complete before the
  // rows copy them. Unlike the drive list's namespace-scope keys, they do not depend on the
  // initialisation order of other files.
  static const std::vector<std::string> extentKeys = {"SystemCreationClassName", "SystemName", "CreationClassName",
                                                      "DeviceID"};
  static const std::vector<std::string> component = {"GroupComponent", "PartComponent"};
  // Antecedent and Dependent serve the based-on, media and dependency associations; the component
  // and system-device ones use the pair above.
  static const std::vector<std::string> dependency = {"Antecedent", "Dependent"};
  static const std::vector<SimClassRow> rows = {
      {"QEL_PrimordialStorageExtent", "CIM_StorageExtent", extentKeys},
      {"QEL_ConcreteStorageExtent", "CIM_StorageExtent", extentKeys},
      {"QEL_RemainingStorageExtent", "CIM_StorageExtent", extentKeys},
      {"QEL_CompositeExtent", "CIM_CompositeExtent", extentKeys},
      {"QEL_DedicatedStorageRedundancySet", "CIM_StorageRedundancySet", {"InstanceID"}},
      {"QEL_GlobalStorageRedundancySet", "CIM_StorageRedundancySet", {"InstanceID"}},
      {"QEL_FailoverStorageExtentsCollection", "CIM_ConcreteCollection", {"InstanceID"}},
      {"QEL_PrimordialToConcreteBasedOn", "CIM_BasedOn", dependency},
      {"QEL_AssociatedComponentExtent", "CIM_ConcreteComponent", component},
      {"QEL_ConcreteComponent", "CIM_ConcreteComponent", component},
      {"QEL_AssociatedRemainingExtent", "CIM_ConcreteComponent", component},
      {"QEL_PrimordialPoolToPrimordialExtentConcreteComponent", "CIM_ConcreteComponent", component},
      {"QEL_PrimordialAssociatedComponentExtent", "CIM_ConcreteComponent", component},
      {"QEL_VolumeToCompositeExtentBasedOn", "CIM_BasedOn", dependency},
      {"QEL_CompositeExtentSystemDevice", "CIM_SystemDevice", component},
      {"QEL_MediaPresent", "CIM_MediaPresent", dependency},
      {"QEL_ConcretePoolConcreteDependency", "CIM_ConcreteDependency", dependency},
      {"QEL_StorageVolumeConcreteDependency", "CIM_ConcreteDependency", dependency},
  };
  return rows;
}

// The first registration also builds the table; later calls reuse it.
void addExtentClasses(SimBroker& broker) { addClassRows(broker, extentClassRows()); }

}  // namespace cmpisim
