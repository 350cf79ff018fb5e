#pragma once
// Gives each row of a table of simple associations its factory: one
// function per row, made at compile time, since a factory takes no argument.

#include <cstddef>
#include <utility>

#include "CIM_Providers/framework/PluginRegistrationTable.h"
#include "CIM_Providers/hhr/associations/SimpleAssociation.h"

HHR_NAMESPACE_BEGIN

template <const SimpleAssociationRow* Rows, size_t Index>
AbstractProviderPlugin* makeSimpleAssociation() {
  return new SimpleAssociation(Rows[Index]);
}

template <const SimpleAssociationRow* Rows, size_t... Index>
void registerSimpleAssociations(std::index_sequence<Index...>) {
  (PluginRegistrationTable::setFactory(Rows[Index].key, makeSimpleAssociation<Rows, Index>), ...);
}

HHR_NAMESPACE_END
