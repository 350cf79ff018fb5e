#pragma once
// One library type's debug-log set: the four log files, the stack of open
// traced calls and the recursive lock that a thread holds from its outermost
// traced call's entry to that call's exit.

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "RaidLib/Util/Locker.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/osFileWriter.h"

STOR_NAMESPACE_BEGIN

class StorDebugInfo {
 public:
  // Takes ownership of the given locker unless it is the global one; makes
  // its own when none is given. Opens nothing.
  StorDebugInfo(EnumStorLibType type, osThreadLocker* locker);
  ~StorDebugInfo();
  StorDebugInfo(const StorDebugInfo&) = delete;
  StorDebugInfo& operator=(const StorDebugInfo&) = delete;

  bool FlagsEnabled(STORDBG_FLAG_T mask) const;

  // Push takes the set's lock (and, when the stack was empty, the process
  // lock) and keeps it until the matching pop. False when nothing was pushed
  // (and no lock is left held).
  bool TraceStackPush(STORDBG_FLAG_T mask, const char* name);
  void TraceStackPop(STORDBG_FLAG_T mask, const char* name);

  void TraceVPrintf(STORDBG_FLAG_T mask, const char* format, va_list args, bool dateLine);
  void TracePrintf(STORDBG_FLAG_T mask, bool dateLine, const char* format, ...) __attribute__((format(printf, 4, 5)));
  void ErrorVPrintf(const char* file, int line, const char* format, va_list args);
  void ExtraErrorVPrintf(const char* format, va_list args);
  void ConfigPrintf(const char* xmlText, size_t length);
  void EventPrintf(const char* text);

  EnumStorLibType storLibType;
  osThreadLocker* pThreadLocker;
  Locker* pProcessLocker;
  std::vector<const char*> traceStack;
  osFileWriter errorFile;
  osFileWriter traceFile;
  osFileWriter configFile;
  osFileWriter eventFile;
  std::string errorFileName;
  std::string traceFileName;
  std::string configFileName;
  std::string eventFileName;
  STORDBG_FLAG_T defaultFlags;
  STORDBG_FLAG_T fileFlags;

 private:
  void writeTraceLine(STORDBG_FLAG_T mask, const char* format, va_list args, bool dateLine);
  bool openErrorFile();
  void writeStackAndText(const char* format, va_list args);
  void appendErrorEntry(const char* format, va_list args, const std::function<void()>& head);
};

STOR_NAMESPACE_END
