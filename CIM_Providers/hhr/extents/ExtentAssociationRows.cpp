/*
 * Constant data for the extent associations, from which ExtentAssociation learns which classes to
 * enumerate and how to compare their instances. The rows of the array are complete descriptions,
 * so the base class serves them without further code. The two rows after it stand apart because
 * classes with direct lookups of their own are built from them. Two rows may relate the same
 * classes: qel_concretecomponent and qel_concretepoolconcretedependency compare the same PoolId
 * and InstanceID with the ends swapped.
 */
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"

HHR_NAMESPACE_BEGIN

const ExtentAssociationRow kExtentAssociationRows[] = {
    // The primordial pool's InstanceID is its controller's number.
    {"qel_associatedremainingextent", "QEL_PrimordialStoragePool", "GroupComponent", "QEL_RemainingStorageExtent",
     "PartComponent", ExtentPairing::HeadToTailNumber, "InstanceID", "SystemName"},
    {"qel_concretecomponent", "QEL_ConcreteStoragePool", "GroupComponent", "QEL_ConcreteStorageExtent",
     "PartComponent", ExtentPairing::SameText, "InstanceID", "PoolId"},
    {"qel_primordialpooltoprimordialextentconcretecomponent", "QEL_PrimordialStoragePool", "GroupComponent",
     "QEL_PrimordialStorageExtent", "PartComponent", ExtentPairing::WholeToHeadText, "InstanceID", "DeviceID"},
    {"qel_primordialassociatedcomponentextent", "QEL_PrimordialStoragePool", "GroupComponent",
     "QEL_PrimordialStorageExtent", "PartComponent", ExtentPairing::HeadToTailNumber, "InstanceID", "SystemName"},
    {"qel_volumetocompositeextentbasedon", "QEL_CompositeExtent", "Antecedent", "QEL_StorageVolume", "Dependent",
     ExtentPairing::SameText, "DeviceID", "DeviceID"},
    {"qel_compositeextentsystemdevice", "QEL_ControllerComputerSystem", "GroupComponent", "QEL_CompositeExtent",
     "PartComponent", ExtentPairing::TailToHeadText, "Name", "DeviceID"},
    {"qel_mediapresent", "QEL_DiskDrive", "Antecedent", "QEL_PrimordialStorageExtent", "Dependent",
     ExtentPairing::SameText, "DeviceID", "DeviceID"},
    {"qel_concretepoolconcretedependency", "QEL_ConcreteStorageExtent", "Antecedent", "QEL_ConcreteStoragePool",
     "Dependent", ExtentPairing::SameText, "PoolId", "InstanceID"},
    {"qel_storagevolumeconcretedependency", "QEL_ConcreteStorageExtent", "Antecedent", "QEL_StorageVolume",
     "Dependent", ExtentPairing::MemberChunkOfVolume, "PoolId", "DeviceID"},
};

// The header declares the array without a bound, so other files must rely on the count. A count
// too small would leave the last rows unregistered, and one too large would index past the end.
static_assert(sizeof(kExtentAssociationRows) / sizeof(kExtentAssociationRows[0]) == kExtentAssociationRowCount,
              "kExtentAssociationRowCount counts the rows");

// Both ends read DeviceID, yet SameText would not do, as the chunk's id is the drive's id with a
// further part behind it.
const ExtentAssociationRow kPrimordialToConcreteBasedOnRow{
    "qel_primordialtoconcretebasedon", "QEL_PrimordialStorageExtent", "Antecedent", "QEL_ConcreteStorageExtent",
    "Dependent", ExtentPairing::DriveOfChunk, "DeviceID", "DeviceID"};

// Apart from its key, this row equals the qel_concretecomponent row.
const ExtentAssociationRow kAssociatedComponentExtentRow{
    "qel_associatedcomponentextent", "QEL_ConcreteStoragePool", "GroupComponent", "QEL_ConcreteStorageExtent",
    "PartComponent", ExtentPairing::SameText, "InstanceID", "PoolId"};

HHR_NAMESPACE_END
