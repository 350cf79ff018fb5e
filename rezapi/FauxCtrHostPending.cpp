// Interim answers of the host OS layer for containers, until the layer that
// talks to the driver and the SCSI host joins this branch: every container
// below the host limit is valid for the host, nothing is exposed or removed.

#include <string.h>

#include <new>

#include "rezapi/FauxCtrHost.h"
#include "rezapi/RezApiContext.h"
#include "rezapi/RezStatus.h"

STOR_NAMESPACE_BEGIN

uint32_t faos_CtrGetUsage(REZAPI_CONTEXT* ctx, int ctr) {
  return static_cast<uint32_t>(ctr) < ctx->generalInfo.containerNumberLimit() ? 12u : 0u;
}
char* faos_ContainerSpecialFile(REZAPI_CONTEXT*, char*, char* dst, int) {
  dst[0] = '\0';
  return dst;
}
int faos_CtrIsSystemDevice(REZAPI_CONTEXT*, int) { return 0; }
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT*, int) { return 0; }
int faos_GetMaxExtensionForFileSys(REZAPI_CONTEXT*, int, int* out) {
  *out = 0;
  return -1;
}
int faos_DoesFileSystemNotTakeUpFullContainer(REZAPI_CONTEXT*, int, uint32_t) { return 0; }
int faos_ExposeCtrToOs(REZAPI_CONTEXT*, int, int) { return 1; }
FAOS_CTR_CHANGE_BASE* faos_PrepareCtrForChange(REZAPI_CONTEXT*, int) { return nullptr; }
void faos_CtrChangeComplete(REZAPI_CONTEXT*, int, int, FAOS_CTR_CHANGE_BASE*) {}
FAOS_CTR_REMOVE_BASE* faos_PrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int ctr, int, int force) {
  if (ctx->bNoHostDriver != 0) return nullptr;
  FAOS_CTR_REMOVE_BASE* record = new FAOS_CTR_REMOVE_BASE{};
  record->words[1] = static_cast<uint32_t>(ctr);
  record->words[5] = static_cast<uint32_t>(force);
  return record;
}
void faos_CtrRemovalComplete(REZAPI_CONTEXT*, int, int, FAOS_CTR_REMOVE_BASE*) {}
void faos_FreeCtrRemoveRecord(FAOS_CTR_REMOVE_BASE* record) { delete record; }

STOR_NAMESPACE_END

