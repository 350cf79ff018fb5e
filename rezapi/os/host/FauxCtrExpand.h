#pragma once
// OS hooks after a container grew. This system leaves the host's view of the
// new size to the OS: each hook only writes its "put off" debug line.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FaosContainerUsage.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

void faos_ExposeExtendedContainer(REZAPI_CONTEXT* ctx, int container);
// *out = 0; returns -1 (no file system to extend is known).
int faos_GetMaxExtensionForFileSys(REZAPI_CONTEXT* ctx, int container, int* out);
// 0.
int faos_DoesFileSystemNotTakeUpFullContainer(REZAPI_CONTEXT* ctx, int container, REZ_CONTAINER_USAGE usage);

STOR_NAMESPACE_END
