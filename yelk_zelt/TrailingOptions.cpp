/*
 * Works on the command line around the command itself and leaves its findings in global variables.
 * Trailing options are taken from the end backwards, each one shrinking argc2, while argv stays
 * unchanged. The echo text has to be built before the options are stripped, because the "echo"
 * option prints it at once.
 */
#include "yelk_zelt/TrailingOptions.h"

#include <strings.h>

#include <cstring>

#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

namespace {

bool isOption(const char* word, const char* option) { return word != nullptr && strcasecmp(word, option) == 0; }

// Applies the first rule that matches the end of the line; false when none.
bool stripOneOption(char** argv) {
  const char* last = argv[argc2 - 1];
  // With fewer than three words left, the word before the last would be the program name, which
  // must not be taken for an option.
  const char* beforeLast = argc2 >= 3 ? argv[argc2 - 2] : nullptr;
  if (isOption(last, "noprompt")) {
    prompt = 0;
    argc2 -= 1;
  } else if (isOption(last, "echo")) {
    argc2 -= 1;
    yelkprintf(STD_OUT, cliEchoStr);
  } else if (isOption(last, "eventlog") || isOption(last, "errorlog")) {
    // As the last word, the option has no file name after it, so it is dropped and the log
    // settings stay as they are.
    argc2 -= 1;
  } else if (isOption(beforeLast, "eventlog")) {
    userEventLog = argv[argc2 - 1];
    useUserEventLog = true;
    argc2 -= 2;
  } else if (isOption(beforeLast, "errorlog")) {
    userErrorLog = argv[argc2 - 1];
    useUserErrorLog = true;
    argc2 -= 2;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void applyProgramNameSuffix(const char* programName) {
  if (programName == nullptr) return;
  if (std::strstr(programName, "-devel") != nullptr) {
    YELK_DEVELOPER_MODE = 1;
    YELK_DEBUG = 0;
  } else if (std::strstr(programName, "-debug2") != nullptr || std::strstr(programName, "-debug1") != nullptr) {
    YELK_DEVELOPER_MODE = 1;
    YELK_DEBUG = 1;
  }
}

void buildEchoText(int argc, char** argv) {
  std::memset(cliEchoStr, 0, sizeof cliEchoStr);
  size_t used = 0;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
    const size_t length = std::strlen(argv[i]);
    // The 2 leaves room for the blank and the terminating zero that memset has already put there.
    if (length + used + 2 >= sizeof cliEchoStr) break;
    std::memcpy(cliEchoStr + used, argv[i], length);
    used += length;
    cliEchoStr[used++] = ' ';
  }
}

void stripTrailingOptions(int argc, char** argv) {
  argc2 = argc;
  while (argc2 >= 2 && stripOneOption(argv)) {
  }
  // Tested after the loop, so other options may follow it: in "nologs noprompt" the loop removes
  // "noprompt" first.
  if (argc2 >= 2 && isOption(argv[argc2 - 1], "nologs")) {
    disableYelkLog = true;
    argc2 -= 1;
  }
}
