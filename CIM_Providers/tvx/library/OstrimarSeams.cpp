// The seam registration, and the framework's half of it.
#include "CIM_Providers/tvx/library/OstrimarSeams.h"

#include "CIM_Providers/tvx/library/ForwardingClock.h"

void ostrimarFrameworkSeams(const char* root, const OstrimarClock* clock) { SEAM_NS::useForwardedSeams(root, clock); }

extern "C" __attribute__((visibility("default"))) void ostrimarUseSeams(const char* root,
                                                                       const OstrimarClock* clock) {
  // Framework and library each hold their own root and clock, one set per namespace. Setting only
  // one would leave the two halves running on different time and paths.
  ostrimarFrameworkSeams(root, clock);
  ostrimarLibrarySeams(root, clock);
}
