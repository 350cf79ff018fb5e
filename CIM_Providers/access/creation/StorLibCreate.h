#pragma once
// The creation engine: turns a pool-creation request (RAID level name,
// extents, size, name, controller) into a logical-drive request or a JBOD
// conversion, checks it against the controller's rules and free space, and
// hands it to the storage library. One process-wide object without a lock of
// its own: it is used only under the method dispatch's storage-access lock.
// Sizes are counts of 512-byte sectors.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/ModuleOwned.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "RaidLib/Util/EnumRaidLevel.h"
#include "RaidLib/Util/LogicalDriveSpec.h"

STOR_NAMESPACE_BEGIN
class Adapter;
class Addr;
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

class StorLibCreate {
 public:
  static StorLibCreate* getInstance();

  // 0 when the request is loaded, else 3 or 4 (the request is then released).
  int loadArguments(STORLIB_NS::StorLibPlugin* lib, uint64_t sizeBytes, const std::string& name,
                    uint32_t controllerId, const std::string& levelName, std::vector<CIMInstance>& extents,
                    const std::vector<uint32_t>& raidVolumeMembers);
  // 0 or 3; releases the request whatever the result.
  int executeCreate(STORLIB_NS::StorLibPlugin* lib);

  // The drive's bytes per block (low 32 bits); 0 when no object is there.
  uint32_t getBlockSize(STORLIB_NS::StorLibPlugin* lib, uint16_t controller, uint32_t channel, uint32_t device);
  // Waits (15 s a round) until no logical drive of the controller runs a
  // zeroing, formatting, scrubbing, verifying or SSD-cache flushing task.
  void syncWait(STORLIB_NS::StorLibPlugin* lib, const STORLIB_NS::Addr& adapterAddress);
  uint32_t getMaxDrivesPerRaidLevel(STORLIB_NS::Adapter* adapter, STORLIB_NS::EnumRaidLevel level) const;

  // The free-space search; also the model of the migration engine's. On
  // success every chunk has its start and `chunkSize` sectors.
  int findChunkSpace(STORLIB_NS::Adapter* adapter, STORLIB_NS::LogicalDriveSpec& spec, uint64_t& chunkSize,
                     STORLIB_NS::EnumRaidLevel level, uint32_t driveCount);

  // The request being built, for the engine's own tests; null between
  // requests.
  const STORLIB_NS::LogicalDriveSpec* request() const { return spec_.get(); }
  uint32_t spanCount() const { return spanCount_; }

 private:
  friend class fwf::ModuleOwned<StorLibCreate>;
  StorLibCreate() = default;

  int loadArgumentsLD(STORLIB_NS::StorLibPlugin* lib, uint64_t sizeBytes, const std::string& levelName,
                      std::vector<CIMInstance>& extents, const std::vector<uint32_t>& raidVolumeMembers);
  int loadArgumentsJBOD(STORLIB_NS::StorLibPlugin* lib, std::vector<CIMInstance>& extents);
  int fillChunksFromExtents(std::vector<CIMInstance>& extents);
  int searchRaidVolumeLogicalDrives(STORLIB_NS::StorLibPlugin* lib);

  int executeLD(STORLIB_NS::StorLibPlugin* lib);
  int executeJBOD(STORLIB_NS::StorLibPlugin* lib);

  int buildLogicalDriveSpec(STORLIB_NS::Adapter* adapter);
  int checkMemberDrives(STORLIB_NS::Adapter* adapter, bool& anyJbod);
  int chunkSizeForLevel(uint64_t& chunk);
  int buildRaidVolumeSpec(STORLIB_NS::StorLibPlugin* lib);
  std::string buildLogicalDriveName(STORLIB_NS::Adapter* adapter);
  void setCacheMode(STORLIB_NS::Adapter* adapter);
  void setInitMethod(STORLIB_NS::Adapter* adapter);
  int setSpannedArrays();
  void configEnclRedundancy(STORLIB_NS::Adapter* adapter);

  int findVolumeChunkSpace(STORLIB_NS::Adapter* adapter, STORLIB_NS::LogicalDriveSpec& spec, uint64_t size);
  int findJBODPromoteChunkSpace(STORLIB_NS::Adapter* adapter, STORLIB_NS::LogicalDriveSpec& spec);

  uint32_t controllerId_ = 0;
  bool useEnclosureRedundancy_ = false;
  bool isJbodRequest_ = false;
  bool promoteJbod_ = false;
  uint32_t quickInitDefault_ = 0;
  uint32_t waitAfterCreate_ = 0;
  uint32_t spanCount_ = 2;
  uint32_t driveCount_ = 0;
  std::vector<uint32_t> raidVolumeMembers_;
  std::string name_;
  std::string priorityText_;
  std::string initMethodText_;
  uint64_t sizeBlocks_ = 0;
  STORLIB_NS::EnumRaidLevel raidLevel_ = STORLIB_NS::RAID_UNKNOWN;
  uint32_t stripeSizeKB_ = 64;
  uint32_t readCacheSetting_ = 4;
  uint32_t writeCacheSetting_ = 4;
  uint32_t vandrellSetting_ = 0;
  uint32_t vandrellWriteCacheSetting_ = 0;
  uint32_t vandrellWritePolicySetting_ = 0;
  std::unique_ptr<STORLIB_NS::LogicalDriveSpec> spec_;
};

// The creation names of RAID levels (exact case): false for an unknown name.
// "JBOD" is no level.
bool creationLevelOfName(const std::string& name, STORLIB_NS::EnumRaidLevel& level);

ACCESS_NAMESPACE_END
