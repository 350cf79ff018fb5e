// The creation engine's request loading: the name checks, the JBOD and
// logical-drive loaders and the checks of a RAID volume's members.
#include <cstring>

#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/FrameworkFacade.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

// Turns a caller's request into the state that the execution step works from. loadArguments()
// checks the name, starts an empty specification and hands over to the JBOD or the logical-drive
// loader. The logical-drive loader sets defaults, adjusts them to the adapter's features, and then
// either reads chunks from the extents or checks the members of a RAID volume. The state lives in
// one shared engine object, so loading must come before executeCreate(), and a second load
// replaces the first.
ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Counted in bytes: a name of 16 passes, one of 17 is refused.
constexpr size_t kLongestName = 16;
constexpr const char* kPoolNamespace = "root/kyv/qel/smi_15";

struct LevelName {
  const char* name;
  EnumRaidLevel level;
};

// Names are matched exactly, including case and spaces. "JBOD" has no row because loadArguments()
// branches on it before a level is looked up.
const LevelName kCreationNames[] = {
    {"RAID 0", RAID0},       {"RAID 1", RAID1},         {"RAID 1E", RAID1E},
    {"RAID 3", RAID3},       {"RAID 4", RAID4},         {"RAID 5", RAID5},
    {"RAID 5E", RAID5E},     {"RAID 5EE", RAID5EE},     {"RAID 00", RAID00},
    {"RAID 10", RAID10},     {"RAID 1E0", RAID1E0},     {"RAID 50", RAID50},
    {"RAID 5E0", RAID5E0},   {"SPANNED VOLUME", SPANNED_VOLUME}, {"RAID VOLUME", RAID_VOLUME},
    {"SIMPLE VOLUME", SIMPLE_VOLUME}, {"RAID 6", RAID6}, {"RAID 60", RAID60},
    {"RAID 6RS", RAID6RS},   {"RAID 60RS", RAID60RS},
};

// A concrete pool whose "ElementName" is the name.
bool poolNameTaken(const std::string& name) {
  FrameworkFacade* facade = FrameworkFacade::getInstance();
  // Without a facade there is nothing to compare with, and the name counts as free.
  if (facade == nullptr) return false;
  CIMObjectPath pools("", kPoolNamespace, "QEL_ConcreteStoragePool", {});
  std::vector<CIMInstance> instances;
  facade->enumerateInstances(pools, instances);
  // The comparison is made here, pool by pool; a pool without an ElementName or without a value in
  // it cannot clash and is skipped.
  for (CIMInstance& instance : instances) {
    CIMProperty* element = instance.getPropertyByName("ElementName");
    if (element == nullptr) continue;
    std::vector<std::string> values;
    element->getStringValue().getStringData(values);
    if (!values.empty() && values.front() == name) return true;
  }
  return false;
}

// Logical-drive states in which a RAID volume may not take a member.
bool isChanging(EnumLogicalDeviceState state) {
  const int value = static_cast<int>(state);
  return value == 4 || value == 6 || value == 9;
}

// Decides whether a mount text names a real mount point. An empty text and the words "empty",
// "none" and "unknown" do not count, while a path such as "/data" does.
bool isMountedText(const char* mount) {
  return mount[0] != '\0' && std::strcmp(mount, "empty") != 0 && std::strcmp(mount, "none") != 0 &&
         std::strcmp(mount, "unknown") != 0;
}

constexpr int kTaskRunning = 2;

}  // namespace

// Leaves level untouched when no row matches, so the caller's starting value survives a false
// result.
bool creationLevelOfName(const std::string& name, EnumRaidLevel& level) {
  for (const LevelName& row : kCreationNames) {
    if (name != row.name) continue;
    level = row.level;
    return true;
  }
  return false;
}

namespace {
// The object behind getInstance(). Its fields outlive a request, which is why the loaders set them
// again each time.
fwf::ModuleOwned<StorLibCreate> createEngine;
}  // namespace

// The object belongs to the module, so callers must not delete the pointer.
StorLibCreate* StorLibCreate::getInstance() { return &createEngine.get(); }

// Loads one request and returns 0 when it is ready for executeCreate(). The name is checked first,
// and only an accepted one is stored in name_.
int StorLibCreate::loadArguments(StorLibPlugin* lib, uint64_t sizeBytes, const std::string& name,
                                 uint32_t controllerId, const std::string& levelName,
                                 std::vector<CIMInstance>& extents, const std::vector<uint32_t>& raidVolumeMembers) {
  KyvTrace("Entering StorLibCreate::loadArguments()");
  controllerId_ = controllerId;
  // A new specification replaces one left by an earlier load, so the chunks of two requests cannot
  // mix.
  spec_ = std::make_unique<LogicalDriveSpec>();
  int result = 0;
  if (poolNameTaken(name)) {
    KyvLogMsg(KYV_LOG_ERROR, "Requested Name Already exists");
    result = 3;
  } else if (name.size() > kLongestName) {
    KyvLogMsg(KYV_LOG_ERROR, "Name of such big size not allowed");
    result = 3;
  } else {
    name_ = name;
    result = levelName == "JBOD" ? loadArgumentsJBOD(lib, extents)
                                 : loadArgumentsLD(lib, sizeBytes, levelName, extents, raidVolumeMembers);
  }
  // A refused request leaves no specification behind, and executeCreate() then answers 3 instead
  // of running a half-loaded one.
  if (result != 0) spec_.reset();
  KyvTrace("Exiting StorLibCreate::loadArguments()");
  return result;
}

// One chunk per extent; a drive named twice would get two overlapping chunks
// from one free-space map, so such a request is refused.
int StorLibCreate::fillChunksFromExtents(std::vector<CIMInstance>& extents) {
  unsigned drives = 0;
  const int built = CommonFunctions::buildChunkSpec(*spec_, extents, drives);
  if (built != 0) return built;
  // The member limit and the chunk-size formulas use this count later, so it must agree with the
  // chunk list.
  driveCount_ = drives;
  if (spec_->chunks.size() != driveCount_) {
    KyvLogMsg(KYV_LOG_ERROR, "A drive is named more than once in the request");
    return 4;
  }
  return 0;
}

// Prepares a JBOD conversion. Size and level play no part, and the chunks serve to name the drives
// by channel and device.
int StorLibCreate::loadArgumentsJBOD(StorLibPlugin* lib, std::vector<CIMInstance>& extents) {
  KyvTrace("Entering StorLibCreate::loadArgumentsJBOD()");
  readCacheSetting_ = 4;
  writeCacheSetting_ = 4;
  stripeSizeKB_ = 1;
  // Sends executeCreate() to executeJBOD(); loadArgumentsLD() clears the flag again for its own
  // requests.
  isJbodRequest_ = true;
  promoteJbod_ = false;
  int result = 0;
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Obtain Adapter object's reference");
    result = 3;
  } else if (adapter->getFeature(featJBOD) <= 0) {
    KyvLogMsg(KYV_LOG_ERROR, "HBA doesn't support JBOD");
    result = 3;
  } else if (extents.empty()) {
    // Nothing to convert is no success.
    KyvLogMsg(KYV_LOG_ERROR, "No drive named for JBOD creation");
    result = 4;
  } else {
    result = fillChunksFromExtents(extents);
  }
  KyvTrace("Exiting StorLibCreate::loadArgumentsJBOD()");
  return result;
}

// Loads a logical-drive or RAID-volume request. Defaults come first, then the adapter's features
// override some of them, and the level decides which members are read.
int StorLibCreate::loadArgumentsLD(StorLibPlugin* lib, uint64_t sizeBytes, const std::string& levelName,
                                   std::vector<CIMInstance>& extents, const std::vector<uint32_t>& raidVolumeMembers) {
  KyvTrace("Entering StorLibCreate::loadArgumentsLD()");
  // These assignments wipe what an earlier request left in the shared object, such as a span count
  // changed by setSpannedArrays().
  quickInitDefault_ = 0;
  waitAfterCreate_ = 0;
  spanCount_ = 2;
  useEnclosureRedundancy_ = false;
  promoteJbod_ = false;
  isJbodRequest_ = false;
  // 4 marks a cache setting as not chosen; setCacheMode() later turns it into 2, or into 0 on an
  // adapter without cache support.
  readCacheSetting_ = 4;
  writeCacheSetting_ = 4;
  vandrellSetting_ = 0;
  vandrellWriteCacheSetting_ = 0;
  vandrellWritePolicySetting_ = 0;
  sizeBlocks_ = 0;
  raidVolumeMembers_.clear();
  // The two texts steer buildLogicalDriveSpec() and setInitMethod(). A simple volume gets neither,
  // and RAID 0 gets no method text, so that quickInitDefault_ decides its initialisation.
  priorityText_ = levelName == "SIMPLE VOLUME" ? "" : "high";
  initMethodText_ = levelName == "SIMPLE VOLUME" || levelName == "RAID 0" ? "" : "quick";

  auto finish = [](int result) {
    KyvTrace("Exiting StorLibCreate::loadArgumentsLD()");
    return result;
  };
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Failed To Obtain Adapter object's reference");
    return finish(3);
  }
  // Gives 256 or 64 KB: a maximum of 512 leads to 256, a maximum of exactly 256 to 64.
  stripeSizeKB_ = adapter->maxStripeSize > 256 ? 256 : 64;
  if (adapter->getFeature(featCacheSupport) == 1) {
    readCacheSetting_ = 1;
    writeCacheSetting_ = 1;
  }
  if (adapter->getFeature(featVandrellSupport) == 1) vandrellSetting_ = 1;
  if (adapter->getFeature(featVandrellWriteCacheSupport) == 1) vandrellWriteCacheSetting_ = 1;

  // A RAID volume leaves before size and extents are looked at. Its space is that of its members,
  // so sizeBlocks_ stays 0.
  if (levelName == "RAID VOLUME") {
    if (adapter->getFeature(featRaidVolume) <= 0) {
      KyvLogMsg(KYV_LOG_ERROR, "HBA doesn't support RAID VOLUME creation");
      return finish(3);
    }
    raidLevel_ = RAID_VOLUME;
    raidVolumeMembers_ = raidVolumeMembers;
    return finish(searchRaidVolumeLogicalDrives(lib));
  }

  // Dividing first cuts the size down to whole MiB: 5767168 bytes, or 5.5 MiB, become 5 MiB of
  // sectors. A size of 0 later asks for the largest chunks that fit.
  sizeBlocks_ = (sizeBytes / 1048576ULL) * engine::kSectorsPerMiB;
  EnumRaidLevel level = RAID_UNKNOWN;
  if (!creationLevelOfName(levelName, level)) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid RAID Level obtained from supplied goal");
    return finish(4);
  }
  // The RS variants replace the plain levels where the adapter offers them. This must come before
  // levelFeatureValue(), so that the test is made on the level that will be built.
  if (level == RAID6 && adapter->getFeature(featRaid6RS) == 1) level = RAID6RS;
  if (level == RAID60 && adapter->getFeature(featRaid60RS) == 1) level = RAID60RS;
  raidLevel_ = level;
  const int offered = engine::levelFeatureValue(adapter, level);
  if (offered == 0) {
    KyvLogMsg(KYV_LOG_ERROR, "The selected RAID level is not supported by this controller");
    return finish(4);
  }
  if (offered == -1) {
    KyvLogMsg(KYV_LOG_ERROR, "The requested feature is not enabled on this controller");
    return finish(4);
  }
  return finish(fillChunksFromExtents(extents));
}

// Checks the members in order and stops at the first that cannot be used. It needs the adapter to
// exist, which loadArgumentsLD() has checked before the call.
int StorLibCreate::searchRaidVolumeLogicalDrives(StorLibPlugin* lib) {
  KyvTrace("Entering StorLibCreate::searchRaidVolumeLogicalDrives()");
  driveCount_ = 0;
  // Set at this point because buildRaidVolumeSpec() adds the members and the name but not the
  // level.
  spec_->raidLevel = RAID_VOLUME;
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  bool anyEmptyMount = false;
  // -1 means that no member has been seen; the first one sets the level that the others must
  // match.
  int firstLevel = -1;
  int result = 0;
  for (uint32_t member : raidVolumeMembers_) {
    LogicalDrive* drive = engine::logicalDriveAt(adapter, member);
    if (drive == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Unable to get LogicalDrive");
      result = 3;
      break;
    }
    const EnumRaidLevel level = drive->getRaidLevel();
    if (level != RAID0 && level != RAID1 && level != RAID5) {
      KyvLogMsg(KYV_LOG_ERROR, "Only RAID0, RAID1 or RAID5 levels allowed in a raid volume");
      result = 3;
      break;
    }
    if (firstLevel >= 0 && firstLevel != static_cast<int>(level)) {
      KyvLogMsg(KYV_LOG_ERROR, "The LOGICAL_DRIVES specified have different raid levels");
      result = 3;
      break;
    }
    firstLevel = static_cast<int>(level);
    // Counts the chunks under the members, not the members: two RAID 5 drives of three chunks each
    // give 6, which executeLD() compares with the RAID-volume limit.
    driveCount_ += static_cast<uint32_t>(drive->enumerateChunks().size());
    if (isChanging(drive->getState())) {
      KyvLogMsg(KYV_LOG_ERROR, "MIGRATING_CAPS LOGICAL_DRIVES cannot be altered");
      result = 3;
      break;
    }
    const char* mount = drive->unixmountpoint ? drive->unixmountpoint.get() : "";
    // This text does not stop the request; it only leads to the warning after the loop.
    if (std::strcmp(mount, "empty") == 0) anyEmptyMount = true;
    if (isMountedText(mount)) {
      KyvLogMsg(KYV_LOG_ERROR, "LOGICAL_DRIVE_CAPS #%u is mounted on %s and cannot be altered", member, mount);
      result = 3;
      break;
    }
    ProgressCollection tasks;
    const Addr address(adapter->getAddr2().getAdapterID(), engine::kUnsetId, member, engine::kUnsetId,
                       engine::kUnsetId, 0x7fffffffffffffffULL, engine::kUnsetId, engine::kUnsetId);
    // Only the first task record is looked at.
    if (lib->getTasks(address, tasks).getReturn() == 0 && !tasks.records.empty()) {
      Progress& first = tasks.records.front();
      // Refuses only when the record belongs to this very member, has a nonzero type and is
      // running. A failed getTasks() or an empty list lets the member through.
      if (first.getDeviceAddr()->IsEqual(address) && static_cast<int>(first.getType()) != 0 &&
          static_cast<int>(first.getStatus()) == kTaskRunning) {
        KyvLogMsg(KYV_LOG_ERROR, "Cannot create a raid volume.  LOGICAL_DRIVE_CAPS has task running");
        result = 3;
        break;
      }
    }
  }
  if (result == 0 && anyEmptyMount) KyvLogMsg(KYV_LOG_INFO, "WARNING: One or more LOGICAL_DRIVE(s) may be mounted");
  KyvTrace("Exiting StorLibCreate::searchRaidVolumeLogicalDrives()");
  return result;
}

ACCESS_NAMESPACE_END
