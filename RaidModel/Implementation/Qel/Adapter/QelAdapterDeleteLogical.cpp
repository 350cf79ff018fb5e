// Deleting several logical drives with one controller command: the IDs are
// filtered (existence, the controller's ID limit, the force option's rules
// on state and mount point), the rest go to the controller, and the caller
// gets back the IDs that were not deleted.

#include <algorithm>
#include <cstring>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/containers/change/RezMultipleDelete.h"

// Filters a list of logical drive IDs, deletes the remainder with one command and rewrites the
// caller's list with what is left over. IDs serve for the filter and the tree lookups, container
// references for the command, and unique IDs to match the controller's leftovers back to IDs. The
// caller's vector is thus input, working list and result in turn. With deleteAll its contents are
// replaced by the drives in the tree before the filter runs.
STOR_NAMESPACE_BEGIN

namespace {

// Reported through the same API error path as controller statuses, though both codes are decided
// here without a controller call.
constexpr int kNothingToDelete = 711;
constexpr int kBadForceOption = 712;
constexpr int kForceAny = 0, kForceUnmounted = 1;

bool extendedIdMode(int functionalMode) { return functionalMode == 1 || functionalMode == 4; }

// Under force option 1: whether the drive may go. A drive without a
// mount-point text counts as "unknown".
bool unmountedEnough(const LogicalDrive& drive) {
  const int state = static_cast<int>(drive.getState());
  // These states refuse the drive whatever its mount point or partition says.
  if (state == 4 || state == 6 || state == 9) return false;
  const char* mount = drive.unixmountpoint ? drive.unixmountpoint.get() : "unknown";
  const bool noPartition = static_cast<int>(drive.getHasPartition()) == 0;
  // "empty" asks for no partition in any state. "none" and "unknown" also let a partitioned drive
  // go when its state is 1. Any other text is taken as a mount point in use and refuses the drive.
  if (strcmp(mount, "empty") == 0) return noPartition;
  if (strcmp(mount, "none") == 0 || strcmp(mount, "unknown") == 0) return noPartition || state == 1;
  return false;
}

}  // namespace

Ret QelAdapter::deleteMultipleLogicalDrives(std::vector<unsigned int>& ids, EnumDeleteAllLDForceOption forceOption,
                                            bool deleteAll) {
  return qelRunOperation("QelAdapter::deleteMultipleLogicalDrives", [&](Ret& ret) {
    std::vector<unsigned int> notDeleted;
    // Looks the ID up afresh each time and answers null for an ID without a logical drive, so
    // callers must test the result.
    auto driveOf = [&](unsigned int id) -> LogicalDrive* {
      Addr at(getAddr2().getAdapterID());
      at.setLogicalDriveID(id);
      RaidObject* found = getObject(at);
      return found != nullptr && found->isInstanceOf("LogicalDrive") ? static_cast<LogicalDrive*>(found) : nullptr;
    };
    if (getFeature(featDeleteContainerAll) != 1) {
      QEL_NOT_SUPPORTED(ret, "FeatDeleteContainerAll is not supported on this controller.");
      return;
    }
    const int force = static_cast<int>(forceOption);
    if (force != kForceAny && force != kForceUnmounted) {
      QEL_API_ERROR(ret, "Invalid forceOption passed in deleteMultipleLogicalDrives()", kBadForceOption);
      return;
    }
    const unsigned long limit = extendedIdMode(functionalMode) ? maxSimpleVolumes : maxTopLevelLogicalDrives;
    if (deleteAll) {
      ids.clear();
      // Extended mode alone is not enough here: without the simple volume feature, collecting
      // stops at the lower-level limit maxTopLevelLogicalDrives. Drives at or above the limit are
      // skipped entirely and do not come back as not deleted.
      const unsigned long collectLimit =
          extendedIdMode(functionalMode) && getFeature(featSimpleVolumeMode) != 0 ? maxSimpleVolumes
                                                                                  : maxTopLevelLogicalDrives;
      FilterCollection all(this);
      all.apply("LogicalDrive", false);
      for (unsigned long i = 0; i < all.size(); ++i) {
        const auto id = static_cast<unsigned int>(all.elementAt(static_cast<int>(i))->getAddr2().logicalDriveID);
        if (id < collectLimit) ids.push_back(id);
      }
    }
    for (unsigned int id : ids) {
      LogicalDrive* drive = driveOf(id);
      // The null test must stay first, since the last condition dereferences the drive. The ID
      // limit is skipped for deleteAll because collecting has already applied one.
      const bool refused = drive == nullptr || (!deleteAll && id >= limit) ||
                           (force == kForceUnmounted && !unmountedEnough(*drive));
      if (refused) notDeleted.push_back(id);
    }
    // Removes one occurrence per refusal. An ID given twice was refused twice, so both copies go.
    for (unsigned int id : notDeleted) {
      auto it = std::find(ids.begin(), ids.end(), id);
      if (it != ids.end()) ids.erase(it);
    }
    if (ids.empty()) {
      QEL_API_ERROR(ret, "No logicaldrives in the list scheduled to be deleted.", kNothingToDelete);
      return;
    }
    // Built only from the IDs that passed, in their order. One drive without container information
    // stops the whole command before anything is deleted.
    std::vector<tag_REZ_CONTAINER> list(ids.size(), tag_REZ_CONTAINER{});
    for (size_t i = 0; i < ids.size(); ++i) {
      LogicalDrive* drive = driveOf(ids[i]);
      QelLogicalDriveInfo* info = drive != nullptr && drive->isInstanceOf("QelBasicLogicalDrive")
                                      ? static_cast<QelBasicLogicalDrive*>(drive)->getInfo()
                                      : nullptr;
      if (info == nullptr) {
        QEL_RESOURCE_ERROR(ret, "Could not find logical device after filtering.");
        return;
      }
      list[i] = info->containerRef();
    }
    qelWithWriteHandle(this, ret, [&](void* handle) {
      // In: the number of containers to delete. Out: how many entries at the front of the list
      // were not deleted, which is why the list is read again below.
      unsigned int count = static_cast<unsigned int>(list.size());
      const unsigned int status = RezDeleteMultipleContainer(handle, list.data(), &count);
      // Complete success has its own status here, not REZ_STS_SUCCESS. Every other status reports
      // an error, even if some of the drives were deleted.
      if (status != REZ_STS_ALL_CONTAINERS_DELETED) {
        // The second bound keeps a returned count larger than the list from reading past its end.
        for (unsigned int k = 0; k < count && k < list.size(); ++k) {
          const uint32_t uid = list[k].uid;
          for (unsigned int id : ids) {
            LogicalDrive* drive = driveOf(id);
            if (drive == nullptr) {
              QelErrorPrintf(__FILE__, __LINE__,
                             "!!!!Could not find the logicaldrive that was in the delete list!!!!: ID: %d", id);
              continue;
            }
            // The controller names leftovers by unique ID, the caller knows logical drive IDs; the
            // tree objects link the two. This relies on the tree still holding the drives after
            // the command.
            if (drive->getUniqueID() == uid) {
              notDeleted.push_back(id);
              break;
            }
          }
        }
        QEL_API_ERROR(ret, "Could not delete all the logicaldrives in the delete list", status);
      }
      // Filtered IDs come first, then the controller's leftovers. If 3 was refused and the
      // controller kept 7 out of 5 and 7, the caller gets 3, 7; after complete success only the
      // refused ones remain.
      ids = notDeleted;
    });
  });
}

STOR_NAMESPACE_END
