#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

#include "RaidLib/Util/DebugLog/StorDebugInfo.h"

STOR_NAMESPACE_BEGIN

StorDebugTracer::StorDebugTracer(EnumStorLibType type, STORDBG_FLAG_T traceMask, const char* name)
    : functionName(name), mask(traceMask), pDebugInfo(nullptr) {
  try {
    if (disableDebugLog) return;
    StorDebugInfo* info = StorDebugFindInfo(type);
    if (info != nullptr && info->TraceStackPush(mask, functionName)) pDebugInfo = info;
  } catch (...) {
  }
}

StorDebugTracer::~StorDebugTracer() {
  if (pDebugInfo == nullptr) return;
  try {
    pDebugInfo->TraceStackPop(mask, functionName);
  } catch (...) {
  }
}

STOR_NAMESPACE_END
