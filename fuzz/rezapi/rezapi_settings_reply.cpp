// Controller replies as the settings, maintenance, tuning and battery exports
// read them: the property and SPM blocks, the error-tunable list, the
// preserved-cache list, the diagnostic, SerDes, equaliser and PBSI replies,
// the alarm block and the battery records. The driver answers every FIB
// ioctl with the next bytes of the input over the request's data area; when
// the input runs out the ioctl fails.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/exports/settings/RezTuning.h"

using namespace STORLIB_NS;

namespace {

void runExport(void* h, uint8_t which) {
  switch (which % 10) {
    case 0: {
      REZ_BATTERY_INFO record;
      RezBattery(h, 1 + (which >> 4 & 1), &record);
      break;
    }
    case 1: {
      REZ_PRESERVED_CACHE_INFO list;
      RezGetPreservedLogicalDriveInfo(h, &list);
      break;
    }
    case 2: {
      PERF_MODE_PARAMS record = {};
      RezGetSPMParameters(h, &record);
      RezSetSPMParameters(h, &record);
      break;
    }
    case 3: {
      _REZ_ERROR_TUNABLE_SET_QELCONF_PARA_LIST list = {};
      unsigned int profile = 0;
      RezGetErrorTunableParamList(h, 1, &list);
      RezGetErrorTunableProfileID(h, &profile);
      break;
    }
    case 4: {
      unsigned int status = 0, testId = 0;
      uint16_t a = 0, b = 0;
      RezRunHardwareDiagnosticTest(h, 1, 1, &status, &testId, &a, &b);
      break;
    }
    case 5: {
      _REZ_SERDES_REQ_RESP_STRUCT record = {};
      RezGetPCISerdesInfo(h, &record);
      break;
    }
    case 6: {
      REZ_DFE_RESP_STRUCT out = {};
      RezGetPhySASDfeInfo(h, 1, &out);
      _PBSI_REQ_RESP_STRUCT pbsi = {};
      RezGetPbsiConfiguration(h, &pbsi);
      break;
    }
    case 7: {
      int record[3] = {};
      RezAlarm(h, 3, record);
      break;
    }
    case 8:
      RezSetVandrellWrite(h, true);
      RezSetPMStayAwakePeriod(h, 1, 2, 1, 3);
      break;
    default:
      RezPauseResumeIo(h, 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  FibReplyDriver driver(data + 1, size - 1);
  setOsDriver(&driver);
  ManualClock clock;  // the resume wait sleeps up to two minutes
  setSystemClock(&clock);
  {
    REZAPI_CONTEXT ctx;
    ctx.accessMode = 6;  // utility: every request, no API mutex
    ctx.nRelatedHandles = 1;
    ctx.generalInfo.setSupportedOptions(1u << 11);
    ctx.generalInfo.setSupportedOptions2((1u << 15) | (1u << 16) | (1u << 29) | (1u << 4) | (1u << 0));
    void* handle = UtilCreateHandle(&ctx);
    ctx.relatedHandles[0].handle = handle;
    runExport(handle, data[0]);
    UtilDeleteHandle(handle);
  }
  setSystemClock(nullptr);
  setOsDriver(nullptr);
  setSystemRoot("");
  return 0;
}
