// The creation engine's execution: the member and logical-drive limits, the
// storage-library calls that create a logical drive or convert drives to
// JBODs, the block size of a drive and the wait for a new drive's tasks.
#include <algorithm>

#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"
#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/System.h"

// Carries out a request that the loading step has left in the shared engine object, either as a
// new logical drive or as a set of JBOD conversions. executeCreate() picks the branch, and each
// branch finds the adapter and checks its limits before it changes anything through the library.
// The logical-drive branch also has the specification filled in at this point, while the JBOD
// branch only reads its chunk list. The specification is dropped afterwards, so each execution
// needs a fresh loadArguments(). Results are 0 for success and 3 for a refusal or failure.
ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Pause between two rounds of syncWait(); the end of a task may go unnoticed for about this long.
constexpr uint32_t kSyncWaitSeconds = 15;
// A task in another status does not hold up syncWait().
constexpr int kTaskRunning = 2;

// Names a physical drive by adapter, channel and device. The logical-drive field stays unset, so
// the address stands for the disk itself and not for a volume on it.
Addr driveAddress(Adapter* adapter, unsigned long channel, unsigned long device) {
  return Addr(adapter->getAddr2().getAdapterID(), engine::kUnsetId, engine::kUnsetId, channel, device,
              0x7fffffffffffffffULL, engine::kUnsetId, engine::kUnsetId);
}

// Task kinds that keep a new logical drive busy: zeroing, formatting,
// scrubbing, verifying and SSD-cache flushing.
bool isBusyKind(int type) { return type == 1 || type == 2 || type == 4 || type == 5 || type == 16; }

}  // namespace

// Runs the loaded request once. A missing spec_, as after a failed load or an earlier execution,
// gives 3 without a call to the library.
int StorLibCreate::executeCreate(StorLibPlugin* lib) {
  KyvTrace("Entering StorLibCreate::executeCreate()");
  const int result = !spec_ ? 3 : (isJbodRequest_ ? executeJBOD(lib) : executeLD(lib));
  // Dropped on success and failure alike, so a second call cannot repeat the creation with old
  // chunks.
  spec_.reset();
  KyvTrace("Exiting StorLibCreate::executeCreate()");
  return result;
}

// Upper member count for a level, which executeLD() checks before the specification is built. RAID
// 1 is fixed at two drives. Levels without a case of their own, such as RAID 10 and RAID 50, share
// the general logical-drive limit.
uint32_t StorLibCreate::getMaxDrivesPerRaidLevel(Adapter* adapter, EnumRaidLevel level) const {
  const MemberLimits limits = memberLimits(adapter);
  switch (level) {
    case RAID0:
      return limits.raid0;
    case RAID1:
      return 2;
    case RAID1E:
      return limits.raid1E;
    case RAID5:
      return limits.raid5;
    case RAID5EE:
      return limits.raid5EE;
    case RAID6:
      return limits.raid6;
    case RAID60:
    case RAID60RS:
      // The limit grows with the spans, 16 drives for each, so the 2 spans set by
      // loadArgumentsLD() allow 32.
      return 16 * spanCount_;
    case RAID_VOLUME:
      return limits.raidVolume;
    case SPANNED_VOLUME:
    case SIMPLE_VOLUME:
      return limits.spannedVolume;
    default:
      return limits.logicalDrive;
  }
}

// Creates a logical drive or a RAID volume. The adapter, the member count and the room for another
// drive are settled before a builder runs, and nothing is created until createLogicalDrive().
int StorLibCreate::executeLD(StorLibPlugin* lib) {
  KyvTrace("Entering StorLibCreate::executeLD()");
  auto finish = [](int result) {
    KyvTrace("Exiting StorLibCreate::executeLD()");
    return result;
  };
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Could Not Obtain Adapter");
    return finish(3);
  }
  const uint32_t limit = getMaxDrivesPerRaidLevel(adapter, raidLevel_);
  if (driveCount_ > limit) {
    KyvLogMsg(KYV_LOG_ERROR, "The requested RAID level cannot contain more than %d segments; you have selected %d",
              static_cast<int>(limit), static_cast<int>(driveCount_));
    return finish(3);
  }
  uint32_t topLevel = 0;
  // Only ids below the maximum count as top-level. With a maximum of 24, drives with the ids 0, 1
  // and 30 count as two.
  for (LogicalDrive* drive : engine::logicalDrivesOf(adapter)) {
    if (engine::logicalIdOf(*drive) < adapter->maxTopLevelLogicalDrives) ++topLevel;
  }
  if (topLevel >= adapter->maxTopLevelLogicalDrives) {
    KyvLogMsg(KYV_LOG_ERROR, "Cannot create another LOGICAL_DRIVE. LOGICAL_DRIVE_CAPS limit has been reached");
    return finish(3);
  }
  // A RAID volume is made of existing logical drives, so it has its own builder; the other levels
  // are built from chunks on physical drives.
  if (raidLevel_ == RAID_VOLUME) {
    if (buildRaidVolumeSpec(lib) != 0) {
      KyvLogMsg(KYV_LOG_ERROR, "buildRaidVolumeSpec() failed !!");
      return finish(3);
    }
  } else if (buildLogicalDriveSpec(adapter) != 0) {
    KyvLogMsg(KYV_LOG_ERROR, "buildLogicalDriveSpec() failed !!");
    return finish(3);
  }
  const Addr adapterAddress(adapter->getAddr2().getAdapterID());
  if (lib->createLogicalDrive(adapterAddress, *spec_, true).getReturn() != 0) return finish(3);
  // The drive exists by now, so the wait cannot change the result, even when syncWait() gives up
  // on a failed lookup.
  if (waitAfterCreate_ != 0) syncWait(lib, adapterAddress);
  return finish(0);
}

// Converts drives in three passes: check every drive, check the JBOD limit, then convert one by
// one. Only a failure in the last pass has anything to undo.
int StorLibCreate::executeJBOD(StorLibPlugin* lib) {
  KyvTrace("Entering StorLibCreate::executeJBOD()");
  auto finish = [](int result) {
    KyvTrace("Exiting StorLibCreate::executeJBOD()");
    return result;
  };
  Adapter* adapter = engine::adapterOf(lib, controllerId_);
  if (adapter == nullptr) {
    KyvLogMsg(KYV_LOG_ERROR, "Could Not Obtain Adapter");
    return finish(3);
  }
  // Every named drive must exist and be in state 0, which the message calls Ready, before the
  // first one is converted.
  for (const ChunkSpec& chunk : spec_->chunks) {
    HardDrive* drive = engine::driveAt(adapter, chunk.channelID, chunk.deviceID);
    if (drive == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Could Not Obtain HardDrive");
      return finish(3);
    }
    if (static_cast<int>(drive->getState()) != 0) {
      KyvLogMsg(KYV_LOG_ERROR, "Chunk's Drive In Not In Ready State");
      return finish(3);
    }
  }
  // Missing driver support is only logged; the conversion goes on.
  if (adapter->getFeature(featJBOD) > 0 && adapter->getFeature(featJBODDriver) <= 0)
    KyvLogMsg(KYV_LOG_INFO, "No Driver Support In Order To Create JBOD");
  std::vector<HardDrive*> drives = engine::hardDrivesOf(adapter);
  // Existing JBODs count towards the limit together with the requested ones: 3 present and 2
  // requested are refused at a limit of 4 and accepted at 5.
  const size_t jbods = static_cast<size_t>(std::count_if(drives.begin(), drives.end(), [](HardDrive* d) { return d->jbod; }));
  // The whole list is checked against the controller's limit before any
  // drive is converted: a request that cannot be finished changes nothing.
  if (jbods + spec_->chunks.size() > adapter->maxJBODs) {
    KyvLogMsg(KYV_LOG_INFO, "Can Not Create JBOD : JBOD Creation Has Reached Its Upper Limit");
    return finish(3);
  }
  // Filled only after createJBOD() has succeeded, so the undo loop leaves out the drive that
  // failed.
  std::vector<Addr> converted;
  for (const ChunkSpec& chunk : spec_->chunks) {
    const Addr drive = driveAddress(adapter, chunk.channelID, chunk.deviceID);
    if (lib->createJBOD(drive).getReturn() != 0) {
      KyvLogMsg(KYV_LOG_INFO, "JBOD Creation Failed : ChannelID = %lu, DeviceID = %lu", chunk.channelID,
                chunk.deviceID);
      // The drives this request converted are given back, newest first.
      for (auto undo = converted.rbegin(); undo != converted.rend(); ++undo) lib->deleteJBOD(*undo);
      return finish(3);
    }
    KyvLogMsg(KYV_LOG_INFO, "JBOD Created Successfully : ChannelID = %lu, DeviceID = %lu", chunk.channelID,
              chunk.deviceID);
    converted.push_back(drive);
  }
  return finish(0);
}

// Returns 0 when there is no library, no system or no hard drive at the address, so callers must
// treat 0 as an error and not as a size.
uint32_t StorLibCreate::getBlockSize(StorLibPlugin* lib, uint16_t controller, uint32_t channel, uint32_t device) {
  RaidObject* found = nullptr;
  if (lib != nullptr && lib->getSystem() != nullptr) {
    found = lib->getSystem()->getObject(Addr(controller, engine::kUnsetId, engine::kUnsetId, channel, device,
                                             0x7fffffffffffffffULL, engine::kUnsetId, engine::kUnsetId));
  }
  // The type test has to come before the static_cast below, which checks nothing itself.
  if (found == nullptr || !found->isInstanceOf("HardDrive")) {
    KyvLogMsg(KYV_LOG_ERROR, "Invalid Disk");
    return 0;
  }
  return static_cast<uint32_t>(static_cast<HardDrive*>(found)->blockSize);
}

// Polls until no busy task decides the round or a lookup fails. Each round calls getSystemConfig()
// and then looks up the adapter and its drives again, so no pointer is carried from one round to
// the next.
void StorLibCreate::syncWait(StorLibPlugin* lib, const Addr& adapterAddress) {
  KyvTrace("Entering StorLibCreate::syncWait()");
  for (;;) {
    lib->getSystemConfig();
    if (lib->getSystem() == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Unable to get System");
      break;
    }
    Adapter* adapter = engine::adapterOf(lib, static_cast<uint32_t>(adapterAddress.getAdapterID()));
    if (adapter == nullptr) {
      KyvLogMsg(KYV_LOG_ERROR, "Unable to get Adapter");
      break;
    }
    std::vector<LogicalDrive*> drives = engine::logicalDrivesOf(adapter);
    if (drives.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "Unable to get LogicalDrive objects");
      break;
    }
    // The last logical drive with a running task decides.
    bool busy = false;
    for (LogicalDrive* drive : drives) {
      Progress progress;
      // A drive whose progress cannot be read leaves the busy flag as it was.
      if (drive->getProgress(progress).getReturn() != 0) continue;
      if (static_cast<int>(progress.getStatus()) != kTaskRunning) continue;
      busy = isBusyKind(static_cast<int>(progress.getType()));
    }
    if (!busy) break;
    KyvLogMsg(KYV_LOG_INFO, "Waiting ...");
    KyvSleep(kSyncWaitSeconds);
  }
  KyvTrace("Exiting StorLibCreate::syncWait()");
}

ACCESS_NAMESPACE_END
