#pragma once
// Raises a controller API failure: announces it in the debug file under THROW
// and throws the status, which the export frame turns into the result.

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

[[noreturn]] void faos_Throw(unsigned int status, const char* where);

// Throws the status unless it is success.
inline void throwUnlessSuccess(unsigned int status, const char* where) {
  if (status != REZ_STS_SUCCESS) faos_Throw(status, where);
}

STOR_NAMESPACE_END
