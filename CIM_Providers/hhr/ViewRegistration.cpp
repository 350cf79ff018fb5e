/*
 * Fills the plugin registration table with factories for the view classes and their associations.
 * Each setFactory call pairs a lower-case registration key with a createPlugin instantiation for
 * one class. The views and the two associations with classes of their own are named one by one,
 * while the associations described by kViewAssociationRows are registered together in one call at
 * the end.
 */
#include "CIM_Providers/hhr/ViewRegistration.h"

#include "CIM_Providers/hhr/associations/QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView.h"
#include "CIM_Providers/hhr/associations/QEL_ConcreteStoragePoolVandrelledBy.h"
#include "CIM_Providers/hhr/associations/SimpleAssociationFactories.h"
#include "CIM_Providers/hhr/associations/ViewAssociationRows.h"
#include "CIM_Providers/hhr/views/QELConcreteStoragePoolView.h"
#include "CIM_Providers/hhr/views/QELDiskDriveView.h"
#include "CIM_Providers/hhr/views/QELPrimordialStoragePoolView.h"
#include "CIM_Providers/hhr/views/QELSourceStoragePoolView.h"
#include "CIM_Providers/hhr/views/QELStorageVolumeView.h"

HHR_NAMESPACE_BEGIN

void registerViewPlugins() {
  PluginRegistrationTable::setFactory("qel_diskdriveview", createPlugin<QELDiskDriveView>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolview", createPlugin<QELConcreteStoragePoolView>);
  PluginRegistrationTable::setFactory("qel_storagevolumeview", createPlugin<QELStorageVolumeView>);
  PluginRegistrationTable::setFactory("qel_sourcestoragepoolview", createPlugin<QELSourceStoragePoolView>);
  PluginRegistrationTable::setFactory("qel_primordialstoragepoolview", createPlugin<QELPrimordialStoragePoolView>);
  PluginRegistrationTable::setFactory("qel_concretestoragepoolvandrelledby",
                                      createPlugin<QEL_ConcreteStoragePoolVandrelledBy>);
  PluginRegistrationTable::setFactory("qel_concretepooltovolumeallocatedfromstoragepoolviewview",
                                      createPlugin<QEL_ConcretePoolToVolumeAllocatedFromStoragePoolViewView>);
  // make_index_sequence yields 0 up to kViewAssociationRowCount - 1, so the count must equal the
  // number of rows for the whole table to be covered.
  registerSimpleAssociations<kViewAssociationRows>(std::make_index_sequence<kViewAssociationRowCount>());
}

HHR_NAMESPACE_END
