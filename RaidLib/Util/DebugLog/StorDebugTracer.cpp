/*
 * Ties a push onto a set's trace stack to the matching pop through object lifetime. A non-null
 * pDebugInfo records that the push succeeded and that the destructor owes both a pop and a leave.
 */
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

#include "RaidLib/Util/DebugLog/StorDebugInfo.h"
#include "RaidLib/Util/DebugLog/StorDebugUse.h"

STOR_NAMESPACE_BEGIN

StorDebugTracer::StorDebugTracer(EnumStorLibType type, STORDBG_FLAG_T traceMask, const char* name)
    : functionName(name), mask(traceMask), pDebugInfo(nullptr) {
  try {
    if (disableDebugLog) return;
    // Inside the sets from the push to the pop: they are not freed under it.
    if (!StorDebugEnter()) return;
    StorDebugInfo* info = StorDebugFindInfo(type);
    if (info != nullptr && info->TraceStackPush(mask, functionName)) pDebugInfo = info;
  } catch (...) {
  }
  // Reached only after a successful enter, since the returns above leave the constructor. Without
  // a push the destructor does nothing, so the enter is undone here.
  if (pDebugInfo == nullptr) StorDebugLeave();
}

StorDebugTracer::~StorDebugTracer() {
  if (pDebugInfo == nullptr) return;
  try {
    pDebugInfo->TraceStackPop(mask, functionName);
  } catch (...) {
  }
  // Comes last because the pop still uses the set and its lock.
  StorDebugLeave();
}

STOR_NAMESPACE_END
