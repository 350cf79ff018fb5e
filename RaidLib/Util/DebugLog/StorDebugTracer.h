#pragma once
// The scoped call tracer: on entry it pushes the call's name onto its library
// type's trace stack (writing "name IN" to the trace log) and holds that set's
// lock until it is destroyed (writing "name OUT"). The name is not copied: pass
// a string literal.

#include "RaidLib/Util/DebugLog/StorDebug.h"

STOR_NAMESPACE_BEGIN

class StorDebugTracer {
 public:
  StorDebugTracer(EnumStorLibType type, STORDBG_FLAG_T mask, const char* functionName);
  ~StorDebugTracer();
  StorDebugTracer(const StorDebugTracer&) = delete;
  StorDebugTracer& operator=(const StorDebugTracer&) = delete;

  const char* functionName;
  STORDBG_FLAG_T mask;
  StorDebugInfo* pDebugInfo;  // the set pushed onto; null when none
};

STOR_NAMESPACE_END
