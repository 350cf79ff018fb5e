/*
 * Resets one controller in a fixed order while the library guard is held. Logical drives go first,
 * then the library rebuilds its tree, because the way a disk is released is chosen from its state
 * on that tree. driveReleaseFor makes that choice and releaseDrive carries it out. ret holds the
 * latest result of a deletion or release, and the first failure that is not tolerated ends the
 * reset.
 */
#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"

#include <vector>

#include "CIM_Providers/access/wrappers/DriveRelease.h"
#include "CIM_Providers/access/wrappers/LibraryText.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Adapter;
using STORLIB_NS::HardDrive;
using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

// Controller statuses of a deletion whose container is already gone; the
// reset goes on after them.
constexpr int kContainerNotFound = 11;
constexpr int kContainerAlreadyDeleted = 17;

// Hard-drive states that settle the release at once; with other values driveReleaseFor goes on to
// the drive's flags.
constexpr int kDriveReady = 0;
constexpr int kDriveSpare = 4;
constexpr int kDriveRaw = 10;
constexpr int kDriveHbaMode = 11;

// Looks at the controller status, not the return code: a failed deletion with status 17 lets the
// loop go on, one with status 5 ends the reset.
bool isToleratedDeletionFailure(const Ret& result) {
  return result.getAPIReturn() == kContainerNotFound || result.getAPIReturn() == kContainerAlreadyDeleted;
}

// The nodes of one kind below the controller, in the tree's order. Read
// before anything is changed: the view is invalid once the tree changes.
template <typename Kind>
std::vector<Kind*> nodesOf(Adapter* controller, const char* kind) {
  STORLIB_NS::FilterCollection view(controller);
  view.apply(kind, false);
  std::vector<Kind*> nodes;
  for (unsigned long i = 0; i < view.size(); ++i) nodes.push_back(static_cast<Kind*>(view.elementAt(static_cast<int>(i))));
  return nodes;
}

// Deleting a container ends its tasks on the controller, so none is aborted
// first.
unsigned int deleteLogicalDrives(StorLibPlugin& library, Adapter* controller, unsigned short adapter, Ret& ret) {
  // The ids are copied out before the first deletion, so the deleting loop does not touch nodes of
  // a tree it is changing.
  std::vector<int> ids;
  for (STORLIB_NS::LogicalDrive* drive : nodesOf<STORLIB_NS::LogicalDrive>(controller, "LogicalDrive")) {
    ids.push_back(static_cast<int>(drive->getAddr2().getLogicalDriveID()));
  }
  for (int id : ids) {
    ret = library.deleteLogicalDrive(logicalDriveAddress(_vdiskIdf{adapter, id}));
    if (ret.getReturn() != 0 && !isToleratedDeletionFailure(ret)) return REZIF_FW_FAILURE;
  }
  return REZIF_SUCCESS;
}

// Sends the one command that fits the drive. Leaving the cache pool takes a collection of
// addresses, so the single address is wrapped in one.
Ret releaseDrive(StorLibPlugin& library, Adapter* controller, HardDrive& drive, const STORLIB_NS::Addr& address) {
  switch (driveReleaseFor(drive)) {
    case DriveRelease::HotSpareDeleted:
      return library.deleteHotSpare(address);
    case DriveRelease::LeftSsdCachePool: {
      STORLIB_NS::AddrCollection members;
      members.addAddr(address);
      return controller->removeDriveFromVandrellPool(members);
    }
    case DriveRelease::JbodDeleted:
      return drive.deleteJBOD();
    case DriveRelease::MadeReady:
      return library.setDeviceState(address, STORLIB_NS::EnumPhysicalDeviceState(kDriveReady));
    case DriveRelease::LeftAlone:
      break;
  }
  return Ret(0);
}

unsigned int releaseDrives(StorLibPlugin& library, Adapter* controller, unsigned short adapter, Ret& ret) {
  for (HardDrive* drive : nodesOf<HardDrive>(controller, "HardDrive")) {
    // Skipped drives get no command, and ret keeps the result of the step before.
    if (driveReleaseFor(*drive) == DriveRelease::LeftAlone) continue;
    const STORLIB_NS::Channel* channel = drive->getChannel();
    // A drive without a channel is still addressed, with the unset id as its channel.
    const int channelId = channel != nullptr ? static_cast<int>(channel->getChannelID()) : static_cast<int>(kUnsetId);
    const _pdiskIdf where{adapter, channelId, static_cast<int>(drive->getDeviceID())};
    ret = releaseDrive(library, controller, *drive, driveAddress(where));
    if (ret.getReturn() != 0) return REZIF_FW_FAILURE;
  }
  return REZIF_SUCCESS;
}

unsigned int resetController(StorLibPlugin& library, unsigned short adapter, Ret& ret) {
  Adapter* controller = controllerOnTree(&library, adapter);
  if (controller == nullptr) return REZIF_INVALID_OBJECT_REF;
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  // The results of these two calls are not looked at, so a controller that refuses them is still
  // reset.
  library.setPMControllerStayAwakePeriod(address, 0, 0, 0, 0);
  library.setPMControllerSpinupLimits(address, 0, 0);
  const unsigned int deleted = deleteLogicalDrives(library, controller, adapter, ret);
  if (deleted != REZIF_SUCCESS) return deleted;
  {
    // Rebuilds the live tree from the controllers; the text is not read.
    LibraryText unread(library);
    library.getSystemConfig(unread.target());
  }
  // The rebuild may replace the nodes, so the pointer taken before it must not be used again; the
  // controller is looked up afresh and may now be gone.
  controller = controllerOnTree(&library, adapter);
  if (controller == nullptr) return REZIF_INVALID_OBJECT_REF;
  return releaseDrives(library, controller, adapter, ret);
}

}  // namespace

// The order of the tests decides. A drive in state 4 is deleted as a hot spare even if its jbod
// flag is set, and a cache-pool member with that flag leaves the pool. A drive in state 2 with no
// flag set is made ready.
DriveRelease driveReleaseFor(const HardDrive& drive) {
  const int state = drive.getState();
  if (state == kDriveReady || state == kDriveRaw || state == kDriveHbaMode) return DriveRelease::LeftAlone;
  if (state == kDriveSpare) return DriveRelease::HotSpareDeleted;
  if (drive.nonSpinning && drive.VandrellCapable && drive.VandrellAssigned) return DriveRelease::LeftSsdCachePool;
  if (drive.jbod) return DriveRelease::JbodDeleted;
  return DriveRelease::MadeReady;
}

unsigned int RezifResetConfig(unsigned short adapter, Ret& ret) {
  rezMethodTrace trace("RezifResetConfig");
  try {
    // Held across the deletions, the rebuild and the releases, so another holder of the guard
    // cannot change the tree between the steps.
    StorlibGuardLock guard;
    return resetController(*gatewayLibrary(), adapter, ret);
  } catch (...) {
    return REZIF_UNKNOWN_ERROR;
  }
}

ACCESS_NAMESPACE_END
