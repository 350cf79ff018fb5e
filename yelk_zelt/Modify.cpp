/*
 * Changes the name, the description and the tier level or fetch/flush mode of one virtual pool or
 * volume. loadArguments has to run before execute: it chooses the kind of object, reads keyword
 * and value pairs into members with a flag for each, and checks them. execute then finds the
 * object by its number, fills a complete spec from its present values and the flagged new ones,
 * and sends it once the user has confirmed. The flags are set here but not cleared, so one Modify
 * object serves one command line.
 */
#include "yelk_zelt/Modify.h"

#include <strings.h>

#include <cstdio>

#include "RaidLib/Util/VirtualPoolSpec.h"
#include "RaidLib/Util/VirtualVolumeSpec.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/TieringObjects.h"

using zelt::ZeltUtil;
using zelt::ZeltVirtualPool;
using zelt::ZeltVirtualVolume;

namespace {

constexpr unsigned int kModifyNameLength = 31;
constexpr unsigned int kModifyDescriptionLength = 63;
// These count all of argv: four words up to and including the object number, then one to three
// pairs, so 4 + 2 = 6 and 4 + 6 = 10.
constexpr int kFewestModifyWords = 6, kMostModifyWords = 10;
constexpr const char* kModifyRebootNote = "Please reboot the machine in order to get Name change effected \n";

// ascii2uint returns the marker converted to unsigned, so the comparison has to be made in
// unsigned as well.
bool isModifyNumber(unsigned int value) { return value != static_cast<unsigned int>(YELK_INVALID_NUMBER); }

// Copies a text into a fixed record field, cut to leave room for its zero.
template <size_t N>
void copyModifyField(char (&field)[N], const std::string& text) {
  // The text is passed as an argument to "%s" and not as the format, so a percent sign in a name
  // is copied unchanged.
  std::snprintf(field, N, "%s", text.c_str());
}

const char* const kModifyHelpLines[] = {
    " Usage: MODIFY VIRTUALPOOL <pool#> <Modify Properites> [noprompt]",
    " Usage: MODIFY VIRTUALVOLUME <volume#> <Modify Properites> [noprompt]",
    " ======================================================",
    "",
    " pool#              :  Virtual Pool number to be used in the modification of Virtual Pool. ",
    " volume#            :  Virtual Volume number to be used in the modification of Virtual Volume.",
    " Modify Properites  :  ",
    "   NAME <Name>                 :  Parameter for specifying Name for Virtual Volume and Virtual Pool",
    "                                   Maximum NAME size is 31 characters",
    "   DESCRIPTION <Description>   :  Parameter for specifying Description for Virtual Volume and Virtual Pool",
    "                                   Maximum DESCRIPTION size is 63 ",
    "   FFMODE <Fetch/Flush Mode>   :  Parameter for specifying Fetch/Flush Mode for Virtual Volume ",
    "                                   1 - Aggressive",
    "                                   2 - Normal",
    "                                   3 - Passive",
    "   LEVEL <Level>               :  Parameter for specifying Tier Level for Virtual Pool",
    "                                   0 - Tier 0",
    "                                   1 - Tier 1",
    " noprompt                      :  Don't prompt for confirmation.",
};

}  // namespace

unsigned int Modify::hasName(const char* word) { return sameWord(word, "MODIFY"); }

unsigned int Modify::isHidden() { return 0; }

void Modify::menuEntry() {
  std::fputs(" MODIFY                  | modifies properties of virtual pool or virtual volume\n", stdout);
}

void Modify::displayHelp() {
  for (const char* line : kModifyHelpLines) std::printf("%s\n", line);
}

// Keeps the plugin and the adapter in members, since execute ignores its own parameter and works
// from these. The result is 0 when the command may run; other values stop it before execute.
unsigned int Modify::loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlibIn) {
  storlib = storlibIn;
  zeltAdapter = tieringAdapter(storlib);
  // Tested before the words are read, because their checks ask the adapter which adjustments the
  // driver supports and which names exist.
  if (zeltAdapter == nullptr) return 9;
  adapter = zeltAdapter;
  application = argv[1];
  if (argc > 2 && strcasecmp(argv[2], "VIRTUALPOOL") == 0) {
    // Must be set before the call below: loadSharedArguments picks its wording by this flag, and
    // validateName picks which names to compare.
    isVirtualPool = true;
    return loadArgumentsVirtualPool(argv, argc);
  }
  if (argc > 2 && strcasecmp(argv[2], "VIRTUALVOLUME") == 0) {
    isVirtualVolume = true;
    return loadArgumentsVirtualVolume(argv, argc);
  }
  // Has to precede the last refusal, which prints argv[2] and so needs at least three words.
  if (argc <= 2) return refuseArgument("%s", argumentsExpectedAfter("MODIFY"));
  return refuseArgument("MODIFY: \"%s\" is not an object to modify: expected VIRTUALPOOL or VIRTUALVOLUME.", argv[2]);
}

// Reads the pairs from argv[4] on, in any order. numberKeyword is the one keyword that depends on
// the object, LEVEL for a pool and FFMODE for a volume, so the other object's keyword is refused
// as unknown. For "MODIFY VIRTUALPOOL 3 LEVEL 1 NAME fast" the loop runs with i = 4 and i = 6,
// setting number to 1 and name to "fast".
unsigned int Modify::loadProperties(char** argv, int argc, const char* numberKeyword, unsigned int& number,
                                    bool& numberFlag) {
  for (int i = 4; i < argc; i += 2) {
    const char* keyword = argv[i];
    // Catches a keyword left alone at the end before argv[i + 1] is read.
    if (i + 1 >= argc) return refuseArgument("MODIFY: %s has no value after it.", keyword);
    const char* value = argv[i + 1];
    if (strcasecmp(keyword, "NAME") == 0) {
      // The flag, not the text, records that a keyword was given, so an empty NAME still counts
      // here and is refused later by validateName.
      if (modifyNameFlag) return refuseArgument("MODIFY: NAME is given twice: expected it once.");
      modifyNameFlag = true;
      name = value;
    } else if (strcasecmp(keyword, "DESCRIPTION") == 0) {
      if (modifyDescriptionFlag) return refuseArgument("MODIFY: DESCRIPTION is given twice: expected it once.");
      modifyDescriptionFlag = true;
      description = value;
    } else if (strcasecmp(keyword, numberKeyword) == 0) {
      if (numberFlag) return refuseArgument("MODIFY: %s is given twice: expected it once.", numberKeyword);
      numberFlag = true;
      number = ascii2uint(value);
      if (!isModifyNumber(number)) {
        return refuseArgument("MODIFY: the %s value \"%s\" is not valid: expected a whole number in digits, without a "
                              "sign, below 4294967296.",
                              numberKeyword, value);
      }
    } else {
      return refuseArgument("MODIFY: \"%s\" is not a property here: expected NAME, DESCRIPTION or %s.", keyword,
                            numberKeyword);
    }
  }
  if (!modifyNameFlag && !modifyDescriptionFlag && !numberFlag) {
    return refuseArgument("MODIFY: no property to change: expected NAME, DESCRIPTION or %s with its value.",
                          numberKeyword);
  }
  return 0;
}

// Makes the checks that pools and volumes have in common and stops at the first refusal: word
// count, object number, pairs, name, description. The value behind numberKeyword is only parsed
// here; whether it is in range is left to the caller, because the limits differ between the two
// objects.
unsigned int Modify::loadSharedArguments(char** argv, int argc, unsigned int& objectNumber, const char* numberKeyword,
                                         unsigned int& number, bool& numberFlag,
                                         zelt::EnumSupportedAdjustment nameAdjustment, const char* nameUnsupported) {
  const char* object = isVirtualPool ? "pool" : "volume";
  // Comes first because it guarantees that argv[3] exists.
  if (argc < kFewestModifyWords || argc > kMostModifyWords) {
    return refuseArgument("MODIFY: expected a %s number and one to three properties with their values (%d words given).",
                          object, argc - 2);
  }
  objectNumber = ascii2uint(argv[3]);
  if (!isModifyNumber(objectNumber)) {
    return refuseArgument(
        "MODIFY: \"%s\" is not a %s number: expected a whole number in digits, without a sign, below 4294967296.",
        argv[3], object);
  }
  if (unsigned int result = loadProperties(argv, argc, numberKeyword, number, numberFlag)) return result;
  if (modifyNameFlag) {
    // The name itself is judged before the driver's support, so a name of 40 characters answers 3
    // even where the driver cannot rename at all.
    if (unsigned int result = validateName()) return result;
    if (zeltAdapter->getSupportedAdjustment(nameAdjustment) == 0) {
      std::fputs(nameUnsupported, stdout);
      return 2;
    }
  }
  if (modifyDescriptionFlag) {
    if (unsigned int result = validateDescription()) return result;
  }
  return 0;
}

// After the shared checks, asks for driver support before looking at the level. LEVEL 5 therefore
// answers 2 on a driver without level changes and 3 on one that has them.
unsigned int Modify::loadArgumentsVirtualPool(char** argv, int argc) {
  if (unsigned int result =
          loadSharedArguments(argv, argc, poolNumber, "LEVEL", tierLevel, modifyTierLevelFlag, zelt::AdjustPoolName,
                              "Modification of Pool name is not supported with the current driver version. \n")) {
    return result;
  }
  if (modifyTierLevelFlag) {
    if (zeltAdapter->getSupportedAdjustment(zelt::AdjustPoolLevel) == 0) {
      std::fputs("Modification of Tier level is not supported with the current driver version. \n", stdout);
      return 2;
    }
    if (tierLevel != 0 && tierLevel != 1) {
      std::fputs("Invalid Tier Level \n", stdout);
      return 3;
    }
  }
  return 0;
}

// Follows the same path as a pool, with FFMODE in place of LEVEL. Without FFMODE both tests at the
// end are skipped, since fetchFlushMode then holds nothing from the command line.
unsigned int Modify::loadArgumentsVirtualVolume(char** argv, int argc) {
  if (unsigned int result = loadSharedArguments(
          argv, argc, volumeNumber, "FFMODE", fetchFlushMode, modifyFetchFlushModeFlag, zelt::AdjustVolumeName,
          "Modification of Volume name is not supported with the current driver version. \n")) {
    return result;
  }
  if (modifyFetchFlushModeFlag) {
    // The value is judged before the driver's support, unlike a pool's level.
    if (fetchFlushMode < zelt::FFMODE_AGGRESSIVE || fetchFlushMode > zelt::FFMODE_PASSIVE) {
      std::fputs("Invalid Fetch/Flush mode value for virtual volume \n", stdout);
      return 3;
    }
    if (zeltAdapter->getSupportedAdjustment(zelt::AdjustKnobTune) == 0) {
      std::fputs("Modification of Fetch/Flush mode is not supported with the current driver version. \n", stdout);
      return 2;
    }
  }
  return 0;
}

// Answers 3 when the text itself is unfit and 2 when it clashes with an existing object. The
// explicit test for an empty name is needed because checkNameRange accepts an empty string.
unsigned int Modify::validateName() {
  if (name.empty() || name.size() > kModifyNameLength) {
    std::fprintf(stderr, "The valid size for Name is 1 to %u characters.\n", kModifyNameLength);
    return 3;
  }
  if (checkNameRange(name.c_str()) != 1) {
    std::fputs("One or more characters in Name is invalid.\n", stderr);
    return 3;
  }
  // The comparison depends on the kind of object, so a new pool name is not checked against volume
  // names, nor the other way round.
  if (isVirtualPool && ZeltUtil::checkVirtualPoolPresentByName(adapter, name)) {
    std::fprintf(stderr, "\nThere is already a Virtual Pool with name: %s\n", name.c_str());
    return 2;
  }
  if (isVirtualVolume && ZeltUtil::checkVirtualVolumePresentByName(adapter, name)) {
    std::fprintf(stderr, "\nThere is already a Virtual Volume with name: %s\n", name.c_str());
    return 2;
  }
  return 0;
}

// There is no lookup as for a name, since two objects may share a description. The rule for the
// first character holds here too, so "(old)" is refused with 3.
unsigned int Modify::validateDescription() {
  if (description.size() > kModifyDescriptionLength) {
    std::fprintf(stderr, "The valid size for Description is 1 to %u characters.\n", kModifyDescriptionLength);
    return 3;
  }
  if (checkNameRange(description.c_str()) != 1) {
    std::fputs("One or more characters in Description is invalid.\n", stderr);
    return 3;
  }
  return 0;
}

// Depends wholly on the members that loadArguments filled; with neither kind chosen it answers 1
// and sends nothing.
unsigned int Modify::execute(zelt::StorLibPlugin*) {
  if (isVirtualPool) return executeVirtualPool();
  if (isVirtualVolume) return executeVirtualVolume();
  return 1;
}

unsigned int Modify::executeVirtualPool() {
  std::vector<ZeltVirtualPool*> pools = tieringObjectsOf<ZeltVirtualPool>(zeltAdapter, "VirtualPool");
  if (pools.empty()) return 1;
  ZeltVirtualPool* pool =
      firstNumbered(pools, poolNumber, [](const ZeltVirtualPool& p) { return p.getPoolNumber(); });
  if (pool == nullptr) {
    std::fputs("No virtual pool found with the given number\n", stdout);
    return 1;
  }
  // A pool that volumes already use may only have its description changed: a new name or level is
  // refused with 2 before the user is asked anything.
  const bool inUse = pool->getNumberofValidVDs() != 0;
  zelt::VirtualPoolSpec spec;
  if (modifyNameFlag && inUse) {
    std::fprintf(stderr,
                 "Modifying the Name of Virtual Pool - %s is not allowed, since it is already in use by existing "
                 "virtual volume.\n",
                 pool->getName());
    return 2;
  }
  // The spec is sent whole, not as a list of changes. A property that was not given must therefore
  // carry the pool's present value, or the request would hold the spec's own default in its place.
  copyModifyField(spec.name, modifyNameFlag ? name : std::string(pool->getName()));
  copyModifyField(spec.description, modifyDescriptionFlag ? description : std::string(pool->getDescription()));
  spec.tierLevel = pool->getLevel();
  if (modifyTierLevelFlag) {
    // Compared before the test for use, so asking for the level a pool already has gets this
    // answer even when the pool is in use. Nothing is sent then, not even a name or description
    // given along with it.
    if (tierLevel == pool->getLevel()) {
      std::fprintf(stderr, "The Virtual Pool is already in Level %u.\n", tierLevel);
      return 2;
    }
    if (inUse) {
      std::fprintf(stderr,
                   "Modifying the level of Virtual Pool - %s is not allowed, since it is already in use by existing "
                   "virtual volume.\n",
                   pool->getName());
      return 2;
    }
    spec.tierLevel = tierLevel;
  }
  // The lambda refers to the local pool and spec. That holds because confirmAndSend calls it
  // before returning and does not keep it.
  return confirmAndSend("pool", poolNumber,
                        [&] { return zeltAdapter->modifyVirtualPool(pool->getVirtualPoolID(), spec); });
}

unsigned int Modify::executeVirtualVolume() {
  std::vector<ZeltVirtualVolume*> volumes = tieringObjectsOf<ZeltVirtualVolume>(zeltAdapter, "VirtualVolume");
  if (volumes.empty()) return 1;
  ZeltVirtualVolume* volume =
      firstNumbered(volumes, volumeNumber, [](const ZeltVirtualVolume& v) { return v.getDeviceNumber(); });
  if (volume == nullptr) {
    std::fputs("No virtual volume found with the given number\n", stdout);
    return 1;
  }
  zelt::VirtualVolumeSpec spec;
  // No keyword of this command sets these three, so they are carried over from the volume to keep
  // the request from altering them.
  spec.maxMoveChunks = volume->getMaxMoveChunks();
  spec.moveThreshold = volume->getMoveThreshold();
  spec.statsSetting = volume->getStatsSetting();
  copyModifyField(spec.name, modifyNameFlag ? name : std::string(volume->getName()));
  copyModifyField(spec.description, modifyDescriptionFlag ? description : std::string(volume->getDescription()));
  spec.knobSetting = volume->getKnobSetting();
  // As with a pool's level, asking for the mode already set ends the whole command with 2, and
  // other properties given with it are not sent. There is no test for use here, unlike for a pool.
  if (modifyFetchFlushModeFlag) {
    if (fetchFlushMode == volume->getKnobSetting()) {
      std::fprintf(stderr, "The Virtual Volume is already in requested Fetch/Flush mode: %u \n", fetchFlushMode);
      return 2;
    }
    spec.knobSetting = fetchFlushMode;
  }
  return confirmAndSend("volume", volumeNumber,
                        [&] { return zeltAdapter->modifyVirtualVolume(volume->getVirtualVolumeID(), spec); });
}

// Last step for both kinds of object. The request comes in as a function so that it is made only
// after the user agrees. Answers 2 when the change is not confirmed, 1 when the library reports a
// failure and 0 on success.
unsigned int Modify::confirmAndSend(const char* kind, unsigned int number, const std::function<zelt::Ret()>& send) {
  // Both buffers hold the longest text: for "volume" and a number of ten digits the announcement
  // takes 61 characters and the question 27, each plus the closing zero.
  char announcement[96];
  char question[48];
  std::snprintf(announcement, sizeof announcement, "The property will be modified for virtual %s %u.\n", kind, number);
  std::snprintf(question, sizeof question, "Modify the virtual %s?\n", kind);
  if (!confirmChange(announcement, question)) return 2;
  zelt::Ret result = send();
  if (result.getReturn() != 0) {
    reportLibraryFailure(result, application);
    return 1;
  }
  // Printed only after a successful rename; a change of description, level or mode alone ends
  // without this note.
  if (modifyNameFlag) std::fputs(kModifyRebootNote, stdout);
  return 0;
}
