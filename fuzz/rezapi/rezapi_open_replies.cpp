// The open export against a controller whose replies the input corrupts: the
// revision check, the identity and supplement, the container parameters and
// limits, the bus information, the serial number, the container count, the
// RAID 6 options, the connector map and FIB 916, then the general
// information read back and the close. Each input meets controllers made
// anew (kes0 the full kind, kes1 the older one).
//
// Input byte 0: bit 0 picks the controller, bits 1-2 the access mode (the
// four that start no event thread); the rest corrupts the replies
// (fuzz/rezapi/HostileSimulator.h).

#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "fuzz/FuzzScratchRoot.h"
#include "fuzz/rezapi/HostileSimulator.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const REZ_ACCESS kModes[] = {REZ_ACC_LL_READ_ONLY, REZ_ACC_LL_READ_WRITE, REZ_ACC_LL_SNAPSHOT,
                                      REZ_ACC_UTILITY};
  const char* name = (data[0] & 1) != 0 ? "kes1" : "kes0";
  const REZ_ACCESS mode = kModes[(data[0] >> 1) & 3];

  setSystemRoot(fuzzroot::scratchRoot("rezopenfuzz"));
  ManualClock clock;
  setSystemClock(&clock);
  {
    HostileSimulator simulator(rezsim::SimScenario::bothProfiles(), data + 1, size - 1);
    simulator.install();
    simulator.arm();
    void* handle = nullptr;
    unsigned int extra = 0;
    if (RezOpenAdapterA(name, nullptr, 20535, mode, &handle, &extra) == 1) {
      REZ_GENERAL_INFO2 info;
      RezGetGeneralInformation2(handle, &info, 0);
      RezCloseAdapter(handle);
    }
    simulator.uninstall();
  }
  setSystemClock(nullptr);
  setSystemRoot("");
  return 0;
}
