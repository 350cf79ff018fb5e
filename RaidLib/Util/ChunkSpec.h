#pragma once
// ChunkSpec: one member of a logical-drive creation request: a piece of a
// hard drive (channel and device set) or a whole logical drive (logicalID
// set); the setters keep the two forms exclusive.

#include <cstdint>

#include "RaidLib/Util/EnumTaskValues.h"

STOR_NAMESPACE_BEGIN

// The C form of a chunk: the same seven values, 32 bits each.
struct chunkspec {
  uint32_t logicalID;
  uint32_t channelID;
  uint32_t deviceID;
  uint32_t start;
  uint32_t count;
  uint32_t group;
  uint32_t type;
};
static_assert(sizeof(chunkspec) == 28, "chunkspec is seven 32-bit values");

class ChunkSpec {
 public:
  ChunkSpec();
  ChunkSpec(unsigned long channelID, unsigned long deviceID, unsigned long long start, unsigned long long count,
            unsigned long group, EnumChunkType type);
  ChunkSpec(chunkspec c);
  ~ChunkSpec() {}

  void reset();
  void setLogicalID(unsigned long id);
  void setHardDriveID(unsigned long channel, unsigned long device);

  unsigned long logicalID;
  unsigned long channelID;
  unsigned long deviceID;
  unsigned long long start;
  unsigned long long count;
  unsigned long group;
  EnumChunkType type;
};
static_assert(sizeof(ChunkSpec) == 56, "ChunkSpec: six 64-bit values and a 32-bit type");

STOR_NAMESPACE_END
