#pragma once
// Adapter of the tiering library: the root of one tiering product's objects.
// It gives every object that arrives below it the driver index 0 and its own
// library type, and lists its logical devices, pools and volumes in the order
// they arrived. Its pool and volume operations answer -2 here; the tiering
// implementation's adapter overrides them.

#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class LogicalDevice;
class VirtualPool;
struct VirtualPoolSpec;
class VirtualVolume;
struct VirtualVolumeSpec;

class Adapter : public RaidObject {
 public:
  Adapter();
  explicit Adapter(int index);
  // Index 0 and empty lists: the copy takes nothing from its source.
  Adapter(const Adapter& other);
  Adapter& operator=(const Adapter&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override { return "Adapter"; }
  const char* serializedName() const override { return "Adapter"; }
  void descendantAdded(RaidObject* object) override;
  void descendantRemoved(RaidObject* object) override;

  virtual Ret createVirtualVolume(const VirtualVolumeSpec& volume);
  virtual Ret deleteVirtualVolume(unsigned int id);
  virtual Ret modifyVirtualVolume(unsigned int id, VirtualVolumeSpec& volume);
  virtual Ret flushVirtualVolume(unsigned int id);
  virtual Ret createVirtualPool(const VirtualPoolSpec& pool);
  virtual Ret deleteVirtualPool(unsigned int id);
  virtual Ret modifyVirtualPool(unsigned int id, VirtualPoolSpec& pool);
  virtual Ret getVirtualVolumeStats(void* stats, unsigned int id);
  virtual Ret resetVirtualVolumeStats(unsigned int id);
  virtual Ret clearLogicalDeviceMetaData(unsigned int id);
  virtual Ret createCachedLD(VirtualPoolSpec& cachePool, VirtualPoolSpec& dataPool, VirtualVolumeSpec& volume);

  const std::vector<LogicalDevice*>& getLogicalDevices() const { return logicalDevices; }
  const std::vector<VirtualPool*>& getVirtualPools() const { return virtualPools; }
  const std::vector<VirtualVolume*>& getVirtualVolumes() const { return virtualVolumes; }

  std::vector<LogicalDevice*> logicalDevices;
  std::vector<VirtualPool*> virtualPools;
  std::vector<VirtualVolume*> virtualVolumes;
};

STOR_NAMESPACE_END
