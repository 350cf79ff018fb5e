#pragma once
// VirtualPool: a pool of the tiering product. Its members are learnt from the
// chunks added below it: a chunk's provider logical device, or else its
// provider pool.

#include <vector>

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class LogicalDevice;

class VirtualPool : public RaidObject {
 public:
  VirtualPool();

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "VirtualPool"; }
  const char* serializedName() const override { return "VirtualPool"; }
  void descendantAdded(RaidObject* object) override;

  virtual unsigned int getVirtualPoolID() const { return 0; }

  std::vector<LogicalDevice*> memberLogicalDevices;
  std::vector<VirtualPool*> memberVirtualPools;
};

STOR_NAMESPACE_END
