#pragma once
// libDRAVEL's process-wide library object and its C entry points.

#include <mutex>

#include "RaidLib/Util/StorLib.h"

STOR_NAMESPACE_BEGIN
class ZeltLib;
STOR_NAMESPACE_END

// Internal to the library (not exported).
namespace zeltentry {

// The process-wide library object shared by GetStorZelt and the Java entry
// points; null until one of them creates it. Guarded by zeltLibMutex().
extern STORLIB_NS::ZeltLib* raidLib;

// Serialises creation, use, replacement and deletion of raidLib.
std::mutex& zeltLibMutex();

}  // namespace zeltentry

extern "C" {
// The process-wide library object, created on first use (null when it cannot
// be made). appName names the application in the debug logs, cut to 8
// characters; null names it "DYNAMIC".
STORLIB_NS::StorLib* GetStorZelt(const char* appName);
// Traces only: the object lives until the library is unloaded.
void ReleaseStorZelt();
// Load and unload hooks: the debug-log registry's lock and the library's
// debug logs; my_fini also deletes the process-wide library object.
void my_init();
void my_fini();
}
