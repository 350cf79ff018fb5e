// The module log: one plain-text file per process, written line by line only
// while the file exists (an administrator switches the log on by creating it)
// and while it is no larger than the size limit.
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemPaths.h"

namespace {

constexpr uint64_t kLogSizeLimit = 0x9FFFFF;
constexpr size_t kLineBytes = 512;
constexpr size_t kStateBytes = 768;
constexpr size_t kPathBytes = 512;
constexpr size_t kNameOffset = 512;
constexpr size_t kNameColumns = 10;
constexpr size_t kStampBytes = 32;
constexpr size_t kTraceTextBytes = 128;

// State of the open log: the file path at byte 0, the module name at byte 512.
// Static, with a constant-initialised lock and nothing to destroy: the
// process's end closes the log (a module's static cleanup) while threads of
// the object manager may still be writing lines, and they must find a lock
// that is still there and the log closed.
int LOGInit = 0;                        // guarded by g_LogMutex
char g_LogMsg[kStateBytes];             // guarded by g_LogMutex
pthread_mutex_t g_LogMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

const char* logPath() { return g_LogMsg; }
const char* logName() { return g_LogMsg + kNameOffset; }

const char* tagOf(KyvLogLevel level) {
  switch (level) {
    case KYV_LOG_FATAL:
      return ":LOG_FATAL::";
    case KYV_LOG_ERROR:
      return ":LOG_ERROR::";
    case KYV_LOG_WARN:
      return ":LOG_WARN::";
    case KYV_LOG_DEBUG:
      return ":LOG_DEBUG::";
    default:
      return ":LOG_INFO::";
  }
}

// "[", the name, '-' up to 10 columns and the thread's identifier (eight
// hexadecimal digits at most).
std::string headerText() {
  const std::string name(logName(), strnlen(logName(), kNameColumns));
  char thread[9];
  snprintf(thread, sizeof thread, "%8X", static_cast<unsigned>(static_cast<uint64_t>(pthread_self()) & 0xFFFFFFFFu));
  return "[" + name + std::string(kNameColumns - name.size(), '-') + thread;
}

class LogLock {
 public:
  LogLock() : locked_(pthread_mutex_lock(&g_LogMutex) == 0) {}
  ~LogLock() {
    if (locked_) pthread_mutex_unlock(&g_LogMutex);
  }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
  bool locked() const { return locked_; }

 private:
  bool locked_;
};

// 0 when a line may be written now, else the code to return.
KyvReturnCode checkWritable() {
  uint64_t size = 0;
  if (LOGInit != 1 || !KyvFileExists(logPath(), &size)) return KYV_FAILURE;
  if (size > kLogSizeLimit) return KYV_LOG_FILE_FULL;
  return KYV_SUCCESS;
}

// Appends the bytes to the existing file; never creates it. Only a regular
// file is written: a pipe or device at the log's name must not block or
// swallow the provider's lines.
KyvReturnCode appendToLog(const std::string& bytes) {
  int fd = open(logPath(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return KYV_FAILURE;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return KYV_FAILURE;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  return KYV_SUCCESS;
}

}  // namespace

extern "C" {

KyvReturnCode KyvLogInit(const char* moduleName) {
  {
    LogLock lock;
    if (!lock.locked()) return KYV_FAILURE;
    if (LOGInit == 1) return KYV_SUCCESS;
    if (moduleName == nullptr) return KYV_BAD_ARGUMENT;
    // A name longer than its column is shortened to fit it.
    std::string name(moduleName, strnlen(moduleName, kNameColumns));
    std::string path = CIM_NS::systemPath("/var/log/") + name + ".txt";
    if (path.size() >= kPathBytes) return KYV_BAD_ARGUMENT;
    memset(g_LogMsg, 0, sizeof g_LogMsg);
    memcpy(g_LogMsg, path.c_str(), path.size() + 1);
    memcpy(g_LogMsg + kNameOffset, name.c_str(), name.size() + 1);
    LOGInit = 1;
  }
  KyvTrace("######OSLIB Init Suucesazful#####");
  return KYV_SUCCESS;
}

KyvReturnCode KyvLogUninit(void) {
  LogLock lock;
  if (!lock.locked() || LOGInit != 1) return KYV_FAILURE;
  LOGInit = 0;
  return KYV_SUCCESS;
}

KyvReturnCode KyvLogMsg(KyvLogLevel level, const char* format, ...) {
  if (format == nullptr) return KYV_BAD_ARGUMENT;
  LogLock lock;
  if (!lock.locked()) return KYV_FAILURE;
  KyvReturnCode state = checkWritable();
  if (state != KYV_SUCCESS) return state;

  char message[kLineBytes];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (n < 0) message[0] = '\0';

  char stamp[kStampBytes];
  KyvGetLocalTime(stamp, 1);
  char line[kLineBytes];
  // The line is cut at its buffer; the newline always follows.
  n = snprintf(line, sizeof line, "%s%s]\t%s%s", stamp, headerText().c_str(), tagOf(level), message);
  if (n < 0) return KYV_FAILURE;
  return appendToLog(std::string(line) + "\n");
}

KyvReturnCode KyvTrace(const char* text) {
  if (text == nullptr) return KYV_BAD_ARGUMENT;
  LogLock lock;
  if (!lock.locked()) return KYV_FAILURE;
  KyvReturnCode state = checkWritable();
  if (state != KYV_SUCCESS) return state;

  char stamp[kStampBytes];
  KyvGetLocalTime(stamp, 1);
  return appendToLog(std::string(stamp) + headerText() + "]  :LOG_INFO :: " + text + "\n");
}

const char* debug_smis_log(const char* name, const char* prefix) {
  // One buffer per thread, so concurrent traces never share a text.
  static thread_local char log_smis_buff[kTraceTextBytes];
  memset(log_smis_buff, 0, sizeof log_smis_buff);
  snprintf(log_smis_buff, sizeof log_smis_buff, "%s %s", prefix != nullptr ? prefix : "",
           name != nullptr ? name : "");
  return log_smis_buff;
}

}  // extern "C"
