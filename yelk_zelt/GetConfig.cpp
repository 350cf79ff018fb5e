/*
 * Prints the tiering configuration as a report of headed sections, whole or limited to one group.
 * loadArguments turns the optional group word into a mode, and execute tests that mode before each
 * section, so the order of the report is fixed in execute: driver and resources, logical devices,
 * pools, volumes. The data comes from the tiering adapter found through the plugin, and separate
 * printer functions write it out. A policy engine that does not answer leaves the report complete
 * but makes the run fail at the end.
 */
#include "yelk_zelt/GetConfig.h"

#include <cstdio>
#include <memory>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectsOfKind.h"
#include "RaidModel/Implementation/Harnoke/ZeltServiceStatus.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/ConfigPrinters.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

namespace {

const char kGetConfigHelp[] =
    " Usage: GETCONFIG [DRIVER | LOGICALDEVICE | VIRTUALPOOL | VIRTUALVOLUME | ALL \n"
    " ======================================================\n\n"
    " Prints Harnoke configuration information.\n\n"
    "    Option  DRIVER\t       : Driver information only\n"
    "            LOGICALDEVICE    : Logical Device information only\n"
    "            VIRTUALPOOL      : Virtual Pool information only\n"
    "            VIRTUALVOLUME    : Virtual Volume information only\n"
    "            ALL    : All information\n";

const char kSectionRule[] = "----------------------------------------------------------------------\n";

struct GroupWord {
  const char* word;
  GetConfigMode mode;
};
// The help text and the refusal text in loadArguments repeat these words, so a new group has to be
// added in all three places.
const GroupWord kGroupWords[] = {{"DRIVER", GETCONFIG_DRIVER},
                                 {"LOGICALDEVICE", GETCONFIG_LOGICAL_ALL},
                                 {"VIRTUALPOOL", GETCONFIG_POOL_ALL},
                                 {"VIRTUALVOLUME", GETCONFIG_VOLUME_ALL},
                                 {"ALL", GETCONFIG_ALL}};

// The title must bring its own line end, because the lower rule is written directly after it.
void printSectionHeading(const char* title) {
  std::fputs(kSectionRule, stdout);
  std::fputs(title, stdout);
  std::fputs(kSectionRule, stdout);
}

void endSection() { std::fputs("\n", stdout); }

// GETCONFIG_ALL passes for each section, another mode only for its own: GETCONFIG_POOL_ALL (5)
// opens the pool section alone, and GETCONFIG_LOGICAL (3) matches no section in execute.
bool printsSection(GetConfigMode mode, GetConfigMode only) { return mode == GETCONFIG_ALL || mode == only; }

// The report stays whole; the run fails, on the console and in the error
// log, since one of its values could not be read.
void reportEngineNotAnswering() {
  // The bound is held in milliseconds and divided by 1000 for the sentence; snprintf cuts the text
  // if it should outgrow one log entry.
  char text[LOG_ENTRY_WIDTH];
  std::snprintf(text, sizeof text,
                "The policy engine's service script (/etc/init.d/kyv_wem_service status) did not answer within %u "
                "seconds and was ended: its state is not known. Check the tiering service.",
                static_cast<unsigned>(zelt::kServiceScriptBoundMs / 1000));
  yelkprintf(ALL_ERR, text);
}

}  // namespace

unsigned GetConfig::hasName(const char* word) { return sameWord(word, "GETCONFIG"); }

unsigned GetConfig::isHidden() { return 0; }

void GetConfig::menuEntry() { std::fputs(" GETCONFIG               | prints vandrell Plus information\n", stdout); }

void GetConfig::displayHelp() { std::fputs(kGetConfigHelp, stdout); }

unsigned GetConfig::loadArguments(char** argv, int argc, zelt::StorLibPlugin*) {
  // Set first, so a bare GETCONFIG prints everything and a second call does not inherit the mode
  // of an earlier one.
  mode = GETCONFIG_ALL;
  if (argc < 2) return refuseArgument("%s", argumentsExpectedAfter("GETCONFIG"));
  if (argc == 2) return YELK_SUCCESS;
  bool known = false;
  for (const GroupWord& group : kGroupWords) {
    if (sameWord(argv[2], group.word)) {
      mode = group.mode;
      known = true;
      break;
    }
  }
  if (!known) {
    return refuseArgument(
        "GETCONFIG: \"%s\" is not a group: expected DRIVER, LOGICALDEVICE, VIRTUALPOOL, VIRTUALVOLUME or ALL.", argv[2]);
  }
  // Tested after the group word, so "GETCONFIG FOO BAR" is refused because of FOO, and "GETCONFIG
  // ALL BAR" because of BAR.
  if (argc >= 4) return refuseArgument("GETCONFIG: \"%s\" is one word too many: expected one group.", argv[3]);
  if (YELK_DEBUG) std::fprintf(stderr, "%s: arguments valid\n", "GETCONFIG");
  return YELK_SUCCESS;
}

// Reads argv[2] as an adapter number counted from 1 and stores it counted from 0, so "1" gives
// adapterNumber 0. A word that is not plain digits leaves adapterNumber as it was.
unsigned GetConfig::loadAdapterNumberArgs(char** argv, int argc) {
  if (argc < 3) return YELK_INVALID_ARGUMENTS;
  int number = ascii2int(argv[2]);
  if (number == YELK_INVALID_NUMBER) return YELK_INVALID_ARGUMENTS;
  adapterNumber = number - 1;
  return YELK_SUCCESS;
}

unsigned GetConfig::execute(zelt::StorLibPlugin* lib) {
  if (YELK_DEBUG) {
    std::fprintf(stderr, "%s: EXECUTING\n", "GETCONFIG");
    std::fprintf(stderr, "mode: 0x%x\n", static_cast<unsigned>(mode));
  }
  zelt::ZeltAdapter* adapter = tieringAdapter(lib);
  if (adapter == nullptr) return YELK_FEATURE_DISABLED;
  // Stays true when the driver section is not printed, so a run for another group cannot fail on
  // account of the engine.
  bool engineAnswered = true;
  if (printsSection(mode, GETCONFIG_DRIVER)) {
    printSectionHeading("vandrell Plus Information\n");
    // The answer is kept instead of returned at once, so that the remaining sections are still
    // printed.
    engineAnswered = printAdapter(lib);
    endSection();
    printSectionHeading("Resources Summary\n");
    printResourcesSummary(adapter);
    endSection();
  }
  if (printsSection(mode, GETCONFIG_LOGICAL_ALL)) {
    printSectionHeading("Logical Device Information\n");
    // The collection is owned by this block; printLogicalDevice gets a plain pointer that is valid
    // only until the block ends.
    auto devices = std::make_unique<zelt::FilterCollection>(adapter);
    devices->apply("LogicalDevice", false);
    printLogicalDevice(devices.get());
    endSection();
  }
  if (printsSection(mode, GETCONFIG_POOL_ALL)) {
    printSectionHeading("Virtual Pool Information\n");
    zelt::forEachOfKind<zelt::VirtualPool>(adapter, "VirtualPool",
                                           [](zelt::VirtualPool& pool) { printVirtualPool(&pool); });
    endSection();
  }
  if (printsSection(mode, GETCONFIG_VOLUME_ALL)) {
    printSectionHeading("Virtual Volume Information\n");
    // With no volumes the section keeps its heading and an empty body.
    if (adapter->getNumberofVirtualVolumes() != 0) {
      zelt::forEachOfKind<zelt::VirtualVolume>(adapter, "VirtualVolume",
                                               [](zelt::VirtualVolume& volume) { printVirtualVolume(&volume); });
    }
    endSection();
  }
  // Reported last, so the message follows the whole report instead of splitting it.
  if (!engineAnswered) {
    reportEngineNotAnswering();
    return YELK_FAILURE;
  }
  return YELK_SUCCESS;
}
