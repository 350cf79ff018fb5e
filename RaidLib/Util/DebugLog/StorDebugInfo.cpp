#include "RaidLib/Util/DebugLog/StorDebugInfo.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "RaidLib/Util/StorTimeInfo.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidLib/Util/UnixLocker.h"
#include "RaidLib/Util/osFileLockGrabber.h"
#include "RaidLib/Util/osThreadLockerGrabber.h"

STOR_NAMESPACE_BEGIN

namespace {

unsigned threadNumber() { return static_cast<unsigned>(syscall(SYS_gettid)) & 0xffffffffu; }

// "???()" spelled so that no trigraph is seen.
const char kUnnamedCall[] = "?" "?" "?()";

const char* appName() { return pStorLibAppName != nullptr ? pStorLibAppName : ""; }

void writeDateLine(osFileWriter& file, unsigned thread, const StorTimeInfo& t) {
  file.Printf("%04X | %s %02d%s%04d (tz=%d)\n", thread, t.DayOfWeekAbbrev(), t.DayOfMonth(), t.MonthAbbrev(),
              t.Year(), t.TimeZone());
}

// "% 8s" of the log format: the first 8 characters, right-aligned in 8 columns.
void writeTimePrefix(osFileWriter& file, unsigned thread, const StorTimeInfo& t) {
  file.Printf("%04X | %02d:%02d:%02d.%03d %8.8s: ", thread, t.Hour(), t.Minute(), t.Second(), t.MSec(), appName());
}

void writeSpaces(osFileWriter& file, size_t count) {
  static const char kSpaces[] = "                                                                ";
  while (count > 0) {
    size_t chunk = count < sizeof(kSpaces) - 1 ? count : sizeof(kSpaces) - 1;
    file.Write(kSpaces, chunk);
    count -= chunk;
  }
}

// The source name after its last '/' or, without one, after its last '\'.
const char* baseName(const char* file) {
  const char* slash = strrchr(file, '/');
  if (slash != nullptr) return slash + 1;
  const char* backslash = strrchr(file, '\\');
  return backslash != nullptr ? backslash + 1 : file;
}

EnumStorLibType normalised(EnumStorLibType type) {
  unsigned value = static_cast<unsigned>(type);
  if (value == STORLIB_RESERVED1 || value == STORLIB_RESERVED2 || value >= STORLIB_LAST_INDEX) return STORLIB_UNKNOWN;
  return type;
}

Locker* processLockerFor(EnumStorLibType type) {
  int adapterType = 0;
  if (type == STORLIB_VESK) adapterType = 512;
  if (static_cast<int>(type) == 12) adapterType = 1792;
  if (adapterType == 0) return nullptr;
  return new (std::nothrow) UnixLocker(static_cast<EnumAdapterType>(adapterType), nullptr);
}

}  // namespace

StorDebugInfo::StorDebugInfo(EnumStorLibType type, osThreadLocker* locker)
    : storLibType(type),
      pThreadLocker(locker),
      pProcessLocker(nullptr),
      defaultFlags(STORDBG_DEFAULT_FLAGS),
      fileFlags(0) {
  if (pThreadLocker == nullptr) pThreadLocker = new (std::nothrow) osThreadLocker();
  try {
    pProcessLocker = processLockerFor(type);
  } catch (...) {
    pProcessLocker = nullptr;
  }
  storLibType = normalised(type);
  std::string directory = systemPath("/var/log/");
  memset(gStorDebugFilePath, 0, sizeof(gStorDebugFilePath));
  snprintf(gStorDebugFilePath, sizeof(gStorDebugFilePath), "%s", directory.c_str());
  std::string prefix = directory + storDebugFilePrefix[storLibType];
  errorFileName = prefix + "error.txt";
  traceFileName = prefix + "trace.txt";
  configFileName = prefix + "config.xml";
  eventFileName = prefix + "events.txt";
}

StorDebugInfo::~StorDebugInfo() {
  if (pThreadLocker != pStorLibGlobalThreadLocker) delete pThreadLocker;
  delete pProcessLocker;
}

bool StorDebugInfo::FlagsEnabled(STORDBG_FLAG_T mask) const { return ((defaultFlags | fileFlags) & mask) == mask; }

bool StorDebugInfo::TraceStackPush(STORDBG_FLAG_T mask, const char* name) {
  if (name == nullptr) name = kUnnamedCall;
  if (pThreadLocker != nullptr) pThreadLocker->Lock();
  bool outermost = traceStack.empty();
  try {
    traceStack.reserve(traceStack.size() + 1);
  } catch (...) {
    if (pThreadLocker != nullptr) pThreadLocker->UnLock();
    return false;
  }
  if (outermost) {
    if (pProcessLocker != nullptr) pProcessLocker->getLock();
    uint64_t size = 0;
    if (!traceFile.IsOpen() && osFileWriter::Exists(traceFileName.c_str(), &size) && size < STORDBG_TRACE_LOG_LIMIT &&
        traceFile.OpenSafe(traceFileName.c_str(), "r+")) {
      fileFlags |= STOR_DEBUG_TRACE;
    }
  }
  if (traceFile.IsOpen() && FlagsEnabled(mask)) TracePrintf(mask, outermost, "%s IN", name);
  traceStack.push_back(name);
  return true;
}

void StorDebugInfo::TraceStackPop(STORDBG_FLAG_T mask, const char* name) {
  if (name == nullptr) name = kUnnamedCall;
  bool hadEntry = !traceStack.empty();
  if (hadEntry) traceStack.pop_back();
  if (traceFile.IsOpen() && FlagsEnabled(mask)) TracePrintf(mask, false, "%s OUT", name);
  if (traceStack.empty() && (fileFlags & STOR_DEBUG_TRACE) != 0) {
    fileFlags &= ~STOR_DEBUG_TRACE;
    traceFile.Close();
  }
  // Only the pop that empties the stack gives the process lock back.
  if (hadEntry && traceStack.empty() && pProcessLocker != nullptr) pProcessLocker->releaseLock();
  if (pThreadLocker != nullptr) pThreadLocker->UnLock();
}

void StorDebugInfo::TraceVPrintf(STORDBG_FLAG_T mask, const char* format, va_list args, bool dateLine) {
  // The stack is read under the set's lock: a thread outside any tracer waits
  // for the holder's outermost call to end.
  osThreadLockerGrabber guard(pThreadLocker);
  writeTraceLine(mask, format, args, dateLine);
}

void StorDebugInfo::TracePrintf(STORDBG_FLAG_T mask, bool dateLine, const char* format, ...) {
  va_list args;
  va_start(args, format);
  TraceVPrintf(mask, format, args, dateLine);
  va_end(args);
}

void StorDebugInfo::writeTraceLine(STORDBG_FLAG_T mask, const char* format, va_list args, bool dateLine) {
  if (format == nullptr || !traceFile.IsOpen() || !FlagsEnabled(mask)) return;
  osFileLockGrabber fileLock(traceFile);
  traceFile.SeekEnd();
  StorTimeInfo now(STOR_LOCAL_TIME);
  unsigned thread = threadNumber();
  if (dateLine) writeDateLine(traceFile, thread, now);
  writeTimePrefix(traceFile, thread, now);
  for (size_t level = 0; level < traceStack.size(); ++level) {
    char mark = level < 62 ? debugAlignChars[level] : '|';
    traceFile.Printf("%c   ", mark);
  }
  traceFile.VPrintf(format, args);
  traceFile.Write("\n", 1);
  traceFile.Flush();
}

bool StorDebugInfo::openErrorFile() {
  if (errorFile.IsOpen()) return true;
  if (osFileWriter::Size(errorFileName.c_str()) > STORDBG_ERROR_LOG_LIMIT) return false;
  return errorFile.OpenSafe(errorFileName.c_str(), "a+");
}

void StorDebugInfo::writeStackAndText(const char* format, va_list args) {
  errorFile.Printf("%s", pSkipTime);
  writeSpaces(errorFile, traceStack.size() * 4);
  errorFile.VPrintf(format, args);
  errorFile.Write("\n", 1);
  errorFile.Flush();
}

// One entry appended to the error file under its lock: head's lines when
// given, then the indented text; the text also goes to the trace.
void StorDebugInfo::appendErrorEntry(const char* format, va_list args, const std::function<void()>& head) {
  va_list traceArgs;
  va_copy(traceArgs, args);
  if (openErrorFile()) {
    {
      osFileLockGrabber fileLock(errorFile);
      errorFile.SeekEnd();
      if (head) head();
      writeStackAndText(format, args);
    }
    errorFile.Close();
  }
  writeTraceLine(STOR_DEBUG_TRACE, format, traceArgs, false);
  va_end(traceArgs);
}

void StorDebugInfo::ErrorVPrintf(const char* file, int line, const char* format, va_list args) {
  if (format == nullptr) return;
  osThreadLockerGrabber guard(pThreadLocker);
  if (!FlagsEnabled(STOR_DEBUG_ERROR)) return;
  if (file == nullptr) file = "???";
  appendErrorEntry(format, args, [&] {
    StorTimeInfo now(STOR_LOCAL_TIME);
    unsigned thread = threadNumber();
    writeDateLine(errorFile, thread, now);
    writeTimePrefix(errorFile, thread, now);
    errorFile.Printf("%s: Line #: %d\n", baseName(file), line);
    for (size_t level = 0; level < traceStack.size(); ++level) {
      errorFile.Printf("%s", pSkipTime);
      writeSpaces(errorFile, level * 4);
      errorFile.Printf("%s\n", traceStack[level]);
    }
  });
}

void StorDebugInfo::ExtraErrorVPrintf(const char* format, va_list args) {
  if (format == nullptr) return;
  osThreadLockerGrabber guard(pThreadLocker);
  if (!FlagsEnabled(STOR_DEBUG_ERROR)) return;
  appendErrorEntry(format, args, nullptr);
}

void StorDebugInfo::ConfigPrintf(const char* xmlText, size_t length) {
  osThreadLockerGrabber guard(pThreadLocker);
  if (!FlagsEnabled(STOR_DEBUG_CONFIG)) return;
  if (xmlText == nullptr) {
    xmlText = "";
    length = 0;
  }
  // Rewritten in place and cut at the new end under the lock, rather than
  // truncated on opening: the same file afterwards, for much less work when
  // the text is a live configuration of a megabyte.
  if (!configFile.IsOpen() && !configFile.OpenSafeToRewrite(configFileName.c_str())) return;
  {
    osFileLockGrabber fileLock(configFile);
    StorTimeInfo now(STOR_LOCAL_TIME);
    configFile.Printf("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    configFile.Printf("<!-- %s %02d%s%04d (tz=%d) -->\n", now.DayOfWeekAbbrev(), now.DayOfMonth(), now.MonthAbbrev(),
                      now.Year(), now.TimeZone());
    configFile.Printf("<!-- %02d:%02d:%02d.%03d %8.8s: -->\n", now.Hour(), now.Minute(), now.Second(), now.MSec(),
                      appName());
    configFile.Write(xmlText, length);
    configFile.Write("\n", 1);
    configFile.CutAtWritten();
  }
  configFile.Close();
}

void StorDebugInfo::EventPrintf(const char* text) {
  if (text == nullptr) return;
  osThreadLockerGrabber guard(pThreadLocker);
  if (!eventFile.IsOpen()) {
    uint64_t size = 0;
    if (osFileWriter::Exists(eventFileName.c_str(), &size) && size < STORDBG_EVENT_LOG_LIMIT &&
        eventFile.OpenSafe(eventFileName.c_str(), "r+")) {
      fileFlags |= STOR_DEBUG_EVENTS;
    }
    if (!eventFile.IsOpen()) return;  // written only when somebody created the file
  }
  bool limitReached = false;
  {
    osFileLockGrabber fileLock(eventFile);
    eventFile.SeekEnd();
    if (eventFile.Size() <= STORDBG_EVENT_LOG_LIMIT) {
      eventFile.Write(text, strlen(text));
    } else {
      static const char kMarker[] = "<!-- File size limit exceeded.  Event logging stopped. -->\n";
      eventFile.Write(kMarker, sizeof(kMarker) - 1);
      limitReached = true;
    }
    eventFile.Flush();
  }
  if (limitReached) eventFile.Close();
}

STOR_NAMESPACE_END
