/*
 * Holds the starting values of the run-wide choices: prompting and logging on, developer mode and
 * tracing off.
 */
#include "yelk_zelt/YelkGlobals.h"

int argc2 = 0;
char** argv2 = nullptr;
FunctionResolver* fnResolver = nullptr;
char cliEchoStr[CLI_ECHO_WIDTH] = {};
int prompt = 1;
int YELK_DEVELOPER_MODE = 0;
int YELK_DEBUG = 0;
bool disableYelkLog = false;
bool useUserEventLog = false;
char* userEventLog = nullptr;
bool useUserErrorLog = false;
char* userErrorLog = nullptr;
