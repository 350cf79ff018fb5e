#pragma once
// Deleting several containers in one controller command.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

STOR_NAMESPACE_BEGIN

enum : unsigned int {
  REZ_STS_ALL_CONTAINERS_DELETED = 709,
  REZ_STS_SOME_CONTAINERS_KEPT = 710
};

// Container command 264: its 1,284-byte request (and reply) and answers.
enum : uint32_t {
  CT_DELETE_MULTIPLE_CONTAINERS = 264,
  MULTI_DELETE_REQUEST_SIZE = 1284,
  MULTI_DELETE_MAX_ENTRIES = 256,
  MULTI_DELETE_UIDS = 4,
  MULTI_DELETE_ACTIONS = 1028,
  MULTI_DELETE_ACTION_DELETE = 2,
  MULTI_DELETE_ALL_DONE = 59
};

class REZAPI_CONTEXT;

// The body of RezDeleteMultipleContainer on a context (same results).
unsigned int CT_DeleteMultipleContainers(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* containers, unsigned int* count);

STOR_NAMESPACE_END

extern "C" {
// Deletes the containers named by their uids (the second words), at most
// 256 (7 for none or more). 709: all deleted, the entries zeroed and count 0.
// 710: the entries zeroed and count set to the containers the controller
// kept, whose uids fill the second words of the first entries. Neither is 1.
REZ_EXPORT unsigned int RezDeleteMultipleContainer(void* handle, tag_REZ_CONTAINER* containers, unsigned int* count);
}
