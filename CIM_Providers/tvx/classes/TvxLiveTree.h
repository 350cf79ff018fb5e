#pragma once
// The tiering tree as the live classes read it: re-read from the driver,
// then its adapter, when the library counts a controller. Call it holding a
// TvxLibraryLock and read the tree under the same lock.
#include "CIM_Providers/tvx/interface/TVXInterface.h"

TVX_NAMESPACE_BEGIN

// Null when the library counts no controller or holds no adapter.
zelt::ZeltAdapter* refreshedTieringAdapter();

TVX_NAMESPACE_END
