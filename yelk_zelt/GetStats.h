#pragma once
// GETSTATS: reads and prints the driver's statistics of one volume, named by
// its number in the configuration listing, or of every volume.

#include "yelk_zelt/VolumeStatsCommand.h"

class GetStats : public VolumeStatsCommand {
 public:
  unsigned int execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  void displayHelp() override;
  ~GetStats() override = default;
};
