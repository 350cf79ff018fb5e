/*
 * Starts and ends the use of the debug logs, per library object and for the whole process.
 * Exceptions from the log set-up and clean-up are caught and logged, so that a failing log does
 * not stop a library object from being made or destroyed.
 */
#include "RaidLib/Util/StorLib.h"

#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugUse.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/StorLibKept.h"
#include "RaidLib/Util/osThreadLocker.h"
#include "RaidModel/Interface/Tree/System.h"

STOR_NAMESPACE_BEGIN

StorLib::StorLib(EnumStorLibType type) : storlibType(type) {
  try {
    doStorDebugInitialization(storlibType);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught: StorLib::StorLib() ***");
  }
}

StorLib::~StorLib() {
  try {
    doStorDebugCleanup(storlibType);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught: StorLib::~StorLib() ***");
  }
}

Ret StorLib::disableDebugLogs() {
  // Set before a system is made, so the flag stays on even when newSystem fails.
  disableDebugLog = true;
  System* system = nullptr;
  try {
    system = newSystem();
  } catch (...) {
    return Ret(0);
  }
  if (system == nullptr) return Ret(0);
  Ret result;
  try {
    // debugSwitchSystem takes the system over before the call, so a throw from disableDebugLogging
    // does not leak it.
    debugSwitchSystem.Set(system);
    system->disableDebugLogging(result);
  } catch (...) {
    StorErrorPrintf(storlibType, __FILE__, __LINE__, "*** Exception Caught ***");
    result.setException();
  }
  return result;
}

void StorLib::Init() {
  StorDebugReopen();
  pStorLibGlobalThreadLocker = new (std::nothrow) osThreadLocker();
  doStorDebugInitialization(STORLIB_QEL);
}

void StorLib::Finish() {
  doStorDebugCleanup(STORLIB_QEL);
  StorDebugDeleteAll();
  // The lock goes last, because it belongs to the log registry that the calls above still work on.
  delete pStorLibGlobalThreadLocker;
  pStorLibGlobalThreadLocker = nullptr;
}

bool StorLib::FinishWhenUnused() {
  return StorDebugEndIfUnused([] {
    Finish();
    storLibReleaseKept();
  });
}

STOR_NAMESPACE_END
