#pragma once
// The order FilterCollection::apply sorts a kind of node in when asked to.

#include "RaidModel/Interface/Tree/FilterCollection.h"

STOR_NAMESPACE_BEGIN

// The comparison for that class name, or null to keep tree order.
FilterCollection::CompareFunction filterSortOrder(const char* className);

STOR_NAMESPACE_END
