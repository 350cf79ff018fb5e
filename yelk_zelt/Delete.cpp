#include "yelk_zelt/Delete.h"

#include <strings.h>

#include <cstdio>

#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/InputParsing.h"
#include "yelk_zelt/TieringObjects.h"
#include "yelk_zelt/YelkGlobals.h"

using zelt::ZeltAdapter;
using zelt::ZeltVirtualPool;
using zelt::ZeltVirtualVolume;

namespace {

constexpr const char* kNoPoolToDelete = "No virtual pool found with the given number\n";
constexpr const char* kNoVolumeToDelete = "No virtual volume found with the given number\n";

const char* const kDeleteHelpLines[] = {
    " Usage: DELETE VIRTUALPOOL pool# [noprompt]",
    " Usage: DELETE VIRTUALPOOL ALL [noprompt]",
    " Usage: DELETE VIRTUALVOLUME volume#  [noprompt]",
    " Usage: DELETE VIRTUALVOLUME ALL [noprompt]",
    " ======================================================",
    "",
    " Delete one or more Virtual Pools or Virtual Volumes.",
    "",
    "    pool#     : Virtual Pool Number to be deleted",
    "    ALL       : Deletes all Virtual Pools or Virtual Volumes",
    "    volume#   : Virtual Volume Number to be deleted",
    "    noprompt  : Don't prompt for confirmation.",
};

// Asks for each chosen object in ascending number and deletes it; stops at the
// first refusal. 0 when at least one request went out, 2 when every object
// was declined, 1 on a refusal.
template <typename DeleteOne>
unsigned int deleteEachConfirmed(const std::map<unsigned int, unsigned int>& numberToId, const char* announcementFormat,
                        const char* question, const char* application, DeleteOne deleteOne) {
  bool sent = false;
  for (const auto& entry : numberToId) {
    char announcement[96];
    std::snprintf(announcement, sizeof announcement, announcementFormat, entry.first);
    if (!confirmChange(announcement, question)) continue;
    zelt::Ret result = deleteOne(entry.second);
    sent = true;
    if (result.getReturn() != 0) {
      reportLibraryFailure(result, application);
      return 1;
    }
  }
  return sent ? 0 : 2;
}

}  // namespace

unsigned int Delete::hasName(const char* word) { return sameWord(word, "DELETE"); }

unsigned int Delete::isHidden() { return 0; }

void Delete::menuEntry() {
  std::fputs(" DELETE                  | deletes one or more Virtual Pools or Virtual Volumes\n", stdout);
}

void Delete::displayHelp() {
  for (const char* line : kDeleteHelpLines) std::printf("%s\n", line);
}

unsigned int Delete::loadArguments(char** argv, int argc, zelt::StorLibPlugin*) {
  allDevices = isVirtualPool = isVirtualVolume = false;
  poolNumber = volumeNumber = 0;
  if (argc < 4) return 3;
  application = argv[1];
  if (strcasecmp(argv[2], "VIRTUALPOOL") == 0) {
    isVirtualPool = true;
  } else if (strcasecmp(argv[2], "VIRTUALVOLUME") == 0) {
    isVirtualVolume = true;
  } else {
    return 3;
  }
  if (strcasecmp(argv[3], "All") == 0) {
    allDevices = true;
  } else {
    unsigned int number = ascii2uint(argv[3]);
    if (number == static_cast<unsigned int>(YELK_INVALID_NUMBER)) return 3;
    (isVirtualPool ? poolNumber : volumeNumber) = number;
  }
  return argc == 4 ? 0 : 3;
}

unsigned int Delete::execute(zelt::StorLibPlugin* storlib) {
  if (YELK_DEBUG) std::fprintf(stderr, "%s: EXECUTING\n", "DELETE");
  if (isVirtualPool) return executeVirtualPool(storlib);
  if (isVirtualVolume) return executeVirtualVolume(storlib);
  return 0;
}

unsigned int Delete::executeVirtualPool(zelt::StorLibPlugin* storlib) {
  ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::vector<ZeltVirtualPool*> pools = tieringObjectsOf<ZeltVirtualPool>(adapter, "VirtualPool");
  if (pools.empty()) {
    std::fputs(kNoPoolToDelete, stderr);
    return 1;
  }
  poolNumberIDMap.clear();
  for (ZeltVirtualPool* pool : pools) {
    if (!allDevices && pool->getPoolNumber() != poolNumber) continue;
    if (pool->getNumberofValidVDs() != 0) {
      std::printf(
          "The Virtual Pool: %s can not be deleted as it is part of a virtual volume. Please delete the relevant "
          "virtual volume and try again. \n",
          pool->getName());
      return 2;
    }
    poolNumberIDMap[pool->getPoolNumber()] = pool->getVirtualPoolID();
    if (!allDevices) break;
  }
  if (poolNumberIDMap.empty()) {
    std::fputs(kNoPoolToDelete, stderr);
    return 1;
  }
  return deleteEachConfirmed(poolNumberIDMap, "All data in virtual pool %u will be lost.\n", "Delete the virtual pool?\n",
                    application, [adapter](unsigned int id) { return adapter->deleteVirtualPool(id); });
}

unsigned int Delete::executeVirtualVolume(zelt::StorLibPlugin* storlib) {
  ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::vector<ZeltVirtualVolume*> volumes = tieringObjectsOf<ZeltVirtualVolume>(adapter, "VirtualVolume");
  if (volumes.empty()) {
    std::fputs(kNoVolumeToDelete, stderr);
    return 1;
  }
  volumeNumberIDMap.clear();
  for (ZeltVirtualVolume* volume : volumes) {
    if (!allDevices && volume->getDeviceNumber() != volumeNumber) continue;
    volumeNumberIDMap[volume->getDeviceNumber()] = volume->getVirtualVolumeID();
    if (!allDevices) break;
  }
  if (volumeNumberIDMap.empty()) {
    std::fputs(kNoVolumeToDelete, stderr);
    return 1;
  }
  return deleteEachConfirmed(volumeNumberIDMap, "All data in virtual volume %u will be lost.\n",
                    "Delete the virtual volume?\n", application,
                    [adapter](unsigned int id) { return adapter->deleteVirtualVolume(adapter, id); });
}
