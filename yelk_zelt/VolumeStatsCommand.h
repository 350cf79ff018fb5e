#pragma once
// What GETSTATS and RESETSTATS share: the line "<word> VIRTUALVOLUME <volume#>
// | ALL", the help text around their own three lines, and the walk over the
// chosen volumes that stops at the first refused request.

#include <functional>

#include "yelk_zelt/YelkFunction.h"

namespace zelt {
class ZeltAdapter;
class ZeltVirtualVolume;
}  // namespace zelt

class VolumeStatsCommand : public YelkFunction {
 public:
  unsigned int loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlib) override;
  unsigned int isHidden() override { return 0; }
  ~VolumeStatsCommand() override = default;

  char* application = nullptr;
  unsigned int volumeNumber = 0;
  bool allDevices = false;

 protected:
  // Each chosen volume in list order (every one with ALL, else the first of
  // the number) goes to `handle`, until one answers false. 1 when one did,
  // or when none was chosen ("No virtual volume found ..." on standard
  // error); else 0.
  unsigned int forEachChosenVolume(zelt::ZeltAdapter* adapter,
                                   const std::function<bool(zelt::ZeltVirtualVolume&)>& handle);
  // The help text with the command's two usage lines and its purpose line.
  static void printHelp(const char* word, const char* purpose);
};
