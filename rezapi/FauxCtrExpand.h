#pragma once
// OS hooks after a container grew. This system leaves the host's view of the
// new size to the OS: the hook only writes its "put off" debug line.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

void faos_ExposeExtendedContainer(REZAPI_CONTEXT* ctx, int container);

STOR_NAMESPACE_END
