#pragma once
// CREATE VIRTUALPOOL and CREATE VIRTUALVOLUME (tiered, cached and cached-LD).

#include "yelk_zelt/YelkFunction.h"

class Create : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
