#pragma once
// The two lists a comparison of one controller walks: every object of one
// kind below the previous and below the live controller or, in the targeted
// comparison, the objects at the listed addresses of the live controller in
// each tree (null where an address names nothing there).

#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/MonitorTypes.h"
#include "RaidLib/Util/Addr.h"

namespace STORLIB_NS {
class Adapter;
class RaidObject;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

struct ComparisonLists {
  std::vector<STORLIB_NS::RaidObject*> previous;
  std::vector<STORLIB_NS::RaidObject*> live;
};

// Targeted when the live controller groups its notifications by address
// (feature 302) and the refresh type asks for it; full otherwise.
ComparisonLists comparisonLists(STORLIB_NS::Adapter* live, STORLIB_NS::Adapter* previous,
                                const STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType,
                                const char* className);

CIM_NAMESPACE_END
