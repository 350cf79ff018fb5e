// The automatic-failover option, read and set with one container command
// each (169 and 168).

#include "rezapi/exports/settings/RezAutomaticFailover.h"

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/exports/frame/RezApiFrame.h"

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezGetAutomaticFailover(void* handle, unsigned int* on) {
  return RezRunExport("RezGetAutomaticFailover", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (on == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The command fills a local word, which is copied out afterwards, so the
                        // caller's variable stays unchanged if the command throws.
                        uint32_t word = 0;
                        CT_GetAutoFailover(ctx, &word);
                        *on = word;
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezSetAutomaticFailover(void* handle, unsigned int on) {
  return RezRunExport("RezSetAutomaticFailover", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // The option word goes out exactly as given, with no range check and no
                        // conversion of other non-zero values to 4. A caller that passes 1 for
                        // "on" sends 1, so it must pass the bit value itself.
                        CT_UseAutoFailover(ctx, on);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
