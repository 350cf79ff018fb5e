#pragma once
// Globals that each deliverable embedding the storage library defines with its
// start-up code (libKELVANE, libDRAVEL, brannet): the shared core only
// declares them.

#include "RaidLib/Util/EnumStorLibType.h"

STOR_NAMESPACE_BEGIN

// The application name printed (first 8 characters) in every debug-log line;
// never null.
extern const char* pStorLibAppName;
// The library type that the debug logs use when a caller names type 0 or one
// above 14.
extern EnumStorLibType gStorDebugDefaultStorLibType;
// Set once by StorLib::disableDebugLogs and never cleared.
extern bool disableDebugLog;

STOR_NAMESPACE_END
