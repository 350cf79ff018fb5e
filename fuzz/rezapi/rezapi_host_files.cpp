// The host's own files as the controller API's OS layer reads them when it
// enumerates and opens controllers and finds a container's host disk: the
// driver's line in /proc/devices, the controller nodes under /dev, the PCI
// driver and SCSI host listings and texts under /sys and /proc/scsi, the
// host flags, the generic-node numbers, the block folders of a container's
// disk and the mount table. The files come from the input (HostFilesDriver);
// a context is made for each input and released with its caches.
//
// Input byte 0 picks the reader; the rest is the host's files.

#include <stddef.h>
#include <stdint.h>

#include "fuzz/HostFilesDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"

using namespace STORLIB_NS;

namespace {

void readHostFiles(REZAPI_CONTEXT* ctx, uint8_t which) {
  switch (which % 4) {
    case 0: {
      for (unsigned index = 0; index < 2; ++index) {
        _tagREZ_ADAPTER_ENUM_INFO info{};
        faos_GetAdapterInfo(index, &info);
      }
      break;
    }
    case 1: {
      short bus = 0;
      short slot = 0;
      faos_GetPCIBusAndSlotInfo(ctx, &bus, &slot);
      faos_OsAndDriverSupport64BitLBA(ctx);
      break;
    }
    case 2: {
      char dst[128] = {};
      faos_ContainerSpecialFile(ctx, nullptr, dst, which >> 2 & 7);
      faos_CtrGetUsage(ctx, which >> 2 & 7);
      break;
    }
    default: {
      int instance = 0, bus = 0, target = 0, lun = 0;
      char disk[64] = {};
      faux_CtrGetInstanceBusTargetLunAndDiskDeviceName(ctx, which >> 2 & 7, &instance, &bus, &target, &lun, disk);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  setSystemRoot("");
  HostFilesDriver driver(data + 1, size - 1);
  setOsDriver(&driver);
  ManualClock clock;
  setSystemClock(&clock);
  {
    REZAPI_CONTEXT ctx;
    ctx.accessMode = 6;  // utility: every request, no API mutex
    void* handle = UtilCreateHandle(&ctx);
    try {
      readHostFiles(&ctx, data[0]);
    } catch (...) {
      // A status the OS layer throws for a host it cannot use.
    }
    UtilDeleteHandle(handle);
    releaseContainerCaches(&ctx);
  }
  setSystemClock(nullptr);
  setOsDriver(nullptr);
  return 0;
}
