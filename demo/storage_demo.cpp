// Shows what runs so far: a result record carrying a controller status,
// turned into its text, and a device address printed.
#include <cstdio>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Ret.h"

using namespace qel;

int main() {
  Ret result;
  result.setApiError(42);
  char text[Ret::kErrorMessageSize];
  std::printf("Result code %d, controller status %d:\n  %s\n\n", result.getReturn(), result.getAPIReturn(),
              result.getErrorMessage(text));
  result.debug(stdout);

  std::printf("\nThe address of device 2 on channel 1 of controller 0:\n");
  Addr2 device(STORLIB_QEL, 0, STORID_UNSET, STORID_UNSET, 1, 2, BLOCK_UNSET, STORID_UNSET, STORID_UNSET);
  device.debug(stdout);
  return 0;
}
