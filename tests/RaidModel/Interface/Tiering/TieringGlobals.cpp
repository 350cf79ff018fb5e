// The embedding globals of the tiering core, defined here as the program or
// library that links it defines them.
#include "RaidLib/Util/EnumStorLibType.h"

namespace zelt {
const char* pStorLibAppName = "tiering_core_tests";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt
