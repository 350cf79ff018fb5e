// The embedding globals that the tiering library's core reads, as brannet
// defines them.
#include "RaidLib/Util/StorLibGlobals.h"

namespace zelt {
const char* pStorLibAppName = "brannet";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt
