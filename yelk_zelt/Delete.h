#pragma once
// DELETE: removes virtual pools and virtual volumes.

#include "yelk_zelt/YelkFunction.h"

class Delete : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  void menuEntry() override;
};
