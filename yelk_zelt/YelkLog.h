#pragma once
// brannet's one writer of console and log messages, and its two logs: the
// event log (each command line and the outcome of each run) and the error log
// (error texts and the result records behind them). Each log starts with an
// entry counter and is moved aside to a backup file once full.

#include <cstdio>
#include <string>

#include "RaidLib/Util/Ret.h"

constexpr int MAX_LOG_PATH = 528;
// Counter value at which the next entry moves the log to its backup.
constexpr int MAX_LOG_ENTRIES = 2500;
constexpr int LOG_ENTRY_WIDTH = 400;
constexpr int LOG_ENTRY_TIME_WIDTH = 27;
constexpr int LOG_ENTRY_RESULT_WIDTH = 100;

// The log directory, with its final "/".
extern char logFilePath[MAX_LOG_PATH];

enum EnumOutputStream {
  NONE = 1,
  STD_OUT = 2,
  STD_ERR = 3,
  FILE_OUT = 4,  // event log
  FILE_ERR = 5,  // error log
  ALL_OUT = 6,   // standard output and event log
  ALL_ERR = 7,   // standard error and error log
  ALL = 8,       // standard output, event log, standard error, error log
};

// Points the log directory at /var/log/ (under the system root).
void setYelkLogPath();

// The log files in use: the user's choice, else the default in logFilePath.
std::string eventLogName();
std::string errorLogName();
// A log's backup: the path with its file name cut at the first "." and
// ".bak" appended (the whole path and ".bak" when the file name has no ".").
std::string backupLogName(const std::string& logName);

// Writes the message as text to the stream's destinations, each console copy
// followed by a line end. Returns 1, or 2 when a log could not be opened.
int yelkprintf(EnumOutputStream stream, const char* message);

// Counts one entry in the log, or moves a full log to its backup and starts a
// new one (the entry that follows is then not counted).
void checkLogSize(const char* logName);

// The time stamp of an entry: 24 characters of local date and time and two
// blanks, in a buffer of LOG_ENTRY_TIME_WIDTH bytes. Returns timeEntry.
char* getTime(char* timeEntry);
// One log entry: the time stamp, the message cut to fit LOG_ENTRY_WIDTH, a
// line end.
std::string formatLogEntry(const char* message);
// Writes one entry to an open log; nothing when the file is null.
void logMessage(FILE* logFile, const char* message);

// The closing event-log entry of a run with the command result `result`.
void writeEventLogEntry(int result);
// Dumps a result record into the error log, one entry per field.
void logRet(zelt::Ret ret);
