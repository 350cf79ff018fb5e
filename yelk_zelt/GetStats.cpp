#include "yelk_zelt/GetStats.h"

#include <strings.h>

#include <cstdio>
#include <memory>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "yelk_zelt/CommandOutcome.h"
#include "yelk_zelt/StatsPrinter.h"
#include "yelk_zelt/TieringObjects.h"

unsigned int GetStats::hasName(const char* word) { return sameWord(word, "GETSTATS"); }

void GetStats::menuEntry() {
  std::fputs(" GETSTATS                | gets the virtual volume statistics\n", stdout);
}

void GetStats::displayHelp() { printHelp("GETSTATS", " Obtains statistics of the vitual volume requested."); }

unsigned int GetStats::execute(zelt::StorLibPlugin* storlib) {
  zelt::ZeltAdapter* adapter = tieringAdapter(storlib);
  if (adapter == nullptr) return 9;
  std::fputs("\n--------------------------------------------------------\n", stdout);
  std::fputs("Virtual Volume Statistics \n", stdout);
  std::fputs("--------------------------------------------------------\n", stdout);
  return forEachChosenVolume(adapter, [&](zelt::ZeltVirtualVolume& volume) {
    auto record = std::make_unique<zelt::d_ioctl_user_stat>();
    zelt::Ret result = adapter->getVirtualVolumeStats(record.get(), volume.getVirtualVolumeID());
    if (result.getReturn() != 0) {
      reportLibraryFailure(result, application);
      return false;
    }
    printVirtualVolumeStats(record.get(), volume.getDeviceNumber());
    return true;
  });
}
