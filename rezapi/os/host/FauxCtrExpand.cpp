/*
 * Answers the container growth hooks with a debug line and a fixed result, without examining the
 * container.
 */
#include "rezapi/os/host/FauxCtrExpand.h"

#include "rezapi/os/trace/FauxDebugFile.h"

STOR_NAMESPACE_BEGIN

void faos_ExposeExtendedContainer(REZAPI_CONTEXT*, int) {
  RezUxDbgFilePrintf(FAUX_LATER, 3, "%s%s", "faux_ctrexpand", "faos_ExposeExtendedContainer");
}

int faos_GetMaxExtensionForFileSys(REZAPI_CONTEXT*, int, int* out) {
  RezUxDbgFilePrintf(FAUX_LATER, 3, "%s%s", "faux_ctrexpand", "faos_GetMaxExtensionForFileSys");
  // Cleared before the -1 goes back, so a caller that reads it anyway finds 0; null is accepted.
  if (out != nullptr) *out = 0;
  return -1;
}

int faos_DoesFileSystemNotTakeUpFullContainer(REZAPI_CONTEXT*, int, REZ_CONTAINER_USAGE) {
  RezUxDbgFilePrintf(FAUX_LATER, 3, "%s%s", "faux_ctrexpand", "faos_DoesFileSystemNotTakeUpFullContainer");
  return 0;
}

STOR_NAMESPACE_END
