/*
 * Enters a factory for each extent and sparing class into the plug-in registration table, under a
 * lower-case key. Classes with code of their own go through createPlugin, while those that differ
 * just in their data share one type and are built from a constant row. The row, or its index, is a
 * template argument there, which gives each row a factory function that takes no arguments.
 */
#include "CIM_Providers/hhr/extents/ExtentRegistration.h"

#include <utility>

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/extents/ExtentAssociation.h"
#include "CIM_Providers/hhr/extents/QELCompositeExtent.h"
#include "CIM_Providers/hhr/extents/QEL_AssociatedComponentExtent.h"
#include "CIM_Providers/hhr/extents/QELPrimordialToConcreteBasedOn.h"
#include "CIM_Providers/hhr/extents/QELConcreteStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELPrimordialStorageExtent.h"
#include "CIM_Providers/hhr/extents/QELRemainingStorageExtent.h"
#include "CIM_Providers/hhr/sparing/ControllerCollection.h"
#include "CIM_Providers/hhr/sparing/MembershipRegistration.h"
#include "CIM_Providers/hhr/sparing/QELDedicatedStorageRedundancySet.h"
#include "CIM_Providers/hhr/sparing/QELSpareConfigurationCapabilities.h"
#include "CIM_Providers/hhr/sparing/QELSpareConfigurationService.h"
#include "CIM_Providers/hhr/sparing/SparingAssociationRows.h"
#include "CIM_Providers/hhr/associations/SimpleAssociationFactories.h"

HHR_NAMESPACE_BEGIN

namespace {

// The row is a reference template argument, so it must be an object with static storage duration,
// not a local or a temporary.
template <const ControllerCollectionRow& Row>
AbstractProviderPlugin* makeControllerCollection() {
  return new ControllerCollection(Row);
}

// Index 0, for example, gives a function that builds the qel_associatedremainingextent
// association. The object keeps its own copy of the row.
template <size_t Index>
AbstractProviderPlugin* makeExtentAssociation() {
  return new ExtentAssociation(kExtentAssociationRows[Index]);
}

// The fold makes one setFactory call per index, in rising order, and takes key and factory from
// the same index so that they cannot drift apart.
template <size_t... Index>
void registerExtentAssociations(std::index_sequence<Index...>) {
  (PluginRegistrationTable::setFactory(kExtentAssociationRows[Index].key, makeExtentAssociation<Index>), ...);
}

}  // namespace

void registerExtentPlugins() {
  PluginRegistrationTable::setFactory("qel_primordialstorageextent", createPlugin<QELPrimordialStorageExtent>);
  PluginRegistrationTable::setFactory("qel_concretestorageextent", createPlugin<QELConcreteStorageExtent>);
  PluginRegistrationTable::setFactory("qel_remainingstorageextent", createPlugin<QELRemainingStorageExtent>);
  PluginRegistrationTable::setFactory("qel_compositeextent", createPlugin<QELCompositeExtent>);
  PluginRegistrationTable::setFactory("qel_dedicatedstorageredundancyset",
                                      createPlugin<QELDedicatedStorageRedundancySet>);
  // This class and the next are both ControllerCollection objects, told apart by their row alone.
  PluginRegistrationTable::setFactory("qel_globalstorageredundancyset",
                                      makeControllerCollection<kGlobalRedundancySetRow>);
  PluginRegistrationTable::setFactory("qel_failoverstorageextentscollection",
                                      makeControllerCollection<kFailoverCollectionRow>);
  PluginRegistrationTable::setFactory("qel_spareconfigurationservice", createPlugin<QELSpareConfigurationService>);
  PluginRegistrationTable::setFactory("qel_spareconfigurationcapabilities",
                                      createPlugin<QELSpareConfigurationCapabilities>);
  // These two rows lie outside kExtentAssociationRows, so the index sequence below does not reach
  // them.
  PluginRegistrationTable::setFactory(kPrimordialToConcreteBasedOnRow.key, createPlugin<QELPrimordialToConcreteBasedOn>);
  PluginRegistrationTable::setFactory(kAssociatedComponentExtentRow.key, createPlugin<QEL_AssociatedComponentExtent>);
  // Covers indices 0 to 8; a row added to the table is registered here once the count is raised.
  registerExtentAssociations(std::make_index_sequence<kExtentAssociationRowCount>());
  registerSimpleAssociations<kSparingAssociationRows>(std::make_index_sequence<kSparingAssociationRowCount>());
  registerSparingMembershipPlugins();
}

HHR_NAMESPACE_END
