#pragma once
// CLEARMETADATA: clears the tiering metadata of logical devices (hidden).

#include "yelk_zelt/YelkFunction.h"

class ClearMetaData : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
  unsigned isHidden() override;
};
