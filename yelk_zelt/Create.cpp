/*
 * Routes the CREATE command to one of its three forms and holds the parts they share.
 * loadArguments picks the form from the words, sets its flag, runs that form's grammar and then
 * its checks; execute later reads the flag to choose the request to send. Everything learnt on the
 * way, such as names, sizes and pool ids, passes between these steps in the object's members, so
 * execute relies on an earlier loadArguments that returned 0.
 */
#include "yelk_zelt/Create.h"

#include <cstdio>

#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/ErrorMessages.h"
#include "yelk_zelt/YelkLog.h"

namespace {

// Each entry is one output line without its newline; displayHelp adds it and prints the text
// through "%s", so a percent sign in an entry would be printed as it stands.
const char* const kHelpLines[] = {
    " Usage: CREATE VIRTUALPOOL [Options] LEVEL <level> <LD#> <LD#> <LD#> ... [noprompt]",
    " Usage: CREATE VIRTUALVOLUME <Volume Type>  ",
    "           <Volume Type> : Tier, Cache, CachedLD ",
    "             Tier  :",
    "              ... [Options]  <Tier0 Pool#> <Size from Tier0 Pool> <Tier1 Pool#> <Size from Tier1 Pool> [noprompt]",
    "             Cache : ",
    "              ... [Options]  <Tier0 Pool#> <Size from Tier0 Pool> <Tier1 Pool#> <Size from Tier1 Pool> [noprompt] ",
    "             CachedLD: ",
    "              ... [Options]  <LD#> <Tier0 Pool#> <Cache Size> [noprompt] ",
    " ======================================================",
    "",
    " Create a new Virtual Pool, Virtual Volume .",
    "",
    " Options        :  Additional creation specifiers.",
    "   Name <name>                : Virtual Pool/Volume name.  Maximum size is 31 characters ",
    "   Description <description>  : Virtual Pool/Volume description. Maximum size is 63 characters ",
    "   FFMode <mode>              : Fetch/Flush Mode for the creation of Virtual Volume ",
    "                                  Valid options are : 1 (AGGRESSIVE), 2 (NORMAL) and 3 (PASSIVE) ",
    "                                  Default mode is 2 (NORMAL) ",
    "   CacheMode <mode>           : Cache Mode for the creation of Cached Virtual Volume only",
    "                                  Valid options are : wbcache ( Write Back Cache ),  wtcache ( Write Through Cache ) ",
    "                                  Default mode is wbcache ",
    "   Chunk <Size>               : Chunk Size for the creation of Virtual Pool ",
    "                                  Valid options are : 64, 256, 1024 and 4096 in KB ",
    "                                  Default chunk size is 256 KB ",
    " LEVEL <level>                : Tier level for the creation of Virtual Pool.",
    "                                  Valid options are : 0 (Upper Most) and 1 ",
    " LD#                   :  Logical Device number for creation of Virtual Pool and Cached LD ",
    "                            Maximum 8 LDs are supported ",
    " Tier0 Pool#           :  Tier 0 Virtual Pool number ",
    " Size from Tier0 Pool  :  Required size from Tier 0 Virtual Pool in GB ",
    "                       :    Use MAX to utilize all available space",
    " Tier1 Pool#           :  Tier 1 Virtual Pool number ",
    " Size from Tier1 Pool  :  Required size from Tier 1 Virtual Pool in GB ",
    "                       :    Use MAX to utilize all available space",
    " Cache Size            :  Cache Size in GB from Tier 0 Virtual Pool for Cached LD creation with Write Through cache mode ",
    " noprompt              :  Don't prompt for confirmation.",
};

// What a failed argument load becomes: the grammar's refusals are all
// invalid arguments; a passed grammar hands over to the checks.
unsigned int loadThenValidate(unsigned int loaded, Create& create, unsigned int (Create::*validate)()) {
  // The grammar has finished before this function is entered, since its result is an argument, so
  // the checks see filled members. The checks' own codes pass through unchanged.
  return loaded == 0 ? (create.*validate)() : 3;
}

}  // namespace

Create::Create() = default;
Create::~Create() = default;

// The words are argv[1] the command, argv[2] the object and, for a volume, argv[3] its type; the
// form's own words follow. Anything unrecognised is refused here, before a form's grammar runs.
unsigned Create::loadArguments(char** argv, int argc, zelt::StorLibPlugin* lib) {
  storlib = lib;
  zeltAdapter = tieringAdapter(lib);
  adapter = zeltAdapter;
  // This test comes first because the grammar and the checks use zeltAdapter without testing it
  // again.
  if (zeltAdapter == nullptr) return YELK_FEATURE_DISABLED;
  if (argc < 3) return refuseArgument("%s", argumentsExpectedAfter("CREATE"));
  // Kept for reportLibraryFailure, which hands the command word to the error text.
  application = argv[1];
  if (sameWord(argv[2], "VIRTUALPOOL")) {
    isVirtualPool = true;
    deviceType = 1;
    return loadThenValidate(loadVirtualPoolArguments(argv, argc), *this, &Create::validateVirtualPoolArguments);
  }
  if (!sameWord(argv[2], "VIRTUALVOLUME")) {
    return refuseArgument("CREATE: \"%s\" is not an object to create: expected VIRTUALPOOL or VIRTUALVOLUME.", argv[2]);
  }
  deviceType = 3;
  // argv[3] is read from here on, so its absence has to be refused first. Fewer than three words
  // were ruled out above, which leaves exactly three as the case to catch.
  if (argc == 3) return refuseArgument("CREATE VIRTUALVOLUME: the volume type is missing: expected Tier, Cache or CachedLD.");
  if (sameWord(argv[3], "TIER") || sameWord(argv[3], "CACHE")) {
    isVirtualVolume = true;
    // The types are numbered 1 for Tier, 2 for Cache and, below, 3 for CachedLD.
    volumeType = sameWord(argv[3], "TIER") ? 1 : 2;
    return loadThenValidate(loadVirtualVolumeArguments(argv, argc), *this, &Create::validateVirtualVolumeArguments);
  }
  if (sameWord(argv[3], "CACHEDLD")) {
    // Set before the checks run, because isValidLogicalDevice reads it to word its messages as
    // "Cached LD" or "Virtual Pool".
    isCachedLD = true;
    volumeType = 3;
    return loadThenValidate(loadCachedLDArguments(argv, argc), *this, &Create::validateCachedLDArguments);
  }
  return refuseArgument("CREATE VIRTUALVOLUME: \"%s\" is not a volume type: expected Tier, Cache or CachedLD.", argv[3]);
}

// loadArguments sets at most one of the three flags, so the order of these tests does not matter.
// With none set, nothing is sent and the result is 0.
unsigned Create::execute(zelt::StorLibPlugin* lib) {
  storlib = lib;
  if (isVirtualPool) return executeVirtualPool();
  if (isVirtualVolume) return executeVirtualVolume();
  if (isCachedLD) return executeCachedLD();
  return 0;
}

unsigned Create::hasName(const char* word) { return sameWord(word, "CREATE"); }

void Create::menuEntry() { std::fputs(" CREATE                  | creates Virtual Pool or Virtual Volume\n", stdout); }

void Create::displayHelp() {
  for (const char* line : kHelpLines) std::printf("%s\n", line);
}

unsigned Create::isHidden() { return 0; }

void Create::reportLibraryFailure(const zelt::Ret& ret) {
  char message[ERROR_MESSAGE_WIDTH] = {};
  yelkprintf(STD_OUT, getErrorMessage(ret, message, application.c_str()));
}
