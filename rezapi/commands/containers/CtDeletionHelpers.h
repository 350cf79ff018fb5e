#pragma once
// Routines that deletion, creation and drive initialisation use around a
// deletion: which containers lose storage when drives go away, ending the
// API-driven tasks of a container family, erasing a container's file-system
// area or its whole space, and checking containers that are to become
// members of another.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

struct tag_REZ_CONTAINER;

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct REZ_PARTITION_CACHE_ELEMENT;

enum : unsigned int {
  REZ_STS_CONTAINER_NOT_VALID_FOR_OPERATION = 41,
  REZ_STS_FILE_SYSTEM_ERASE_FAILED = 45,
  REZ_STS_CLEAR_FAILED = 106,
  REZ_STS_SOURCE_CONTAINERS_INVALID = 421,
  REZ_STS_CLEAR_OUT_OF_MEMORY = 609
};

// Container command 59 and its answers.
enum : uint32_t {
  CT_ZERO_CONTAINER_SPACE = 59,
  CT_ZERO_FILE_SYSTEM_AREA = 64,
  CT_ZERO_WHOLE_CONTAINER = 0xFFFFFFFFu,
  CT_ZERO_FILE_SYSTEM_DONE = 153,
  CT_ZERO_NOT_VALID = 154,
  CT_ZERO_WHOLE_DONE = 159,
  CT_ZERO_OUT_OF_MEMORY = 161
};

// One entry of the find list: 26 words, by the indexes below.
enum : uint32_t {
  FIND_CONTAINER = 0,
  FIND_UID = 1,
  FIND_OWNER = 2,
  FIND_TYPE = 3,
  FIND_SURVIVES = 5,
  FIND_LOST_PARTITIONS = 6,
  FIND_HANDLED = 7,
  FIND_DEGRADED = 8,
  FIND_SECONDARY = 9,    // number, uid, serial word, in use
  FIND_PAIR_B = 13,      // number, uid, serial word, in use
  FIND_PAIR_A = 17,      // number, uid, serial word, in use
  FIND_THIRD = 21,       // number, uid, serial word, in use
  FIND_PAIR_MATCH = 25,
  FIND_WORDS = 26
};

struct FIND_CT_TO_DELETE_STRUCT {
  uint32_t word[FIND_WORDS];
};
static_assert(sizeof(FIND_CT_TO_DELETE_STRUCT) == 104, "a find-list entry");

// Entries a find list holds per drive.
constexpr uint32_t FIND_ENTRIES_PER_DRIVE = 128;

// Adds one partition to the find list: to the entry of its container and
// owner, or to a new one (count grows). The list must have room for one more.
void CT_AddToFindList(REZAPI_CONTEXT* ctx, FIND_CT_TO_DELETE_STRUCT* list, unsigned int* count,
                      const REZ_PARTITION_CACHE_ELEMENT* element);

// Fills lost with the containers that would not survive the loss of the
// drives and affected with those that would survive degraded; each holds at
// most its byte size / 12 entries.
void CT_FindContainersToDeleteByDisk(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* drives, unsigned int driveCount,
                                     tag_REZ_CONTAINER* lost, unsigned int* lostCount, unsigned int lostBytes,
                                     tag_REZ_CONTAINER* affected, unsigned int* affectedCount,
                                     unsigned int affectedBytes);

// Terminates the API-driven tasks (rebuild, copy and the like) of the
// container's family and waits for each to end; with withRelated 0 only the
// container's information is read.
void EndAllApiTasksOnContainer(REZAPI_CONTEXT* ctx, unsigned int container, int withRelated);

// Erases the container's file-system area; throws 41 or 45. With announce
// set, every receiver hears of the file-system change.
void CT_ClearFileSystem(REZAPI_CONTEXT* ctx, unsigned int container, int announce);
// Erases the whole container and announces it; throws 609 or 106.
void CT_Zero(REZAPI_CONTEXT* ctx, unsigned int container);

// 1 when every container exists and may become a member (for type 3, a
// volume set, only while no task runs on it); 421 otherwise, or the status a
// check threw.
unsigned int VerifySourceContainers(REZAPI_CONTEXT* ctx, unsigned int type, unsigned int count,
                                    const tag_REZ_CONTAINER* containers);

STOR_NAMESPACE_END
