/*
 * Makes the tiering systems and keeps the newest one alive through a reference that is dropped
 * before each replacement.
 */
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"

STOR_NAMESPACE_BEGIN

ZeltLib::ZeltLib() : StorLibPlugin(STORLIB_ZELT) {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltLib::ZeltLib()");
}

ZeltLib::~ZeltLib() {
  StorDebugTracer tracer(STORLIB_ZELT, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltLib::~ZeltLib()");
  lastHold.Release();
  lastSystem = nullptr;
}

System* ZeltLib::newSystem() {
  debugSwitchSystem.Release();
  lastHold.Release();
  // Cleared before the allocation, so that a throwing constructor leaves null here and not the
  // system just released.
  lastSystem = nullptr;
  lastSystem = new ZeltSystem();
  lastHold.Set(lastSystem);
  return lastSystem;
}

STOR_NAMESPACE_END
