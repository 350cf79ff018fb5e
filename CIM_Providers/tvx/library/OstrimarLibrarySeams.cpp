// The tiering library's half of the seam registration; compiled in the
// library's namespace (the build removes the framework's seam namespace).
#include "CIM_Providers/tvx/library/ForwardingClock.h"
#include "RaidLib/Util/StorFlavour.h"

void ostrimarLibrarySeams(const char* root, const OstrimarClock* clock) { STORLIB_NS::useForwardedSeams(root, clock); }
