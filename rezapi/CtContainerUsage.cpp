/*
 * Answers a container's usage by handing the number, cast to int, to faos_CtrGetUsage under an
 * entry/exit trace.
 */
#include "rezapi/CtContainerUsage.h"

#include "rezapi/FauxHostDisk.h"
#include "rezapi/RezApiEntryExit.h"

STOR_NAMESPACE_BEGIN

REZ_CONTAINER_USAGE CT_GetContainerUsage(REZAPI_CONTEXT* ctx, unsigned int container) {
  RezApiEntryExit trace("CT_GetContainerUsage");
  return faos_CtrGetUsage(ctx, static_cast<int>(container));
}

STOR_NAMESPACE_END
