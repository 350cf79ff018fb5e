#pragma once
// GETCONFIG: prints the tiering configuration, whole or by group.

#include "yelk_zelt/YelkFunction.h"

// Which sections GETCONFIG prints.
enum GetConfigMode : unsigned {
  GETCONFIG_ALL = 1,
  GETCONFIG_DRIVER = 2,
  GETCONFIG_LOGICAL = 3,  // never chosen by the arguments; prints nothing
  GETCONFIG_LOGICAL_ALL = 4,
  GETCONFIG_POOL_ALL = 5,
  GETCONFIG_VOLUME_ALL = 6,
};

class GetConfig : public YelkFunction {
 public:
  unsigned hasName(const char* word) override;
  unsigned isHidden() override;
  void menuEntry() override;
  void displayHelp() override;
  unsigned loadArguments(char** argv, int argc, zelt::StorLibPlugin* lib) override;
  unsigned loadAdapterNumberArgs(char** argv, int argc) override;
  unsigned execute(zelt::StorLibPlugin* lib) override;

  GetConfigMode getMode() const { return mode; }

 private:
  GetConfigMode mode = GETCONFIG_ALL;
};
