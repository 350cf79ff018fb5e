// Drives brannet's reading of a whole command line with arbitrary words: the
// echo text, the trailing options and the lookup of the command word, and
// checks what they leave against a plain reading of the line.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCommandWords.h"
#include "fuzz/YelkRunChoices.h"
#include "yelk_zelt/FunctionResolver.h"
#include "yelk_zelt/TrailingOptions.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool isOneOf(const char* word, const std::vector<const char*>& choices) {
  for (const char* choice : choices) {
    if (strcasecmp(word, choice) == 0) return true;
  }
  return false;
}

const std::vector<const char*> kCommandWords = {"CREATE",     "DELETE", "GETCONFIG",    "GETSTATS",
                                                "RESETSTATS", "MODIFY", "CLEARMETADATA"};

}  // namespace

// The input is a list of words separated by zero bytes; the first is the
// program name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the "echo" option prints
  (void)quiet;
  std::vector<std::string> words;
  appendZeroSeparatedWords(data, size, words);
  std::vector<char*> argv = argvOf(words);
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  resetYelkRunChoices();
  buildEchoText(argc, argv.data());
  std::string joined;
  for (const std::string& word : words) joined += word + " ";
  const std::string echo = cliEchoStr;
  check(echo.size() < sizeof cliEchoStr);
  check(joined.compare(0, echo.size(), echo) == 0);

  stripTrailingOptions(argc, argv.data());
  check(argc2 >= 1 && argc2 <= argc);
  // Whatever was stripped is an option word or the file name after one.
  for (int i = argc2; i < argc; ++i) {
    const bool option = isOneOf(argv[i], {"noprompt", "echo", "eventlog", "errorlog", "nologs"});
    const bool fileName = i > argc2 && isOneOf(argv[i - 1], {"eventlog", "errorlog"});
    check(option || fileName);
  }
  if (disableYelkLog) check(strcasecmp(argv[argc2], "nologs") == 0);
  for (const char* chosen : {useUserEventLog ? userEventLog : nullptr, useUserErrorLog ? userErrorLog : nullptr}) {
    if (chosen == nullptr) continue;
    bool stripped = false;
    for (int i = argc2; i < argc; ++i) stripped = stripped || argv[i] == chosen;
    check(stripped);
  }

  argv2 = argv.data();
  loadFunctions();
  std::unique_ptr<FunctionResolver> table(fnResolver);
  YelkFunction* found = table->findFunction();
  check((found != nullptr) == (argc2 >= 2 && isOneOf(argv[1], kCommandWords)));
  fnResolver = nullptr;
  return 0;
}
