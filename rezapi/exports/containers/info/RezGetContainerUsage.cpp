// How the host uses a container, asked through a handle.

#include "rezapi/exports/containers/info/RezGetContainerUsage.h"

#include "rezapi/commands/containers/CtContainerUsage.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezGetContainerUsage(void* handle, const tag_REZ_CONTAINER* container, uint32_t* usage) {
  // Checked outside the frame because the failure path below writes through usage; container is
  // checked inside, so a null container still sets usage to REZ_CU_NOT_AVAILABLE.
  if (usage == nullptr) return REZ_STS_BAD_PARAMETER;
  const unsigned int status = RezRunExport("RezGetContainerUsage", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                                           [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                                             if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                                             *usage = CT_GetContainerUsage(ctx, container->container);
                                             return REZ_STS_SUCCESS;
                                           });
  // Catches a refusal by the frame as well as a failure inside the lambda, so a caller that
  // ignores the status still reads a defined value.
  if (status != REZ_STS_SUCCESS) *usage = REZ_CU_NOT_AVAILABLE;
  return status;
}

}
