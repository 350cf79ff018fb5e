#pragma once
// The tiering tree's chunk: a Chunk under its own type name, written to the
// configuration as a Chunk.

#include "RaidModel/Interface/Logical/Chunk.h"

STOR_NAMESPACE_BEGIN

class ZeltChunk : public Chunk {
 public:
  ZeltChunk() = default;
  ZeltChunk(const ZeltChunk& other) = default;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "ZeltChunk"; }
};

STOR_NAMESPACE_END
