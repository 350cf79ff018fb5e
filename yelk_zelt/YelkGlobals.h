#pragma once
// Run-wide choices of one brannet run, set while the trailing options of the
// command line are stripped and read by the log writer and the prompts.

// 1: commands ask before they change anything; 0 after "noprompt".
extern int prompt;
// Set by "nologs": no log entries are written (the error log still counts them).
extern bool disableYelkLog;
// The event log and error log chosen with "eventlog"/"errorlog" and a file name.
extern bool useUserEventLog;
extern char* userEventLog;
extern bool useUserErrorLog;
extern char* userErrorLog;
