#pragma once
// The debug logs of the storage libraries: per library type an error log, a
// trace log, a configuration log and an event log under the debug directory,
// plus the stack of open traced calls. Nothing here throws or reports failure:
// a log that cannot be written is skipped.

#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/EnumStorLibType.h"
#include "RaidLib/Util/StorLibGlobals.h"

STOR_NAMESPACE_BEGIN

class osThreadLocker;
class StorDebugInfo;

typedef uint64_t STORDBG_FLAG_T;

// A mask passes when every one of its bits is enabled; enabled are the default
// flags, plus TRACE while the trace log is open and EVENTS once the event log
// was opened. Masks with other bits never write but still trace the stack.
constexpr STORDBG_FLAG_T STOR_DEBUG_ERROR = 0x1;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE = 0x20;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_LEVEL2 = 0x60;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_PARAMETERS_IN = 0x1020;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_PARAMETERS_OUT = 0x2020;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_CORE_CONSTRUCT = 0x4020;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_IMPL_CONSTRUCT = 0x8020;
constexpr STORDBG_FLAG_T STOR_DEBUG_ERROR_APPLICATION = 0x10001;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_APPLICATION = 0x20020;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_APPLICATION_L2 = 0x20060;
constexpr STORDBG_FLAG_T STOR_DEBUG_CONFIG = 0x1000000;
constexpr STORDBG_FLAG_T STOR_DEBUG_EVENTS = 0x2000000;
constexpr STORDBG_FLAG_T STOR_DEBUG_TASKS = 0x4000000;
constexpr STORDBG_FLAG_T STOR_DEBUG_SES = 0x8000000;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_REZ_API = 0x20;
constexpr STORDBG_FLAG_T STOR_DEBUG_TRACE_FIBS = 0x60;
constexpr STORDBG_FLAG_T STORDBG_DEFAULT_FLAGS = 0x1000001;

// Size limits of the logs, in bytes.
constexpr uint64_t STORDBG_ERROR_LOG_LIMIT = 1048575;
constexpr uint64_t STORDBG_TRACE_LOG_LIMIT = 10485760;
constexpr uint64_t STORDBG_EVENT_LOG_LIMIT = 10485760;

constexpr int STORDBG_TYPE_SLOTS = 15;
constexpr int STORDBG_FILE_PATH_SIZE = 528;

// The debug directory ("/var/log/" under the path seam), written by every set
// construction; other logs of the library build their names from it.
extern char gStorDebugFilePath[STORDBG_FILE_PATH_SIZE];
// Guards the registry below; null until the library's start-up creates it,
// and then no lock is taken.
extern osThreadLocker* pStorLibGlobalThreadLocker;

// The registry: one set per library type 0-14 and its number of users. The
// controller family's type starts with one user, so only StorDebugDeleteAll
// ever destroys its set.
extern StorDebugInfo* storDebugInfo[STORDBG_TYPE_SLOTS];
extern uint64_t storDebugInstanceCounter[STORDBG_TYPE_SLOTS];
// File-name prefixes by normalised library type 0-15.
extern const char* const storDebugFilePrefix[16];
// Depth marks of the trace and error lines.
extern char debugAlignChars[64];
extern bool debugAlignCharsInit;
// Nineteen spaces that start every stack and text line of an error entry.
extern const char* const pSkipTime;

void InitDebugAlignChars();

// Registers one user of the type's set, creating the set on first use.
void doStorDebugInitialization(EnumStorLibType type);
// Drops one user; the set is destroyed when none is left.
void doStorDebugCleanup(EnumStorLibType type);
// Destroys every set; counts stay, no lock is taken.
void StorDebugDeleteAll();
// For tests: destroys every set and gives the counts their load-time values,
// so that the next registration builds its set under the current path root.
void StorDebugResetRegistry();

// The set a printer or tracer of this type writes to: type 0 or above 14
// selects gStorDebugDefaultStorLibType; null when that set does not exist.
StorDebugInfo* StorDebugFindInfo(EnumStorLibType type);

void StorErrorPrintf(EnumStorLibType type, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void StorTracePrintf(EnumStorLibType type, STORDBG_FLAG_T mask, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void STORDBG(EnumStorLibType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void STORDBGL2(EnumStorLibType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text is data: written verbatim, never used as a format.
void StorConfigPrintf(EnumStorLibType type, const char* xmlText);
// The same with the text's length already known (its first `length` bytes,
// which hold no NUL), so that a text of a megabyte is not measured again.
void StorConfigPrintf(EnumStorLibType type, const char* xmlText, size_t length);
void StorEventPrintf(EnumStorLibType type, const char* text);

// The controller family's forms: always the set of STORLIB_QEL. The error
// forms write nothing once disableDebugLog is set.
void QelTracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QelTracePrintfL2(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QelErrorPrintf(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void QelExtraErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#if defined(STOR_FLAVOUR_ZELT)
// The tiering library's forms: always the set of STORLIB_ZELT, nothing when
// that set does not exist.
void ZeltTracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ZeltTracePrintfL2(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ZeltErrorPrintf(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
#endif

STOR_NAMESPACE_END
