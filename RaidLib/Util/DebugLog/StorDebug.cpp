/*
 * Keeps one counted debug-log set per library type and routes the printf-style calls to it.
 * Registration and removal run under the global lock: the first user builds the set and the last
 * one destroys it. A printer enters through StorDebugUse, looks up its set and passes the text on;
 * the set then applies its own lock, flag masks and size limits. Exceptions raised while printing
 * stop here, so a failed log write does not disturb the caller.
 */
#include "RaidLib/Util/DebugLog/StorDebug.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebugInfo.h"
#include "RaidLib/Util/DebugLog/StorDebugUse.h"
#include "RaidLib/Util/osThreadLockerGrabber.h"

STOR_NAMESPACE_BEGIN

char gStorDebugFilePath[STORDBG_FILE_PATH_SIZE] = {};
osThreadLocker* pStorLibGlobalThreadLocker = nullptr;

StorDebugInfo* storDebugInfo[STORDBG_TYPE_SLOTS] = {};
uint64_t storDebugInstanceCounter[STORDBG_TYPE_SLOTS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};

// Rows 6, 8 and 10-13 belong to other product flavours of the library.
const char* const storDebugFilePrefix[16] = {"unk",   "quin",  "quind", "res1",  "res2",  "gv",    "lib6",  "vk",
                                             "lib8",  "qel",   "lib10", "lib11", "lib12", "lib13", "zelt",  "last"};

char debugAlignChars[64] = {};
bool debugAlignCharsInit = false;
const char* const pSkipTime = "                   ";

namespace {

// The unsigned cast lets one comparison reject both ends: -1 becomes a huge value and fails just
// as 15 does.
bool isRegistryType(EnumStorLibType type) { return static_cast<unsigned>(type) < STORDBG_TYPE_SLOTS; }

}  // namespace

// Maps a stack depth to one character: 0-9 give digits, 10-35 give a-z, 36-61 give A-Z, and the
// last two give a bar. Depth 10 is 'a' and depth 36 is 'A'. The array has no terminating NUL, so
// it must be read by index and not as a string.
void InitDebugAlignChars() {
  for (int i = 0; i < 64; ++i) {
    if (i < 10) {
      debugAlignChars[i] = static_cast<char>('0' + i);
    } else if (i < 36) {
      debugAlignChars[i] = static_cast<char>('a' + i - 10);
    } else if (i < 62) {
      debugAlignChars[i] = static_cast<char>('A' + i - 36);
    } else {
      debugAlignChars[i] = '|';
    }
  }
  debugAlignCharsInit = true;
}

void doStorDebugInitialization(EnumStorLibType type) {
  // Not after the library's end: its lock and sets are gone.
  StorDebugUse use;
  if (!use.entered()) return;
  try {
    if (!isRegistryType(type)) return;
    osThreadLockerGrabber guard(pStorLibGlobalThreadLocker);
    if (!debugAlignCharsInit) InitDebugAlignChars();
    if (storDebugInfo[type] == nullptr) {
      try {
        // The null locker makes the set create and own a lock of its own.
        storDebugInfo[type] = new StorDebugInfo(type, nullptr);
      } catch (...) {
        storDebugInfo[type] = nullptr;
      }
    }
    // Counted even when the set could not be built, so that the caller's later cleanup still
    // balances. The slot is then null, and the next registration tries again.
    ++storDebugInstanceCounter[type];
  } catch (...) {
  }
}

void doStorDebugCleanup(EnumStorLibType type) {
  StorDebugUse use;
  if (!use.entered()) return;
  try {
    if (!isRegistryType(type)) return;
    osThreadLockerGrabber guard(pStorLibGlobalThreadLocker);
    // The counter is unsigned: dropping a user from 0 would wrap to a huge count and the set would
    // never be freed.
    if (storDebugInstanceCounter[type] == 0) return;
    // For STORLIB_QEL, one registration and its cleanup take the count from 1 to 2 and back to 1,
    // so the delete below is not reached.
    if (--storDebugInstanceCounter[type] != 0) return;
    delete storDebugInfo[type];
    storDebugInfo[type] = nullptr;
  } catch (...) {
  }
}

void StorDebugDeleteAll() {
  for (StorDebugInfo*& info : storDebugInfo) {
    delete info;
    // Clearing the slot matters because registration tests the pointer and not the count: a later
    // one rebuilds the set even if the count is still above 0.
    info = nullptr;
  }
}

void StorDebugResetRegistry() {
  // After the library's end the sets are closed, and registrations would be turned away until they
  // are reopened.
  StorDebugReopen();
  osThreadLockerGrabber guard(pStorLibGlobalThreadLocker);
  StorDebugDeleteAll();
  for (int i = 0; i < STORDBG_TYPE_SLOTS; ++i) storDebugInstanceCounter[i] = i == STORLIB_QEL ? 1 : 0;
}

StorDebugInfo* StorDebugFindInfo(EnumStorLibType type) {
  unsigned value = static_cast<unsigned>(type);
  // Type 0 and, for example, type 20 both become the default type. The default is checked again
  // below because it may itself lie outside the registry.
  if (value == 0 || value >= STORDBG_TYPE_SLOTS) value = static_cast<unsigned>(gStorDebugDefaultStorLibType);
  if (value >= STORDBG_TYPE_SLOTS) return nullptr;
  return storDebugInfo[value];
}

namespace {

// Each printer finds its set and writes while inside the sets.
void traceLine(EnumStorLibType type, STORDBG_FLAG_T mask, const char* format, va_list args) {
  StorDebugUse use;
  if (!use.entered()) return;
  StorDebugInfo* info = StorDebugFindInfo(type);
  if (info == nullptr) return;
  try {
    // The set drops the line unless its trace file is open, which happens when an outermost traced
    // call begins and the file already exists. The false leaves out the date line.
    info->TraceVPrintf(mask, format, args, false);
  } catch (...) {
  }
}

void errorEntry(EnumStorLibType type, const char* file, int line, const char* format, va_list args) {
  StorDebugUse use;
  if (!use.entered()) return;
  StorDebugInfo* info = StorDebugFindInfo(type);
  if (info == nullptr) return;
  try {
    // The set also copies the text to the trace log when that is open.
    info->ErrorVPrintf(file, line, format, args);
  } catch (...) {
  }
}

}  // namespace

void StorErrorPrintf(EnumStorLibType type, const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorEntry(type, file, line, format, args);
  va_end(args);
}

void StorTracePrintf(EnumStorLibType type, STORDBG_FLAG_T mask, const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(type, mask, format, args);
  va_end(args);
}

void STORDBG(EnumStorLibType type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(type, STOR_DEBUG_TRACE, format, args);
  va_end(args);
}

void STORDBGL2(EnumStorLibType type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Level 2 is 0x60 and needs bit 0x40 as well as 0x20. The default flags plus an open trace file
  // supply only 0x20, so with those flags alone nothing is written.
  traceLine(type, STOR_DEBUG_TRACE_LEVEL2, format, args);
  va_end(args);
}

void StorConfigPrintf(EnumStorLibType type, const char* xmlText) {
  // A null text is passed on with length 0; the set then writes its header lines with an empty
  // body.
  StorConfigPrintf(type, xmlText, xmlText != nullptr ? strlen(xmlText) : 0);
}

void StorConfigPrintf(EnumStorLibType type, const char* xmlText, size_t length) {
  StorDebugUse use;
  if (!use.entered()) return;
  try {
    StorDebugInfo* info = StorDebugFindInfo(type);
    if (info != nullptr) info->ConfigPrintf(xmlText, length);
  } catch (...) {
  }
}

void StorEventPrintf(EnumStorLibType type, const char* text) {
  StorDebugUse use;
  if (!use.entered()) return;
  try {
    StorDebugInfo* info = StorDebugFindInfo(type);
    // The text is written as it stands, with no time prefix or newline added, so the caller
    // supplies its own line end.
    if (info != nullptr) info->EventPrintf(text);
  } catch (...) {
  }
}

void QelTracePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(STORLIB_QEL, STOR_DEBUG_TRACE, format, args);
  va_end(args);
}

void QelTracePrintfL2(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(STORLIB_QEL, STOR_DEBUG_TRACE_LEVEL2, format, args);
  va_end(args);
}

void QelErrorPrintf(const char* file, int line, const char* format, ...) {
  if (disableDebugLog) return;
  va_list args;
  va_start(args, format);
  errorEntry(STORLIB_QEL, file, line, format, args);
  va_end(args);
}

void QelExtraErrorPrintf(const char* format, ...) {
  if (disableDebugLog) return;
  StorDebugUse use;
  if (!use.entered()) return;
  // Read straight from the slot, without the fallback to the default type.
  StorDebugInfo* info = storDebugInfo[STORLIB_QEL];
  if (info == nullptr) return;
  // Started only after the early returns, so that each va_start is matched by the va_end below,
  // which also runs after a caught exception.
  va_list args;
  va_start(args, format);
  try {
    info->ExtraErrorVPrintf(format, args);
  } catch (...) {
  }
  va_end(args);
}

#if defined(STOR_FLAVOUR_ZELT)

void ZeltTracePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(STORLIB_ZELT, STOR_DEBUG_TRACE, format, args);
  va_end(args);
}

void ZeltTracePrintfL2(const char* format, ...) {
  va_list args;
  va_start(args, format);
  traceLine(STORLIB_ZELT, STOR_DEBUG_TRACE_LEVEL2, format, args);
  va_end(args);
}

void ZeltErrorPrintf(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Only the last part of the source path is logged: "a/b.cpp" appears as "b.cpp".
  errorEntry(STORLIB_ZELT, file, line, format, args);
  va_end(args);
}

#endif

STOR_NAMESPACE_END
