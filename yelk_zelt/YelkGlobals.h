#pragma once
// Run-wide choices of one brannet run, set while the trailing options of the
// command line are stripped and read by the command table, the commands, the
// log writer and the prompts.

class FunctionResolver;

constexpr int CLI_ECHO_WIDTH = 1024;

// The argument count without the trailing options, and the (unshortened)
// argument vector; the command table is built from them.
extern int argc2;
extern char** argv2;
extern FunctionResolver* fnResolver;
// The command line as typed, each argument followed by one blank.
extern char cliEchoStr[CLI_ECHO_WIDTH];
// 1: commands ask before they change anything; 0 after "noprompt".
extern int prompt;
// 1: hidden commands are listed and get their help like the others.
extern int YELK_DEVELOPER_MODE;
// 1: commands write trace lines to standard error.
extern int YELK_DEBUG;
// Set by "nologs": no log entries are written (the error log still counts them).
extern bool disableYelkLog;
// The event log and error log chosen with "eventlog"/"errorlog" and a file name.
extern bool useUserEventLog;
extern char* userEventLog;
extern bool useUserErrorLog;
extern char* userErrorLog;
