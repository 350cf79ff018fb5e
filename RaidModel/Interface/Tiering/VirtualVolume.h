#pragma once
// VirtualVolume: a volume of the tiering product. Its members are learnt from
// the chunks added below it: a chunk's provider volume, or else its provider
// pool.

#include <vector>

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class VirtualPool;

class VirtualVolume : public RaidObject {
 public:
  VirtualVolume();

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "VirtualVolume"; }
  const char* serializedName() const override { return "VirtualVolume"; }
  void descendantAdded(RaidObject* object) override;

  std::vector<VirtualPool*> memberVirtualPools;
  std::vector<VirtualVolume*> memberVirtualVolumes;
};

STOR_NAMESPACE_END
