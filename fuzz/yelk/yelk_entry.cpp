// brannet's whole run through its entry, as a user starts it: any command
// line (every command with its arguments and trailing options), the answers
// typed at its prompts and the event log it finds, whose first line is the
// entry counter. The simulated tiering driver is put back into one fixed
// state before each input, so that what one run created, changed or deleted
// does not reach the next; the logs are removed after each run.
//
// Input: words separated by zero bytes: the event log's text, the terminal's
// answers, then the command line after the program name.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "fuzz/FuzzCommandWords.h"
#include "fuzz/YelkRunChoices.h"
#include "fuzz/TieringDriverSeed.h"
#include "sim/jov/JovSimControl.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkMain.h"

namespace {

const char* g_root = "";

std::string rootFile(const char* path) { return std::string(g_root) + path; }

void prepareOnce() {
  static const bool prepared = [] {
    g_root = makeTieringDriverRoot("brannetfuzz", {"/var/log", "/var/lock", "/tmp"});
    // The tool's messages are not what this target looks at; stderr stays
    // for the fuzzer's and the sanitizers' reports.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return true;
  }();
  (void)prepared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepareOnce();
  std::vector<std::string> words;
  appendZeroSeparatedWords(data, size, words);
  if (words.size() < 3 || words.size() > 24) return 0;
  char error[128] = "";
  if (jovsim_reset() != 0 || jovsim_seed_text(kFuzzDriver, error, sizeof error) != 0) std::abort();
  std::ofstream(rootFile("/var/log/YelkEvt.log"), std::ios::binary) << words[0];
  std::ofstream(rootFile("/tmp/answers"), std::ios::binary) << words[1];
  if (std::freopen(rootFile("/tmp/answers").c_str(), "r", stdin) == nullptr) std::abort();

  std::vector<std::string> line{"brannet"};
  line.insert(line.end(), words.begin() + 2, words.end());
  std::vector<char*> argv = argvOf(line);
  argv.push_back(nullptr);
  resetYelkRunChoices();
  yelkMain(static_cast<int>(line.size()), argv.data());
  std::fflush(stdout);
  for (const char* log : {"/var/log/YelkEvt.log", "/var/log/YelkErr.log"}) unlink(rootFile(log).c_str());
  return 0;
}
