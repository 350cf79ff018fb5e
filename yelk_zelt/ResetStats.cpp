#include "yelk_zelt/ResetStats.h"

#include <strings.h>

#include <cstdio>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/TieringObjects.h"

unsigned int ResetStats::hasName(const char* word) { return sameWord(word, "RESETSTATS"); }

void ResetStats::menuEntry() {
  std::fputs(" RESETSTATS              | resets the virtual volume statistics\n", stdout);
}

void ResetStats::displayHelp() {
  printHelp("RESETSTATS", " Resets statistic counters of the vitual volume requested.");
}

unsigned int ResetStats::execute(zelt::StorLibPlugin* storlib) {
  zelt::ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  return forEachChosenVolume(adapter, [&](zelt::ZeltVirtualVolume& volume) {
    zelt::Ret result = adapter->resetVirtualVolumeStats(volume.getVirtualVolumeID());
    if (result.getReturn() != 0) {
      reportLibraryFailure(result, application);
      return false;
    }
    return true;
  });
}
