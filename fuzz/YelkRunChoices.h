#pragma once
// brannet's run choices (prompting, the log files) are process globals that a
// command line sets; the brannet fuzz targets put them back before each input.

#include "yelk_zelt/YelkGlobals.h"

inline void resetYelkRunChoices() {
  prompt = 1;
  disableYelkLog = false;
  useUserEventLog = useUserErrorLog = false;
  userEventLog = userErrorLog = nullptr;
}
