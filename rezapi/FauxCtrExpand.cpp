/*
 * Only writes a debug line; neither the context nor the container is touched.
 */
#include "rezapi/FauxCtrExpand.h"

#include "rezapi/FauxDebugFile.h"

STOR_NAMESPACE_BEGIN

void faos_ExposeExtendedContainer(REZAPI_CONTEXT*, int) {
  RezUxDbgFilePrintf(FAUX_LATER, 3, "%s%s", "faux_ctrexpand", "faos_ExposeExtendedContainer");
}

STOR_NAMESPACE_END
