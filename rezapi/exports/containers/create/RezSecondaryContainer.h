#pragma once
// Containers built from containers: a stripe set or a volume set whose
// members are existing containers. Each member is taken from the host and
// moved to a high container number; the new container takes the lowest
// number freed, its name and, when asked, host visibility.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/containers/create/CtContainerCreate.h"
#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Container types of a secondary container.
enum : unsigned int { REZ_SECONDARY_STRIPE_SET = 2, REZ_SECONDARY_VOLUME_SET = 3 };

enum : unsigned int {
  REZ_STS_CONTAINER_TYPE_NOT_SECONDARY = 22,  // too many members: REZ_STS_TOO_MANY_MEMBERS
  REZ_STS_MEMBER_SIZES_DIFFER = 25,
  REZ_STS_CONTAINER_HOLDS_DATA = 93,
  REZ_STS_SECONDARY_NOT_CREATED = 210,
  REZ_STS_MEMBER_LOCKED_IN_USE = 495,
  REZ_STS_MEMBER_OPEN_ON_HOST = 547
};

// Container commands that build one and the answers that mean success.
enum : uint32_t {
  CT_CREATE_VOLUME_SET = 171,
  CT_CREATE_STRIPE_SET = 172,
  CT_VOLUME_SET_CREATED = 7,
  CT_STRIPE_SET_CREATED = 322,
  SECONDARY_RECORD_SIZE = 520
};

// Members of a 520-byte creation record: two header words and one per member.
constexpr uint32_t SECONDARY_RECORD_MAX_MEMBERS = SECONDARY_RECORD_SIZE / 4 - 2;

// Takes the members from the host, renumbers them high, creates the
// container and names and exposes it; 1 or the status that ended it.
unsigned int FinishCreateSecondaryContainer(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, unsigned int type,
                                            const char* name, unsigned int count, const tag_REZ_CONTAINER* members,
                                            uint32_t chunkBytes, int noBuild, int expose);
// Sends the creation command (the new number in parameter word 0); throws
// 210 when the controller did not create the container.
void CT_GenerateSecondary(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int type, const uint32_t* members,
                          unsigned int count, uint32_t chunkBytes);

STOR_NAMESPACE_END

extern "C" {
// Creates a stripe set (type 2) or a volume set (type 3) from the member
// containers; name may be null (at most 16 bytes are used). The chunk size is
// in bytes (8, 16, 32 or 64 are taken as kilobytes).
REZ_EXPORT unsigned int RezCreateSecondaryContainer(void* handle, tag_REZ_CONTAINER* out, unsigned int type,
                                                    const char* name, unsigned int count,
                                                    const tag_REZ_CONTAINER* members, uint32_t chunkBytes,
                                                    int noBuild, int expose);
}
