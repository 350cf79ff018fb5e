#pragma once
// The migration engine: changes an existing logical drive to another RAID
// level, or makes it larger, with the drives named in the request added to
// its own. It decides from the controller's migration and expansion
// capabilities whether the change can be made, checks the source and the
// drives, works out the minimum drive count and the per-drive chunk size,
// finds the space and asks the storage library. One process-wide object
// without a lock of its own, used only under the method dispatch's
// storage-access lock. Sizes are counts of 512-byte sectors.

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
class Chunk;
class LogicalDrive;
class StorLibPlugin;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

class StorLibModify {
 public:
  static StorLibModify* getInstance();

  // 0, or 3 with the request released; 4 when an extent lies on a drive the
  // source already uses (one drive would be named twice).
  int loadArguments(STORLIB_NS::StorLibPlugin* lib, uint32_t controllerId, uint32_t logicalDriveId,
                    uint64_t sizeBytes, const std::string& levelName, std::vector<CIMInstance>& extents);
  // 0 when the storage library accepted the change, else 3.
  int executeModify(STORLIB_NS::StorLibPlugin* lib);
  void cleanUp();

  // The rule tables.
  // The migration capability (a feature number; 317 for none); sets
  // whether the change is between a mirror and a simple volume.
  int getRLMFeature(STORLIB_NS::EnumRaidLevel source, STORLIB_NS::EnumRaidLevel target);
  static int getOCEFeature(STORLIB_NS::EnumRaidLevel source);
  // Target names in any letter case; RAID_UNKNOWN for others.
  STORLIB_NS::EnumRaidLevel getRAIDLevelEnum(const std::string& name) const;
  static uint64_t getMinorDataStripesPerMajorCycle(STORLIB_NS::EnumRaidLevel level, uint64_t drives);
  static uint64_t getMinorParityStripesPerMajorCycle(STORLIB_NS::EnumRaidLevel level, uint64_t drives);
  static bool isValid_56_65_Morph(STORLIB_NS::EnumRaidLevel target, uint64_t drives, uint64_t data, uint64_t cycle);
  // The data a logical drive of `size` sectors over n drives holds; false
  // when the level's stripe cycle has no geometry for n drives (no capacity
  // can be worked out).
  bool calculateMaxDataSize(uint64_t size, uint64_t drives, STORLIB_NS::EnumRaidLevel level, uint64_t spans,
                            uint64_t& data) const;

  bool mirrorChange() const { return mirrorChange_; }
  const STORLIB_NS::LogicalDriveSpec* request() const { return spec_.get(); }

 private:
  friend class fwf::ModuleOwned<StorLibModify>;
  StorLibModify() = default;

  uint32_t getAndAddSourceLogicalDriveCount();
  bool isValidRLM(STORLIB_NS::EnumRaidLevel source, STORLIB_NS::EnumRaidLevel target);
  bool getMinDataSpace(uint64_t& data);
  uint32_t getMinChunksAllowed();
  int buildLogicalDriveChunkSpec();
  int findMirrorSpace(uint64_t chunkSize);
  // Logs the text (none for null), releases the request and answers 3.
  int refuse(const char* text);

  bool isTargetChunkDisjoint(const STORLIB_NS::ChunkSpec& target) const;
  bool isSourceTargetDisjoint() const;
  bool isSourceTargetNonDisjoint() const;
  bool isSourceChunkJoint(const STORLIB_NS::Chunk& source) const;
  bool isSourceSubsetOfTarget() const;
  bool anyMorphingComponents() const;
  bool targetHasMixedTech() const;
  // Whether the source drive would count its chunk on that drive.
  bool isLiveSourceDrive(unsigned long channel, unsigned long device) const;

  STORLIB_NS::Adapter* adapter_ = nullptr;
  uint64_t controllerId_ = 0;
  STORLIB_NS::LogicalDrive* sourceDrive_ = nullptr;
  uint64_t logicalDriveId_ = 0;
  STORLIB_NS::EnumRaidLevel sourceLevel_ = STORLIB_NS::RAID_UNKNOWN;
  std::vector<STORLIB_NS::Chunk*> sourceChunks_;
  std::unique_ptr<STORLIB_NS::LogicalDriveSpec> spec_;
  uint64_t sizeBlocks_ = 0;
  STORLIB_NS::EnumRaidLevel targetLevel_ = STORLIB_NS::RAID_UNKNOWN;
  uint32_t driveCount_ = 0;
  uint32_t spanCount_ = 2;
  uint32_t stripeSizeKB_ = 256;
  uint32_t taskPriority_ = 2;
  bool mirrorChange_ = false;
};

ACCESS_NAMESPACE_END
