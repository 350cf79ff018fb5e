// libKELVANE's own values of the embedding globals.
#include "RaidLib/Util/StorLibGlobals.h"

STOR_NAMESPACE_BEGIN

const char* pStorLibAppName = "zelt_ld";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_QEL;
bool disableDebugLog = false;

STOR_NAMESPACE_END
