// libDRAVEL's embedding globals, its process-wide library object and its C
// entry points.
#include "RaidLib/JavaInterface/ZeltDataProc.h"

#include <string.h>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/osThreadLocker.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

STOR_NAMESPACE_BEGIN

const char* pStorLibAppName = "JNI";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;

STOR_NAMESPACE_END

namespace zeltentry {

STORLIB_NS::ZeltLib* raidLib = nullptr;

std::mutex& zeltLibMutex() {
  static std::mutex mutex;
  return mutex;
}

namespace {

// Holds a private copy of the caller's name, so that pStorLibAppName stays valid after the caller
// frees or reuses its string.
char appNameBuffer[16];

// my_init at load, my_fini at unload, after and before the module's other
// static objects.
struct ModuleLifetime {
  ModuleLifetime() { my_init(); }
  ~ModuleLifetime() { my_fini(); }
} moduleLifetime;

}  // namespace

}  // namespace zeltentry

using namespace STORLIB_NS;
using namespace zeltentry;

extern "C" __attribute__((visibility("default"))) StorLib* GetStorZelt(const char* appName) {
  // Held across both the name change and the creation, so that two first calls arriving together
  // get the same object.
  std::lock_guard<std::mutex> guard(zeltLibMutex());
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "GetStorLib()");
  // Runs on each call, so a later caller renames the application even when raidLib already exists.
  if (appName != nullptr) {
    strncpy(appNameBuffer, appName, sizeof appNameBuffer);
    // strncpy adds no terminator when the name fills the buffer; this write supplies one and makes
    // the cut, so "ABCDEFGHIJ" becomes "ABCDEFGH".
    appNameBuffer[8] = '\0';
    pStorLibAppName = appNameBuffer;
  } else {
    pStorLibAppName = "DYNAMIC";
  }
  if (raidLib == nullptr) {
    // No exception may cross the C boundary. A failed construction leaves raidLib null, so the
    // next call tries again.
    try {
      raidLib = new ZeltLib();
    } catch (...) {
      raidLib = nullptr;
    }
    if (raidLib == nullptr) {
      StorErrorPrintf(STORLIB_ZELT, "RaidLib/JavaInterface/ZeltDataProc", __LINE__,
                      "*** Resource Error: raidLib = new SL_LIB; ***");
    }
  }
  return raidLib;
}

extern "C" __attribute__((visibility("default"))) void ReleaseStorZelt() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE, "ReleaseStorLib()");
}

extern "C" __attribute__((visibility("default"))) void my_init() {
  // The lock must exist before the debug logs are initialised. With nothrow, a failed allocation
  // yields null instead of an exception during loading.
  pStorLibGlobalThreadLocker = new (std::nothrow) osThreadLocker();
  doStorDebugInitialization(STORLIB_ZELT);
}

extern "C" __attribute__((visibility("default"))) void my_fini() {
  doStorDebugCleanup(STORLIB_ZELT);
  StorDebugDeleteAll();
  {
    std::lock_guard<std::mutex> guard(zeltLibMutex());
    // Deleted while pStorLibGlobalThreadLocker still exists, and under the mutex that the entry
    // points take before they touch raidLib.
    delete raidLib;
    raidLib = nullptr;
  }
  delete pStorLibGlobalThreadLocker;
  pStorLibGlobalThreadLocker = nullptr;
}
