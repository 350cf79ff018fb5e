#pragma once
// The container commands that create containers: the logical-drive creation
// request (CT 237), the CreateContainer records of containers from free
// space (CT 221 or 179, the old form CT 124) and of RAID 50 and RAID 60,
// the creation information they carry, and the statuses they end with.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  REZ_STS_TOO_MANY_MEMBERS = 24,
  REZ_STS_NOT_CREATABLE_TYPE = 22,
  REZ_STS_PARTITION_TABLE_FULL = 89,
  REZ_STS_TOO_FEW_MEMBERS = 90,
  REZ_STS_RAID5_TOO_FEW = 211,
  REZ_STS_MIRROR_NOT_TWO = 521,
  REZ_STS_NOT_CREATED = 522,
  REZ_STS_RAID10_ODD = 523,
  REZ_STS_MIRROR_VOLUME_ODD = 524,
  REZ_STS_RAID50_GEOMETRY = 543,
  REZ_STS_RAID60_GEOMETRY = 608
};

// Sizes of the creation requests.
enum : uint32_t {
  CREATE_HEADER_SIZE = 64,
  CREATE_REQUEST_SIZE = 2048,
  CREATE_PAYLOAD_LIMIT = 1984,
  CREATE_RECORD_SIZE = 1068,
  CREATE_OLD_RECORD_SENT = 432,
  CREATION_INFO_SIZE = 16
};

// Sends a creation request (CT 237): 1 when the controller created the drive,
// else 522.
unsigned int CT_QelIoCreateLogicalDrive(REZAPI_CONTEXT* ctx, const unsigned char* request);

// The 16-byte creation information of a new container.
void CT_GenCreateInfo(REZAPI_CONTEXT* ctx, unsigned char* info);
// Sends a CreateContainer record (CT 221 or 179; the old form with CT 124 when
// the controller refuses the packet); throws 610 or 522 when not created.
void CT_ContainerCreate(REZAPI_CONTEXT* ctx, unsigned char* record, uint32_t length);
// Builds and sends the record of one container type from free space.
void CT_CreateNewContainer(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t type,
                           const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize,
                           uint32_t clear, uint32_t blockSize, uint32_t noBuild);
void CT_CreateRAID50(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t membersPerLeg,
                     const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize, uint32_t clear,
                     uint32_t blockSize, uint32_t noBuild);
void CT_CreateRAID60(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t membersPerLeg,
                     const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize, uint32_t clear,
                     uint32_t blockSize, uint32_t noBuild);

// The reply words with which the controller reports a container created.
bool CT_IsCreatedWord(uint32_t w);

// 7 unless the block size is 512 or 4096; the shift that turns bytes into blocks.
uint32_t CT_BlockShift(uint32_t blockSize);

STOR_NAMESPACE_END
