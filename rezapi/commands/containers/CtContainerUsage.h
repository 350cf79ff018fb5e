#pragma once
// How the host uses a container, as the container commands ask for it.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/os/host/FaosContainerUsage.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// The OS layer's answer (faos_CtrGetUsage); throws 479 when the driver
// refuses the question.
REZ_CONTAINER_USAGE CT_GetContainerUsage(REZAPI_CONTEXT* ctx, unsigned int container);

STOR_NAMESPACE_END
