/*
 * Writes the call trace, with the nesting kept outside the objects. Constructor and destructor
 * leave a pending change in the shared indent; the next line written adds it to the calling
 * thread's slot in tIndent and clears it. While no log file exists the lines are skipped, but the
 * pending change is still set.
 */
#include "rezapi/os/trace/RezApiEntryExit.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/trace/RezLogWatch.h"

STOR_NAMESPACE_BEGIN

std::atomic<int> rezDisableDebugLog{0};
std::atomic<unsigned int> g_bRunningAsService{0};
std::atomic<int> RezApiEntryExit::indent{0};
RezApiEntryExit::IndentSlot RezApiEntryExit::tIndent[RezApiEntryExit::kSlots] = {};

namespace {

// The calling thread's id: the nested calls of one thread share one key and
// so one indentation counter. Never 0, which marks a free slot. Read once per
// thread: every export asks for it, and it is a system call.
uint64_t threadKey() {
  static thread_local uint64_t key = [] {
    long tid = syscall(SYS_gettid);
    return tid > 0 ? static_cast<uint64_t>(tid) : uint64_t{1};
  }();
  return key;
}

// The slot of a key: the first that holds it or the first free one (taken).
RezApiEntryExit::IndentSlot* slotFor(uint64_t key) {
  for (RezApiEntryExit::IndentSlot& slot : RezApiEntryExit::tIndent) {
    uint64_t held = slot.key.load();
    if (held == key) return &slot;
    if (held == 0) {
      // If another thread takes the free slot first, expected receives that thread's key and the
      // search moves on to the next slot.
      uint64_t expected = 0;
      if (slot.key.compare_exchange_strong(expected, key) || expected == key) return &slot;
    }
  }
  // Every slot belongs to another thread; the caller then writes its line without indentation.
  return nullptr;
}

}  // namespace

RezApiEntryExit::RezApiEntryExit(const char* name) : key_(threadKey()), name_{} {
  // Must precede the "In" line, so that its file question is the first of the outermost call and
  // nested calls reuse that reading.
  rezLogCallEntered();
  entry(name);
}

RezApiEntryExit::~RezApiEntryExit() {
  // A pending 1 was not used by any deeper line, so it is cancelled and "Out" keeps the depth of
  // "In"; a 0 was used up, so "Out" steps back. When A calls B, the levels are A 0, B 1, B 1, A 0.
  int expected = indent.load();
  indent.store(expected != 0 ? 0 : -1);
  logToFile("Out");
  rezLogCallLeft();
}

void RezApiEntryExit::entry(const char* name) {
  const char* text = name != nullptr ? name : "";
  const size_t length = strnlen(text, sizeof name_ - 1);
  memcpy(name_, text, length);
  name_[length] = '\0';
  logToFile("In");
  indent.store(1);
}

void RezApiEntryExit::logToFile(const char* text) {
  if (rezDisableDebugLog.load() != 0 || !rezLogFileMayExist(RezLogFile::Api)) return;
  std::string path = systemPath("/var/log/rezapi.txt");
  if (access(path.c_str(), R_OK | W_OK) != 0) return;

  timeval now = clockWallTime();
  time_t seconds = now.tv_sec;
  struct tm local {};
  localtime_r(&seconds, &local);

  // If the file vanishes after the access check, fopen creates it, and this mask then limits it to
  // its owner.
  mode_t previous = umask(077);
  FILE* file = fopen(path.c_str(), "a");
  umask(previous);
  if (file == nullptr) return;

  int64_t level = 0;
  bool indented = false;
  if (IndentSlot* slot = slotFor(key_)) {
    level = slot->level.fetch_add(indent.load()) + indent.load();
    // A step back left over from unlogged calls would take a fresh slot to -1, for example when
    // the file has just appeared; counting restarts at 0.
    if (level == -1) {
      slot->level.store(0);
      level = 0;
    } else {
      indented = true;
    }
    indent.store(0);
  }
  fprintf(file, "%.4X | %.2d:%.2d:%.2d.%.3d | ", static_cast<unsigned int>(key_), local.tm_hour, local.tm_min,
          local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  if (indented) {
    // Only the printed depth is capped, at 30 spaces; the slot keeps the true level so that
    // returning calls still line up.
    int64_t shown = level > kMaxIndentLevels ? kMaxIndentLevels : level;
    for (int64_t i = 0; i < shown; ++i) fputs("  ", file);
  }
  fprintf(file, " %s %s\n", name_, text != nullptr ? text : "");
  fclose(file);
}

void RezApiEntryExit::logToFileV(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  logToFile(text);
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezDisableDebugLogs() {
  STORLIB_NS::rezDisableDebugLog.store(1);
  return 1;
}

REZ_EXPORT unsigned int RezIsRunningAsServer() {
  STORLIB_NS::RezApiEntryExit trace("RezIsRunningAsServer");
  return STORLIB_NS::g_bRunningAsService.load();
}

}  // extern "C"
