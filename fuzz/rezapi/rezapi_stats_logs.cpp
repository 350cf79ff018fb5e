// The statistics block as its readers walk it, and the controller replies
// that the statistics, SMART history, event-log, dead-drive, drive-error and
// internal-log exports read. Input byte 0 chooses: 0 walks the rest of the
// input as a delivered statistics block; any other value runs one export
// whose driver answers every FIB ioctl with the next bytes of the input over
// the request's data area (a 16-bit length, then the bytes); when the input
// runs out the ioctl fails.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/FuzzUtilityContext.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/exports/logs_stats/RezControllerStats.h"
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"
#include "rezapi/exports/logs_stats/RezSmartHistory.h"

using namespace STORLIB_NS;

namespace {

// Reads every byte the view hands out, so that a sanitizer sees an overread.
unsigned walkStatsBlock(const uint8_t* data, size_t size) {
  RezControllerStatsView view(data, size);
  unsigned sum = view.u32(STATS_VERSION) + static_cast<unsigned>(view.u64(STATS3_CONFIG_AGE));
  RezStatsSection section;
  if (view.logicalDriveSection(section)) {
    for (uint32_t i = 0; i < section.count && i < 4096; ++i) {
      const unsigned char* e = view.logicalDriveEntry(section, i);
      if (e == nullptr) break;
      sum += e[view.logicalDriveEntryExtent(section) - 1] + recordU32(e, LD_STATS_HANDLE);
    }
  }
  if (view.physicalDriveSection(section)) {
    for (uint32_t i = 0; i < section.count && i < 4096; ++i) {
      const unsigned char* e = view.physicalDriveEntry(section, i);
      if (e == nullptr) break;
      sum += e[view.physicalDriveEntryExtent(section) - 1] + recordU32(e, PD_STATS_HANDLE);
    }
  }
  return sum;
}

void runExport(void* h, uint8_t which) {
  std::vector<unsigned char> out(20000, 0);
  unsigned int size = static_cast<unsigned int>(out.size());
  switch (which % 9) {
    case 0: {
      RezGetControllerStats(h, 0, out.data(), &size);
      walkStatsBlock(out.data(), out.size());
      break;
    }
    case 1:
      RezGetNvramEventLog(h, out.data(), static_cast<unsigned int>(out.size()));
      break;
    case 2: {
      unsigned char header[32];
      RezGetDeadDriveLog2(h, header, out.data(), &size);
      break;
    }
    case 3: {
      unsigned int count = 400;
      RezGetDeadDriveLog(h, &count, out.data());
      count = 1600;
      RezGetDriveErrorTable(h, &count, out.data());
      break;
    }
    case 4:
      RezGetDriveErrorTableSize(h, &size);
      RezGetDriveErrorTable2(h, static_cast<int>(out.size()), out.data());
      break;
    case 5: {
      unsigned char info[23];
      RezGetControllerInternalLogInfo(h, 1, info, sizeof info);
      RezGetControllerInternalLogData(h, 1, out.data(), static_cast<unsigned int>(out.size()));
      break;
    }
    case 6:
      RezGetSmartHistoryDictionary(h, 0, 3, 5000, out.data());
      break;
    case 7: {
      unsigned int length = 0;
      RezGetSmartHistoryBufferData(h, 9000, &length, out.data());
      break;
    }
    default: {
      unsigned int count = 0;
      RezGetSmartHistoryModuleCount(h, 1, &count);
      RezGetSmartHistoryDescriptor(h, 0, 3000, out.data());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] == 0) {
    // An exact copy, so that reading past the delivered bytes is caught.
    std::vector<uint8_t> block(data + 1, data + size);
    walkStatsBlock(block.data(), block.size());
    return 0;
  }
  const uint8_t which = data[0];
  runOnFuzzedController(
      data + 1, size - 1,
      [which](REZAPI_CONTEXT& ctx) {
        ctx.nRelatedHandles = 1;
        ctx.generalInfo.setFibSizes(which & 0x80);
        ctx.generalInfo.setSupportedOptions(1u << 26);
        ctx.generalInfo.setSupportedOptions2(1u << 4);
      },
      [which](REZAPI_CONTEXT* ctx, void* handle) {
        ctx->relatedHandles[0].handle = handle;
        runExport(handle, which);
      },
      false);
  return 0;
}
