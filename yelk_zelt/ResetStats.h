#pragma once
// RESETSTATS: resets the driver's statistics counters of one volume, named by
// its number in the configuration listing, or of every volume, without asking.

#include "yelk_zelt/VolumeStatsCommand.h"

class ResetStats : public VolumeStatsCommand {
 public:
  unsigned int execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  void displayHelp() override;
  ~ResetStats() override = default;
};
