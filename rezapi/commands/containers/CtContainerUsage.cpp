/*
 * Passes the container number, cast to a signed int, to the OS layer within a trace scope.
 */
#include "rezapi/commands/containers/CtContainerUsage.h"

#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/os/trace/RezApiEntryExit.h"

STOR_NAMESPACE_BEGIN

REZ_CONTAINER_USAGE CT_GetContainerUsage(REZAPI_CONTEXT* ctx, unsigned int container) {
  RezApiEntryExit trace("CT_GetContainerUsage");
  return faos_CtrGetUsage(ctx, static_cast<int>(container));
}

STOR_NAMESPACE_END
