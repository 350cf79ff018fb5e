#pragma once
// What the container information and the container change hooks ask of the
// host OS layer: the host's usage of a container, its special file, the
// system-device and file-system questions, and the change and removal
// steps around a container command.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Records a prepare step hands back and its completion takes.
struct FAOS_CTR_CHANGE_BASE {
  uint32_t words[6];
};
struct FAOS_CTR_REMOVE_BASE {
  uint32_t words[6];
};

uint32_t faos_CtrGetUsage(REZAPI_CONTEXT* ctx, int ctr);
char* faos_ContainerSpecialFile(REZAPI_CONTEXT* ctx, char* buffer, char* dst, int ctr);
int faos_CtrIsSystemDevice(REZAPI_CONTEXT* ctx, int ctr);
int faos_CtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, int ctr);
int faos_GetMaxExtensionForFileSys(REZAPI_CONTEXT* ctx, int ctr, int* out);
int faos_DoesFileSystemNotTakeUpFullContainer(REZAPI_CONTEXT* ctx, int ctr, uint32_t usage);

int faos_ExposeCtrToOs(REZAPI_CONTEXT* ctx, int ctr, int data);
FAOS_CTR_CHANGE_BASE* faos_PrepareCtrForChange(REZAPI_CONTEXT* ctx, int ctr);
void faos_CtrChangeComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_CHANGE_BASE* record);
FAOS_CTR_REMOVE_BASE* faos_PrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int ctr, int permanent, int force);
void faos_CtrRemovalComplete(REZAPI_CONTEXT* ctx, int ctr, int failed, FAOS_CTR_REMOVE_BASE* record);
void faos_FreeCtrRemoveRecord(FAOS_CTR_REMOVE_BASE* record);

STOR_NAMESPACE_END
