// The embedding globals that the tiering library's core reads, as the
// tiering provider defines them.
#include "RaidLib/Util/StorLibGlobals.h"

namespace zelt {
const char* pStorLibAppName = "Ostrimar";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt
