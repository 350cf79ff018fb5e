// The diagnostic exports: the massive text dump (partition table, containers,
// battery, history buffer), the container reconfiguration, the battery dump
// and the monitor archive, for a handle or for a related controller by index.

#include "rezapi/exports/diagnostic/RezDiagnostic.h"

#include <algorithm>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"

using namespace STORLIB_NS;

// Runs the diagnostic requests inside RezRunExport frames that ask for query access. RezDiagnostic
// picks the action by type and hands the callback and its context on to the dump routines, which
// produce the text. RezDiagnosticEx only turns an index into a related handle and then calls
// RezDiagnostic, so both exports share one set of types and checks.
STOR_NAMESPACE_BEGIN

void MSC_DumpMassiveTextData(REZAPI_CONTEXT* ctx, unsigned int flags, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  RezApiEntryExit trace("MSC_DumpMassiveTextData");
  if ((flags & DUMP_PARTITIONS) != 0) MSC_DumpPartitionTable(ctx, cb, cx);
  if ((flags & DUMP_CONTAINERS) != 0) {
    // A controller may announce any count; numbers past the last slot show nothing.
    const uint32_t count = std::min(CT_GetContainerCount(ctx, nullptr, nullptr, nullptr, nullptr, 0),
                                    kDumpedContainerSlots);
    for (uint32_t n = 0; n < count; ++n) {
      // Only number 0 prints the headings, which also forgets the containers shown by an earlier
      // dump on this thread. The line break follows only a container that was shown, so unused
      // numbers leave no blank lines.
      if (MSC_ShowContainer(ctx, cb, cx, static_cast<int>(n), n == 0 ? 1 : 0, 1) != 0) MSC_DTprintf(cb, cx, "\n");
    }
    MSC_DTprintf(cb, cx, "\n\n");
  }
  if ((flags & DUMP_BATTERY) != 0) MSC_ShowBattery(ctx, cb, cx);
  // Called whatever the flags are; they are passed on whole because the last-run and history bits
  // are not tested here.
  MSC_DumpHistoryBuffer(ctx, flags, cb, cx);
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezDiagnostic(void* handle, unsigned int type, unsigned int* parameter,
                                      REZ_DIAGNOSTIC_CALLBACK callback, void* context) {
  return RezRunExport("RezDiagnostic", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // A null parameter counts as no flags, so type 0 then skips the partition,
                        // container and battery sections.
                        const unsigned int flags = parameter != nullptr ? *parameter : 0;
                        switch (type) {
                          case 0:
                            MSC_DumpMassiveTextData(ctx, flags, callback, context);
                            return REZ_STS_SUCCESS;
                          case 2:
                            // The frame was opened for query access, so this case checks for
                            // change access itself before it touches the configuration.
                            if (!rezAccessAllowed(RezAccessClass::Change, ctx->accessMode)) {
                              return REZ_STS_CHANGE_ACCESS_REQUIRED;
                            }
                            CT_ReConfig(ctx, 2);
                            return REZ_STS_SUCCESS;
                          case 3:
                            CT_ReConfig(ctx, 1);
                            return REZ_STS_SUCCESS;
                          case 5:
                            MSC_ShowBattery(ctx, callback, context);
                            return REZ_STS_SUCCESS;
                          case 6:
                            MSC_DumpMonitorArchive(ctx, flags, callback, context);
                            return REZ_STS_SUCCESS;
                          // Types 1 and 4 end here as well as those above 6.
                          default:
                            return REZ_STS_INVALID_OPERATION;
                        }
                      });
}

REZ_EXPORT unsigned int RezDiagnosticEx(void* handle, unsigned int index, unsigned int type, unsigned int* parameter,
                                        REZ_DIAGNOSTIC_CALLBACK callback, void* context) {
  return RezRunExport("RezDiagnosticEx", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) -> unsigned int {
                        void* other = nullptr;
                        const unsigned int status = RezGetHandleFromIndex(handle, index, &other);
                        if (status != REZ_STS_SUCCESS) return status;
                        // The nested call opens its own frame on the related handle, so the access
                        // check of type 2 uses that controller's context, not the one of the
                        // handle passed in.
                        return RezDiagnostic(other, type, parameter, callback, context);
                      });
}

}  // extern "C"
