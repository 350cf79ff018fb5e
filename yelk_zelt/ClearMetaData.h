#pragma once
// CLEARMETADATA (hidden): clears the tiering metadata that the driver keeps
// on one logical device, named by its device number, or on every device.
// Bootable and offline devices are never cleared; a pool member is cleared
// only after a second question.

#include "yelk_zelt/YelkFunction.h"

class ClearMetaData : public YelkFunction {
 public:
  unsigned int loadArguments(char** argv, int argc, zelt::StorLibPlugin* storlib) override;
  unsigned int execute(zelt::StorLibPlugin* storlib) override;
  unsigned hasName(const char* word) override;
  void menuEntry() override {}
  void displayHelp() override {}
  unsigned int isHidden() override { return 1; }
  ~ClearMetaData() override = default;

  bool allDevices = false;
  int logicalDeviceNumber = 0;
  char* application = nullptr;
};
