/*
 * Holds what commands on virtual volume statistics have in common: reading the volume choice,
 * walking the chosen volumes and printing the usage text. Loading the arguments stores either the
 * ALL flag or one number, and the walk later reads that choice and hands each matching volume to
 * the caller's handler.
 */
#include "yelk_zelt/VolumeStatsCommand.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/ArgumentRefusal.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/TieringObjects.h"

unsigned int VolumeStatsCommand::loadArguments(char** argv, int argc, zelt::StorLibPlugin*) {
  // Must come first, because argv[2] and argv[3] are read below.
  if (argc < 4) {
    return refuseArgument("%s: the volume number is missing: expected VIRTUALVOLUME, then a volume number or ALL.",
                          argv[1]);
  }
  application = argv[1];
  if (strcasecmp(argv[2], "VIRTUALVOLUME") != 0) {
    return refuseArgument("%s: \"%s\" is not VIRTUALVOLUME: statistics are kept for virtual volumes only.", argv[1],
                          argv[2]);
  }
  // ALL is tested before the word is parsed as a number, in any letter case.
  if (strcasecmp(argv[3], "All") == 0) {
    allDevices = true;
  } else {
    volumeNumber = ascii2uint(argv[3]);
    if (volumeNumber == static_cast<unsigned int>(YELK_INVALID_NUMBER)) {
      return refuseArgument("%s: \"%s\" is not a volume number: expected a number or ALL.", argv[1], argv[3]);
    }
  }
  // The volume choice is already stored here, so a line refused for an extra word still leaves it
  // set.
  if (argc > 4) {
    return refuseArgument("%s: \"%s\" is one word too many: expected one volume number or ALL.", argv[1], argv[4]);
  }
  return 0;
}

unsigned int VolumeStatsCommand::forEachChosenVolume(zelt::ZeltAdapter* adapter,
                                                     const std::function<bool(zelt::ZeltVirtualVolume&)>& handle) {
  bool chosen = false;
  for (zelt::ZeltVirtualVolume* volume : tieringObjectsOf<zelt::ZeltVirtualVolume>(adapter, "VirtualVolume")) {
    if (!allDevices && volume->getDeviceNumber() != volumeNumber) continue;
    chosen = true;
    // A handler that returns false ends the walk with 1, and under ALL the volumes after it are
    // not visited.
    if (!handle(*volume)) return 1;
    // A single number is served by its first match in tree order.
    if (!allDevices) break;
  }
  // Also reached under ALL when there are no volumes, and for a null adapter, which yields an
  // empty list.
  if (!chosen) {
    std::fputs("No virtual volume found with the given number\n", stderr);
    return 1;
  }
  return 0;
}

void VolumeStatsCommand::printHelp(const char* word, const char* purpose) {
  std::printf(" Usage: %s VIRTUALVOLUME <volume#> [noprompt]\n", word);
  std::printf(" Usage: %s VIRTUALVOLUME ALL [noprompt]\n", word);
  std::printf(" ======================================================\n\n");
  std::printf("%s\n\n", purpose);
  std::printf("  volume#   : ID of the virtual volume \n");
  std::printf("  ALL       : All Virtual Volumes\n");
  std::printf("  noprompt  : Don't prompt for confirmation.\n");
}
