/*
 * Builds a fresh System tree through another library's StorLib and makes it this library's current
 * one. Failures come back in the returned Ret, since exceptions from the build are caught here.
 */
#include "RaidLib/Util/StorLibPlugin.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

StorLibPlugin::StorLibPlugin(EnumStorLibType type) : StorLib(type) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "StorLibPlugin::StorLibPlugin()");
}

StorLibPlugin::~StorLibPlugin() {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "StorLibPlugin::~StorLibPlugin()");
}

Ret StorLibPlugin::getSystemConfigWithProxy(System* proxy, StorLib* storLib) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLibPlugin::getSystemConfigWithProxy()");
  Ret ret;
  try {
    System* pNewSystem = newSystem();
    if (pNewSystem == nullptr) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Resource Error: %s ***", "pNewSystem = newSystem()");
      ret.setResource();
      return ret;
    }
    pNewSystem->setProxySystem(proxy);
    // Held from here on, so the new tree is released if building throws.
    RefSystem newTree(pNewSystem);
    pNewSystem->buildChildren(storLib, ret);
    // Reached even when buildChildren left a failing code in ret, so that tree still becomes
    // current; an exception skips this line and the previous tree stays.
    curSystem.Set(newTree);
  } catch (...) {
    ret.setException();
  }
  return ret;
}

STOR_NAMESPACE_END
