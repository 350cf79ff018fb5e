/*
 * Takes a run from the command line to its exit status. yelkMain checks the user, records and
 * strips the options, builds the command table, and then either shows help or loads the library,
 * checks the tiering product and runs the command. The options must be stripped before the first
 * log entry and before the table is built, because the log choices and argc2 come from them.
 */
#include "yelk_zelt/YelkMain.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "yelk_zelt/FunctionResolver.h"
#include "yelk_zelt/TrailingOptions.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

namespace {

constexpr const char* kFeatureDisabled =
    "\n !!ERROR!! The vandrellPlus feature is disabled, due to either vandrellPlus driver not being installed or the "
    "absence of Quintar Q9 series controller. \n";

bool isWord(const char* word, const char* expected) { return word != nullptr && strcasecmp(word, expected) == 0; }

// Words that main lets through to the table without arguments; no command of
// this tool answers to them.
bool runsWithoutArguments(const char* word) {
  return isWord(word, "GETVERSION") || isWord(word, "GETXML") || isWord(word, "SAVESUPPORTARCHIVE") ||
         isWord(word, "SAVECONFIG");
}

std::unique_ptr<zelt::ZeltLib> makeLibrary() {
  try {
    return std::make_unique<zelt::ZeltLib>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Looks only at command lines of 9 to 11 arguments, program name included, from argv[8] on; with
// argc 9 that is the last argument alone.
bool forcesLibraryLogs(int argc, char** argv) {
  if (argc < 9 || argc > 11) return false;
  for (int i = 8; i < argc; ++i) {
    if (isWord(argv[i], "forcelog")) return true;
  }
  return false;
}

// Builds the tree and checks that the tiering product is there and enabled;
// answers the exit status of a failed check, or -1 when the run goes on.
int checkTieringProduct(zelt::ZeltLib& lib) {
  lib.getSystemConfig();
  unsigned long count = 0;
  lib.getControllerCount(count);
  if (count == 0) {
    std::fputs(kFeatureDisabled, stdout);
    return YELK_ABORTED;
  }
  zelt::ZeltAdapter* adapter = YelkFunction::tieringAdapter(&lib);
  if (adapter == nullptr) {
    std::fputs(kFeatureDisabled, stdout);
    return YELK_ABORTED;
  }
  if (!adapter->isVandrellPlusEnabled()) {
    std::fputs("\n vandrell Plus requires Series Q9 controller. \n", stderr);
    return YELK_ABORTED;
  }
  return -1;
}

// The closing message of a result and the exit status it gives.
int closeWith(unsigned result) {
  switch (result) {
    case YELK_SUCCESS:
      std::fputs("\nCommand completed successfully.\n", stdout);
      return 0;
    case YELK_ABORTED:
      std::fputs("\nCommand aborted.\n", stdout);
      return 2;
    case YELK_INVALID_ARGUMENTS:
      return 3;
    case YELK_INVALID_ADAPTER:
      std::fputs("Invalid controller number.\n", stdout);
      return 6;
    case YELK_FEATURE_DISABLED:
      std::fputs(kFeatureDisabled, stdout);
      return 9;
    // YELK_NOT_PROVIDED (4) and YELK_FAILED_QUIETLY (20) also end here, so both exit with 1.
    default:
      std::fputs("\nCommand failed.\n", stdout);
      return 1;
  }
}

}  // namespace

bool hasAdminAuthority() { return geteuid() == 0; }

int yelkMain(int argc, char** argv) {
  // Refused before any global is set or log opened, so such a run leaves no log entry.
  if (!hasAdminAuthority()) {
    std::fputs("brannet: only the administrator (root) may run this command.\n", stderr);
    return YELK_ABORTED;
  }
  argc2 = argc;
  argv2 = argv;
  useUserEventLog = useUserErrorLog = false;
  userEventLog = userErrorLog = nullptr;
  applyProgramNameSuffix(argc > 0 ? argv[0] : nullptr);
  // Built before the stripping, while argc still covers the trailing options.
  buildEchoText(argc, argv);
  stripTrailingOptions(argc, argv);
  setYelkLogPath();
  if (!disableYelkLog) yelkprintf(FILE_OUT, cliEchoStr);

  loadFunctions();
  // Owns the table from here and frees it on each return; lib is declared later, so it is
  // destroyed first.
  std::unique_ptr<FunctionResolver> table(fnResolver);
  if (argc2 < 2) {
    table->showCommandList();
    return YELK_FAILURE;
  }
  const char* word = argv[1];
  // A word alone asks for help; this returns before the library is loaded and writes no closing
  // log entry.
  if (argc2 == 2 && !runsWithoutArguments(word)) return static_cast<int>(table->showHelp());

  std::unique_ptr<zelt::ZeltLib> lib;
  // DRIVERUPDATE skips the library and its checks, so it is run with a null library pointer.
  if (!isWord(word, "DRIVERUPDATE")) {
    lib = makeLibrary();
    if (lib == nullptr) {
      std::fputs("Error, cannot load library.\n", stderr);
      return YELK_FAILURE;
    }
    if (disableYelkLog) lib->disableDebugLogs();
    if (isWord(word, "IMAGEUPDATE") && !forcesLibraryLogs(argc2, argv)) lib->disableDebugLogs();
    const int gate = checkTieringProduct(*lib);
    if (gate >= 0) return gate;
  }

  const unsigned result = table->executeOrShowHelp(lib.get());
  const int status = closeWith(result);
  // The log function gets the raw result, not the exit status: a result of 20 is passed on as 20
  // although the run exits with 1.
  if (!disableYelkLog) writeEventLogEntry(static_cast<int>(result));
  return status;
}
