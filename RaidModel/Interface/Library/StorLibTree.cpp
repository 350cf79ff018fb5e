#include "RaidLib/Util/StorLib.h"

// The library object's live tree: the fresh build that replaces it, and the
// questions answered from it.

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

bool StorLib::buildFreshTree(Ret& ret, const unsigned long* singleIndex) {
  System* pNewSystem = nullptr;
  try {
    pNewSystem = newSystem();
  } catch (...) {
    pNewSystem = nullptr;
  }
  if (pNewSystem == nullptr) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Resource Error: %s ***", "pNewSystem = newSystem()");
    ret.setResource();
    return false;
  }
  // Held from here on, so that a build that throws releases the new tree and
  // leaves the previous one current.
  RefSystem newTree(pNewSystem);
  if (singleIndex != nullptr) {
    pNewSystem->buildChildrenForSingleAdapter(this, *singleIndex, ret);
  } else {
    pNewSystem->buildChildren(this, ret);
  }
  // The build's own failures do not stop it becoming current; the previous
  // tree drops this reference, and its controllers close the handles that
  // the new tree did not take over.
  curSystem.Set(newTree);
  return true;
}

Ret StorLib::getSystemConfig() {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getSystemConfig()");
  Ret ret;
  try {
    buildFreshTree(ret);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

Ret StorLib::getSystemConfigForSingleAdapter(unsigned long index) {
  StorDebugTracer tracer(storlibType, STOR_DEBUG_TRACE, "StorLib::getSystemConfigForSingleAdapter()");
  Ret ret;
  try {
    buildFreshTree(ret, &index);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

Ret StorLib::getControllerCount(unsigned long& count) {
  Ret ret;
  try {
    System* system = curSystem.GetSystem();
    if (system == nullptr) {
      StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Bad Parameter: %s, paramValue=%d ***", "curSystem==NULL", 0);
      ret.setBadParam(0);
      return ret;
    }
    count = system->getControllerCount(this, ret);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    ret.setException();
  }
  return ret;
}

System* StorLib::getSystem() const { return curSystem.GetSystem(); }

unsigned long StorLib::getNumAdapters() const {
  System* system = curSystem.GetSystem();
  return system != nullptr ? system->getNumAdapters() : 0;
}

Adapter* StorLib::getAdapter(unsigned long index) const {
  System* system = curSystem.GetSystem();
  return system != nullptr ? system->getAdapter(index) : nullptr;
}

STOR_NAMESPACE_END
