#pragma once
// GETSTATS: prints the statistics of virtual volumes.

#include "yelk_zelt/YelkFunction.h"

class GetStats : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
