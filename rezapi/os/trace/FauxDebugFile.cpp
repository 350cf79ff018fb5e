/*
 * Writes filtered debug lines to one file that all threads and several processes can share. A line
 * passes only if its level and module are switched on; it is then formatted, and under the lock
 * the file is opened, written, flushed and closed again. The level and the module mask are atomics
 * read without the lock, while stream and name change only under it. The exported functions set
 * these filters and the file name, directly or from command-line arguments.
 */
#include "rezapi/os/trace/FauxDebugFile.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

const char kDefaultName[] = "/tmp/dbg.api";
constexpr size_t kNameSize = 256;
constexpr size_t kMessageSize = 1024;

// Both filters start at 0, so nothing is written until a level and at least one module are set.
std::atomic<int> faux_nLevel{0};
std::atomic<unsigned long long> faux_nU64Modules{0};

// The stream and the name change together; the lock keeps a line whole.
struct DebugFileState {
  // The lock is recursive because RezUxDbgFilePrintf holds it while it calls fauxDbgFileOpen and
  // fauxDbgFileClose, which take it again.
  std::recursive_mutex lock;
  FILE* pDbgFileStream = nullptr;
  char mbDbgFileNameBuffer[kNameSize] = {};
  bool bDbgFileNameSet = false;
};

DebugFileState& state() {
  static DebugFileState* s = new DebugFileState();  // outlives static destructors
  return *s;
}

// The caller must hold the lock, since the first call fills in the default name.
const char* nameLocked(DebugFileState& s) {
  if (!s.bDbgFileNameSet) {
    snprintf(s.mbDbgFileNameBuffer, kNameSize, "%s", kDefaultName);
    s.bDbgFileNameSet = true;
  }
  return s.mbDbgFileNameBuffer;
}

// Opens the file without following a link and accepts only a regular file
// owned by this user, so a planted link or foreign file cannot be written.
FILE* openSafely(const char* name, bool truncate) {
  std::string path = systemPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The checks look at the opened descriptor, not the path, so the file examined is the one that
  // will be written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    ::close(fd);
    errno = EPERM;
    return nullptr;
  }
  // Emptying waits until the checks have passed, which is why open does not ask for O_TRUNC.
  // fdopen with "w" does not truncate by itself.
  if (truncate && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* stream = fdopen(fd, truncate ? "w" : "a+");
  if (stream == nullptr) ::close(fd);
  return stream;
}

const struct {
  unsigned long long module;
  const char* name;
} kModuleNames[] = {
    {FAUX_DEBUG, "DEBUG"},   {FAUX_THROW, "THROW"},   {FAUX_AIF, "AIF"},     {FAUX_DRIVER, "DRIVER"},
    {FAUX_FIB, "FIB"},       {FAUX_IOCTL, "IOCTL"},   {FAUX_SNMP, "SNMP"},   {FAUX_LOCK, "LOCK"},
    {FAUX_MUTEX, "MUTEX"},   {FAUX_SEMA, "SEMA"},     {FAUX_SIGNAL, "SIGNAL"}, {FAUX_THREAD, "THREAD"},
    {FAUX_LATER, "LATER"},   {FAUX_MISC, "MISC"},     {FAUX_MISSED, "MISSED"}, {FAUX_TERM, "TERM"},
    {FAUX_TEXT, "TEXT"},
};

bool lineEnabled(unsigned long long module, int level) {
  // With level 3 and only FAUX_THREAD set, a thread line of level 3 passes while one of level 4,
  // or of another module, does not.
  return level >= 1 && level <= faux_nLevel.load() && (module & faux_nU64Modules.load()) != 0;
}

}  // namespace

bool fauxDbgFileLineEnabled(unsigned long long module, int level) { return lineEnabled(module, level); }

bool fauxDbgFileOpen(const char* mode) {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // A stream that is already open is kept as it is, even when the mode asks for an empty file.
  if (s.pDbgFileStream != nullptr) return true;
  bool truncate = mode != nullptr && mode[0] == 'w';
  s.pDbgFileStream = openSafely(nameLocked(s), truncate);
  return s.pDbgFileStream != nullptr;
}

void fauxDbgFileClose() {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (s.pDbgFileStream == nullptr) return;
  fclose(s.pDbgFileStream);
  s.pDbgFileStream = nullptr;
}

bool fauxDbgFileIsOpened() {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return s.pDbgFileStream != nullptr;
}

bool fauxDbgFileIsClosed() { return !fauxDbgFileIsOpened(); }

FILE* fauxDbgFileGetHandle() {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // The pointer is good only until the stream is closed, which RezUxDbgFilePrintf does after each
  // line it writes.
  return s.pDbgFileStream;
}

const char* fauxDbgFileModuleName(unsigned long long module) {
  for (const auto& entry : kModuleNames) {
    if (entry.module == module) return entry.name;
  }
  return "????";
}

int fauxDbgFileLevel() { return faux_nLevel.load(); }
unsigned long long fauxDbgFileModules() { return faux_nU64Modules.load(); }

// The text is passed as an argument, so percent signs in it are not taken as format codes.
void faos_OutputDebugString(const char* text) { RezUxDbgFilePrintf(FAUX_TEXT, 2, "%s", text != nullptr ? text : ""); }

int faos_GetLastError() { return errno; }

// Nothing calls it; stopping is left to a debugger's own breakpoints.
void faos_BreakInDebugger() {}

char* FA_strupr(char* text) {
  if (text == nullptr) return text;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 96 && *p <= 121) *p = static_cast<char>(*p - 32);
  }
  return text;
}

char* FA_strlwr(char* text) {
  if (text == nullptr) return text;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 64 && *p <= 89) *p = static_cast<char>(*p + 32);
  }
  return text;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT void RezUxDbgFilePrintf(unsigned long long module, int level, const char* format, ...) {
  if (!lineEnabled(module, level)) return;
  char message[kMessageSize];
  message[0] = '\0';
  va_list args;
  va_start(args, format);
  // For these two modules the format is ignored. The caller must pass two string pointers instead,
  // the unit and then the function.
  if (module == FAUX_MISSED || module == FAUX_LATER) {
    const char* unit = va_arg(args, const char*);
    const char* function = va_arg(args, const char*);
    snprintf(message, sizeof message, module == FAUX_MISSED ? "-- %s.cpp: %s() is missing\n" : "-- %s.cpp: %s() is put off\n",
             unit != nullptr ? unit : "", function != nullptr ? function : "");
  } else if (format != nullptr) {
    // Longer text is cut to 1023 characters, and a newline at its end is lost with the rest.
    vsnprintf(message, sizeof message, format, args);
  }
  va_end(args);

  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // Callers may log between a failed call and their own look at errno, so the file work must leave
  // it unchanged.
  int savedErrno = errno;
  if (fauxDbgFileOpen("a+")) {
    // The module name is cut or padded to five characters, so "DRIVER" appears as "DRIVE" and
    // "AIF" gets two spaces.
    fprintf(s.pDbgFileStream, "%5d %2d %-5.5s %s", static_cast<int>(getpid()),
            static_cast<int>(static_cast<unsigned int>(pthread_self())), fauxDbgFileModuleName(module), message);
    fflush(s.pDbgFileStream);
    fauxDbgFileClose();
  }
  errno = savedErrno;
}

REZ_EXPORT void RezUxDbgFileSetLevel(int level) { faux_nLevel.store(level); }
// Bits are added to those already set, so the group setters can be combined. RezUxDbgFileClrModule
// takes bits away, and the test answers 1 if at least one bit of its mask is set.
REZ_EXPORT void RezUxDbgFileSetModule(unsigned long long mask) { faux_nU64Modules.fetch_or(mask); }
REZ_EXPORT void RezUxDbgFileClrModule(unsigned long long mask) { faux_nU64Modules.fetch_and(~mask); }
REZ_EXPORT int RezUxDbgFileTstModule(unsigned long long mask) { return (faux_nU64Modules.load() & mask) != 0 ? 1 : 0; }
REZ_EXPORT void RezUxDbgFileSetAdapter() { RezUxDbgFileSetModule(FAUX_GROUP_ADAPTER); }
REZ_EXPORT void RezUxDbgFileSetInfra() { RezUxDbgFileSetModule(FAUX_GROUP_INFRA); }
REZ_EXPORT void RezUxDbgFileSetOther() { RezUxDbgFileSetModule(FAUX_GROUP_OTHER); }
REZ_EXPORT void RezUxDbgFileSetAll() {
  RezUxDbgFileSetAdapter();
  RezUxDbgFileSetInfra();
  RezUxDbgFileSetOther();
}

REZ_EXPORT char* RezUxDbgFileSetName(char* name) {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (name != nullptr) {
    // The name is lower-cased in the caller's own buffer, which must be writable. A null name
    // changes nothing and just returns the current one.
    FA_strlwr(name);
    snprintf(s.mbDbgFileNameBuffer, kNameSize, "%s", name);
    s.bDbgFileNameSet = true;
  }
  return const_cast<char*>(nameLocked(s));
}

REZ_EXPORT const char* RezUxDbgFileGetName() {
  DebugFileState& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return nameLocked(s);
}

REZ_EXPORT unsigned int RezUxDbgFileInUse() {
  // Success means the file can be opened and is not open now. The trial open creates the file if
  // it does not exist.
  if (faux_nLevel.load() < 1 || fauxDbgFileIsOpened()) return REZ_STS_GENERAL_FAILURE;
  if (!fauxDbgFileOpen("a+")) {
    int error = errno;
    RezUxDbgFilePrintf(FAUX_DEBUG, 1, "-- RezUxDbgFileInUse: cannot open %s, errno=%d (%s)\n", RezUxDbgFileGetName(),
                       error, strerror(error));
    return REZ_STS_UX_DEBUG_FILE_OPEN;
  }
  fauxDbgFileClose();
  return REZ_STS_SUCCESS;
}

REZ_EXPORT unsigned int RezUxDbgFileOpenEmptyClose() {
  // This check comes first because fauxDbgFileOpen would return an already open stream without
  // emptying it.
  unsigned int inUse = RezUxDbgFileInUse();
  if (inUse != REZ_STS_SUCCESS) return inUse;
  if (!fauxDbgFileOpen("w")) return REZ_STS_UX_DEBUG_FILE_OPEN;
  fauxDbgFileClose();
  return REZ_STS_SUCCESS;
}

REZ_EXPORT int RezUxParseCmdLineArg(char* arg) {
  if (arg == nullptr) return 0;
  // The whole argument is changed in place, even if it is then rejected, so "-l3" and "-L3" mean
  // the same.
  FA_strupr(arg);
  if (strlen(arg) < 3 || arg[0] != '-') return 0;
  const char* value = arg + 2;
  switch (arg[1]) {
    case 'L': {
      char* end = nullptr;
      // strtol reports overflow only through errno, so an older value must be cleared. "-L3" is
      // accepted, while "-L3x" fails on the leftover character and "-L6" on the range.
      errno = 0;
      long level = strtol(value, &end, 10);
      if (end == value || *end != '\0' || errno != 0 || level < 0 || level > 5) return 0;
      RezUxDbgFileSetLevel(static_cast<int>(level));
      return 1;
    }
    case 'F':
      // The name was upper-cased above and is lower-cased again here: "-F/tmp/Log" ends up as
      // "/tmp/log".
      RezUxDbgFileSetName(arg + 2);
      return 1;
    case 'M':
      if (strcmp(value, "ALL") == 0) {
        RezUxDbgFileSetAll();
      } else if (strcmp(value, "ADAPTER") == 0) {
        RezUxDbgFileSetAdapter();
      } else if (strcmp(value, "INFRA") == 0) {
        RezUxDbgFileSetInfra();
      } else if (strcmp(value, "OTHER") == 0) {
        RezUxDbgFileSetOther();
      } else {
        return 0;
      }
      return 1;
    default:
      return 0;
  }
}

}  // extern "C"
