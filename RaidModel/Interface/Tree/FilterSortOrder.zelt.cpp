#include "RaidModel/Interface/Tree/FilterSortOrder.h"

STOR_NAMESPACE_BEGIN

// The tiering library never sorts a filtered view: it keeps tree order.
FilterCollection::CompareFunction filterSortOrder(const char*) { return nullptr; }

STOR_NAMESPACE_END
