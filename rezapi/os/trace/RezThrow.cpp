/*
 * Writes one debug line for the failure, then throws the number as REZ_STATUS, the type callers
 * catch.
 */
#include "rezapi/os/trace/RezThrow.h"

#include "rezapi/os/trace/FauxDebugFile.h"

STOR_NAMESPACE_BEGIN

void faos_Throw(unsigned int status, const char* where) {
  RezUxDbgFilePrintf(FAUX_THROW, 1, "-- %s: throwing REZ_STATUS %u\n", where != nullptr ? where : "?", status);
  throw static_cast<REZ_STATUS>(status);
}

STOR_NAMESPACE_END
