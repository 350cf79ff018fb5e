#pragma once
// GETCONFIG: prints the tiering configuration, whole or by group.

#include "yelk_zelt/YelkFunction.h"

class GetConfig : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
