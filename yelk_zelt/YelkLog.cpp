/*
 * Sends one message to the console, the event log, the error log or several of them, as the stream
 * value selects. yelkprintf opens and counts the selected logs first, formats a single stamped
 * entry for them, and then writes the copies. The log names are worked out afresh at each call
 * from the global choices or the default directory, so a changed option or path takes effect on
 * the next message.
 */
#include "yelk_zelt/YelkLog.h"

#include <cstring>
#include <ctime>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "yelk_zelt/LockedLogFile.h"
#include "yelk_zelt/YelkGlobals.h"

char logFilePath[MAX_LOG_PATH] = "/var/log/";

namespace {

constexpr const char* kEventLogFile = "YelkEvt.log";
constexpr const char* kErrorLogFile = "YelkErr.log";
// The stamp is 24 characters of date and time and two blanks.
constexpr size_t kStampLength = LOG_ENTRY_TIME_WIDTH - 1;
// 400 - 27 leaves 373 characters for the message; with the 26 of the stamp and the line end, an
// entry is at most 400.
constexpr size_t kMessageLength = LOG_ENTRY_WIDTH - LOG_ENTRY_TIME_WIDTH;

bool writesEventLog(EnumOutputStream stream) { return stream == FILE_OUT || stream == ALL_OUT || stream == ALL; }
bool writesErrorLog(EnumOutputStream stream) { return stream == FILE_ERR || stream == ALL_ERR || stream == ALL; }
bool writesStdout(EnumOutputStream stream) { return stream == STD_OUT || stream == ALL_OUT || stream == ALL; }
bool writesStderr(EnumOutputStream stream) { return stream == STD_ERR || stream == ALL_ERR || stream == ALL; }

void writeLine(FILE* console, const char* message) {
  std::fputs(message, console);
  std::fputc('\n', console);
}

}  // namespace

void setYelkLogPath() {
  std::snprintf(logFilePath, sizeof logFilePath, "%s", zelt::systemPath("/var/log/").c_str());
}

std::string eventLogName() {
  // A set flag without a file name falls back to the default log.
  if (useUserEventLog && userEventLog != nullptr) return userEventLog;
  return std::string(logFilePath) + kEventLogFile;
}

std::string errorLogName() {
  if (useUserErrorLog && userErrorLog != nullptr) return userErrorLog;
  return std::string(logFilePath) + kErrorLogFile;
}

std::string backupLogName(const std::string& logName) {
  // Only the file name is cut, so the backup stays beside its log.
  size_t nameStart = logName.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = logName.find('.', nameStart);
  // /var/log/YelkEvt.log becomes /var/log/YelkEvt.bak; without a dot, find gives npos and substr
  // keeps the whole name.
  return logName.substr(0, dot) + ".bak";
}

char* getTime(char* timeEntry) {
  // Filling with blanks first leaves two blanks after the 24 characters of text, and gives an
  // all-blank stamp when the local time cannot be worked out.
  std::memset(timeEntry, ' ', kStampLength);
  timeEntry[kStampLength] = '\0';
  time_t now = zelt::clockNow();
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr) return timeEntry;
  // The text of asctime without its line end.
  char text[64];
  size_t length = std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  // Copies no terminator, so the blanks behind the text stay part of the stamp.
  std::memcpy(timeEntry, text, length < kStampLength ? length : kStampLength);
  return timeEntry;
}

std::string formatLogEntry(const char* message) {
  char stamp[LOG_ENTRY_TIME_WIDTH];
  std::string entry = getTime(stamp);
  entry.append(message, strnlen(message, kMessageLength));
  entry += '\n';
  return entry;
}

void logMessage(FILE* logFile, const char* message) {
  if (logFile == nullptr) return;
  std::fputs(formatLogEntry(message).c_str(), logFile);
}

void checkLogSize(const char* logName) {
  LockedLogFile log;
  log.openAndCount(logName);
}

int yelkprintf(EnumOutputStream stream, const char* message) {
  if (message == nullptr) message = "";
  int result = 1;
  // Each log stays locked from its count to its entry.
  LockedLogFile eventLog;
  LockedLogFile errorLog;
  if (writesEventLog(stream)) {
    const std::string name = eventLogName();
    if (!eventLog.openAndCount(name)) {
      // Printed directly, since going through yelkprintf again could meet the same failure; the
      // other destinations still get the message.
      std::printf("Could not open log file: %s\n", name.c_str());
      result = 2;
    }
  }
  if (writesErrorLog(stream)) {
    const std::string name = errorLogName();
    if (!errorLog.openAndCount(name)) {
      std::fprintf(stderr, "Could not open log file: %s\n", name.c_str());
      result = 2;
    }
  }
  const bool anyLog = eventLog.isOpen() || errorLog.isOpen();
  // Formatted once, so both logs carry the same time.
  const std::string entry = anyLog ? formatLogEntry(message) : std::string();
  if (writesStdout(stream)) writeLine(stdout, message);
  if (eventLog.isOpen()) eventLog.append(entry);
  if (writesStderr(stream)) writeLine(stderr, message);
  // With "nologs" the error log still counts the entry it leaves out.
  if (errorLog.isOpen() && !disableYelkLog) errorLog.append(entry);
  return result;
}
