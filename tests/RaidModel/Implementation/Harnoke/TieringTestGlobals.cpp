// The tiering flavour's embedding globals, defined for the test programs as
// the tiering library and brannet define them.
#include "RaidLib/Util/StorLibGlobals.h"

namespace zelt {
const char* pStorLibAppName = "zelt_ld";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt
