/*
 * Makes a ZeltChunk answer to its own type name as well as Chunk's.
 */
#include "RaidModel/Implementation/Harnoke/ZeltChunk.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

bool ZeltChunk::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "ZeltChunk") == 0) return true;
  return Chunk::isInstanceOf(name);
}

STOR_NAMESPACE_END
