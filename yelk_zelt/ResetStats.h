#pragma once
// RESETSTATS: resets the statistics of virtual volumes.

#include "yelk_zelt/YelkFunction.h"

class ResetStats : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
