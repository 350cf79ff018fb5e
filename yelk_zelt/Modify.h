#pragma once
// MODIFY: changes properties of a virtual pool or virtual volume.

#include "yelk_zelt/YelkFunction.h"

class Modify : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
