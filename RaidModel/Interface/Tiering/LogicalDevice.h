#pragma once
// LogicalDevice: a storage device that the tiering product can build pools
// from. The tiering implementation's class adds its values.

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class LogicalDevice : public RaidObject {
 public:
  LogicalDevice();
  LogicalDevice(const LogicalDevice& other);

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "LogicalDevice"; }
  const char* serializedName() const override { return "LogicalDevice"; }
};

STOR_NAMESPACE_END
