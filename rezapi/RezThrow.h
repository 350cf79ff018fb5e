#pragma once
// Raises a controller API failure: announces it in the debug file under THROW
// and throws the status, which the export frame turns into the result.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/RezStatus.h"

STOR_NAMESPACE_BEGIN

[[noreturn]] void faos_Throw(unsigned int status, const char* where);

STOR_NAMESPACE_END
