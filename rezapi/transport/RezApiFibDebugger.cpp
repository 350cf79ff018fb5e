/*
 * Logs a FIB exchange by bracketing the send with an object's lifetime: the constructor copies the
 * request and writes its decoded names, and the destructor decodes the reply that has since
 * replaced the request in the same FIB. The FIB must therefore outlive the object. The log is
 * opened and closed for each half, so no file handle stays open during the exchange. The exported
 * switch shares two atomics with the trace objects, the on/off state and the count; another export
 * writes free text to the API log.
 */
#include "rezapi/transport/RezApiFibDebugger.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiXlate.h"
#include "rezapi/os/trace/RezLogWatch.h"
#include "rezapi/vocabulary/RezFib.h"

STOR_NAMESPACE_BEGIN

std::atomic<int> bGlobalFibDebug{1};
// Counts FIBs even when no log file exists, because the constructor adds to it before it tries to
// open the log.
std::atomic<int> debugFibCounter{0};

namespace {

constexpr int kDashes = 56;

struct LocalTime {
  int hour, minute, second, millisecond;
};

LocalTime localNow() {
  timeval now = clockWallTime();
  time_t seconds = now.tv_sec;
  struct tm local {};
  localtime_r(&seconds, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000)};
}

// The FIB log opened for update; null when it does not exist.
FILE* openFibLog() {
  if (!rezLogFileMayExist(RezLogFile::Fib)) return nullptr;
  std::string path = systemPath("/var/log/rezfibs.txt");
  // Opened first, so a missing file costs no stream set-up.
  int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) return nullptr;
  // "r+" neither creates nor truncates, but it starts at offset 0; without the seek to the end,
  // new text would overwrite the oldest lines.
  FILE* file = fdopen(fd, "r+");
  if (file == nullptr) {
    // A failed fdopen leaves the descriptor open, so it has to be closed here.
    close(fd);
    return nullptr;
  }
  fseek(file, 0, SEEK_END);
  return file;
}

// code stays -1 with the name "NA" for a command that has no sub-command table.
std::string subCommandName(const unsigned char* fib, int& code) {
  code = -1;
  switch (fibCommand(fib)) {
    case FIB_CLUSTER_COMMAND:
      code = static_cast<int>(fibDataU32(fib, 0));
      return REZ_API_XLATE_CL_SUBCMD(code);
    case FIB_AIF_REQUEST:
      code = static_cast<int>(fibDataU32(fib, 0));
      return REZ_API_XLATE_AIF_SUBCMD(code);
    case FIB_CONTAINER_COMMAND: {
      uint32_t vmClass = fibDataU32(fib, 0);
      if (vmClass == 3) {
        code = static_cast<int>(recordU32(fib, 48));
        return REZ_API_XLATE_IOCTL_SUBCMD(code);
      }
      // One word holds two codes: 0x00020100 splits into 2 and 256 and gives
      // "EM_ENCLOSURE_OP/EM_SUB_ENCL_ALARM_ON", while code keeps the whole word, 131328.
      if (vmClass == 12) {
        uint32_t word = fibDataU32(fib, 4);
        code = static_cast<int>(word);
        return std::string(REZ_API_XLATE_EM_CMD(static_cast<int>(word >> 16))) + "/" +
               REZ_API_XLATE_EM_SUBCMD(static_cast<int>(word & 0xFFFF));
      }
      if (vmClass == 2) {
        code = static_cast<int>(fibDataU32(fib, 4));
        return REZ_API_XLATE_CT_SUBCMD(code);
      }
      code = static_cast<int>(vmClass);
      return REZ_API_XLATE_CTVM_SUBCMD(code);
    }
    default:
      return "NA";
  }
}

// The command comes from the saved request; only the result words are read from the reply.
std::string resultName(const unsigned char* sent, const unsigned char* reply, int& code) {
  code = -1;
  switch (fibCommand(sent)) {
    case FIB_CLUSTER_COMMAND:
      code = static_cast<int>(fibDataU32(reply, 0));
      return REZ_API_XLATE_CL_RESULTS(code);
    // An AIF reply has two results. Word 0 = 0 and word 4 = 1 give "AifStsSuccess(1) ST_OK", and
    // the destructor appends "(0)" from code.
    case FIB_AIF_REQUEST: {
      int aifResult = static_cast<int>(fibDataU32(reply, 4));
      code = static_cast<int>(fibDataU32(reply, 0));
      char text[160];
      snprintf(text, sizeof text, "%s(%d) ", REZ_API_XLATE_AIF_RESULTS(aifResult), aifResult);
      return std::string(text) + REZ_API_XLATE_CT_RESULTS(code);
    }
    case FIB_CONTAINER_COMMAND:
      code = static_cast<int>(fibDataU32(reply, 0));
      return REZ_API_XLATE_CT_RESULTS(code);
    default:
      return "NA";
  }
}

}  // namespace

RezApiFibDebugger::RezApiFibDebugger(_FIB* fib) : fib_(fib) {
  if (rezDisableDebugLog.load() != 0 || fib_ == nullptr || bGlobalFibDebug.load() == 0) return;
  debugFibCounter.fetch_add(1);
  // The time and the names are worked out only when there is a log to write.
  FILE* file = openFibLog();
  if (file == nullptr) return;
  // The request as sent, for the names of the line's second half (the reply
  // overwrites it); only a FIB that is logged needs it.
  memcpy(sent_, fib_->bytes, sizeof sent_);
  firstHalfWritten_ = true;
  LocalTime now = localNow();
  int code = -1;
  std::string name = subCommandName(sent_, code);
  int command = fibCommand(sent_);
  // No newline here: the destructor appends the result to this same line and ends it.
  fprintf(file, "%02d:%02d:%02d.%03d %s(%d) - %s(%d),", now.hour, now.minute, now.second, now.millisecond,
          REZ_API_XLATE_FIB_CMD(command), command, name.c_str(), code);
  fclose(file);
}

RezApiFibDebugger::~RezApiFibDebugger() {
  // Without the first half of the line there is nothing to complete.
  if (!firstHalfWritten_ || rezDisableDebugLog.load() != 0 || bGlobalFibDebug.load() == 0) return;
  FILE* file = openFibLog();
  if (file == nullptr) return;
  LocalTime now = localNow();
  int code = -1;
  std::string name = resultName(sent_, fib_->bytes, code);
  fprintf(file, " %s(%d) %02d:%02d:%02d.%03d\n", name.c_str(), code, now.hour, now.minute, now.second,
          now.millisecond);
  fclose(file);
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT int RezDebugPrintf(const char* format, ...) {
  using namespace STORLIB_NS;
  if (rezDisableDebugLog.load() != 0 || !rezLogFileMayExist(RezLogFile::Api)) return 0;
  std::string path = systemPath("/var/log/rezapi.txt");
  // Mode "a" would create a missing file, so an absent log is turned away first; creating the file
  // is what switches logging on.
  if (access(path.c_str(), R_OK | W_OK) != 0) return 0;
  LocalTime now = localNow();
  // Should the file vanish after the check, fopen creates it readable and writable by the owner
  // only. The mask is process-wide, so it is restored at once.
  mode_t previous = umask(077);
  FILE* file = fopen(path.c_str(), "a");
  umask(previous);
  if (file == nullptr) return 0;
  int written = fprintf(file, "%02d:%02d:%02d.%03d ", now.hour, now.minute, now.second, now.millisecond);
  va_list args;
  va_start(args, format);
  int text = format != nullptr ? vfprintf(file, format, args) : 0;
  va_end(args);
  written += (text > 0 ? text : 0) + fprintf(file, "\n");
  fclose(file);
  return written;
}

REZ_EXPORT void SetFibDebug(int on, const char* label) {
  using namespace STORLIB_NS;
  // Only a change from off to on restarts the count, so the marker written when tracing is
  // switched off still shows the FIBs of that run.
  if (on != 0 && bGlobalFibDebug.load() == 0) debugFibCounter.store(0);
  bGlobalFibDebug.store(on);
  if (rezDisableDebugLog.load() != 0) return;
  FILE* file = openFibLog();
  if (file == nullptr) return;
  char dashes[kDashes + 1];
  memset(dashes, '-', kDashes);
  dashes[kDashes] = '\0';
  fprintf(file, "%s\n%s, # Fibs = %d\n%s\n", dashes, label != nullptr ? label : "", debugFibCounter.load(), dashes);
  fclose(file);
}

}  // extern "C"
