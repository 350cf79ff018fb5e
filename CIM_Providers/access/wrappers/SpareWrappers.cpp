#include "CIM_Providers/access/wrappers/SpareWrappers.h"

#include <set>
#include <tuple>

#include "CIM_Providers/access/wrappers/DriveRoleChecks.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Addr;
using STORLIB_NS::AddrCollection;
using STORLIB_NS::HardDrive;
using STORLIB_NS::LogicalDrive;
using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

// The library's drive objects keep their spare role until its tree is read
// again.
void rereadTree(StorLibPlugin& library) { library.getSystemConfig(); }

// One request: the role (global, or dedicated to one logical drive), whether
// it is given or taken, and the drives it names.
class SpareRequest {
 public:
  SpareRequest(std::vector<_pdiskIdf>& keys, unsigned int logicalDriveId, bool assign)
      : keys_(keys), logicalDriveId_(logicalDriveId), assign_(assign) {}

  unsigned int run(StorLibPlugin& library, Ret& ret) {
    const unsigned int checked = check(library, ret);
    if (checked != REZIF_SUCCESS) return checked;
    std::vector<Addr> changed;
    for (size_t i = 0; i < drives_.size(); ++i) {
      const Ret answer = send(library, drives_[i], assign_);
      if (answer.getReturn() != 0) {
        ret = answer;
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk %d_%d_%d: the controller refused the spare change",
                  keys_[i].adapterId, keys_[i].channelId, keys_[i].deviceId);
        undo(library, changed);
        return REZIF_FW_FAILURE;
      }
      ret = answer;
      if (!heldBefore_[i]) changed.push_back(drives_[i]);
    }
    rereadTree(library);
    return REZIF_SUCCESS;
  }

 private:
  bool dedicated() const { return logicalDriveId_ != kGlobalSpare; }

  // Every drive of the list against the tree; nothing is sent.
  unsigned int check(StorLibPlugin& library, Ret& ret) {
    if (keys_.empty()) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list empty!");
      return REZIF_INVALID_PARAM;
    }
    std::set<std::tuple<int, int, int>> named;
    for (const _pdiskIdf& key : keys_) {
      if (key.adapterId != keys_.front().adapterId) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list spans controllers");
        return REZIF_INVALID_PARAM;
      }
      if (!named.insert(std::make_tuple(key.adapterId, key.channelId, key.deviceId)).second) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk %d_%d_%d is named twice", key.adapterId, key.channelId, key.deviceId);
        return REZIF_INVALID_PARAM;
      }
    }
    std::vector<Addr> addresses;
    for (const _pdiskIdf& key : keys_) addresses.push_back(driveAddress(key));
    // A drive pushed back since the monitor's last read is taken on the
    // tree read again; the logical drive and the drives are looked up after.
    readTreeAgainForGoneDrives(library, addresses);
    const LogicalDrive* logical = nullptr;
    if (dedicated()) {
      const Addr target = logicalDriveAddress(_vdiskIdf{keys_.front().adapterId, static_cast<int>(logicalDriveId_)});
      logical = treeLogicalDrive(library, target);
      if (logical == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Volume: %d does not exist", static_cast<int>(logicalDriveId_));
        return REZIF_INVALID_PARAM;
      }
      logicalDrives_.addAddr(target);
    }
    for (const _pdiskIdf& key : keys_) {
      const Addr address = driveAddress(key);
      HardDrive* drive = treeHardDrive(library, address);
      const char* refusal = drive == nullptr ? "it is not a hard drive of the configuration"
                            : assign_        ? spareAssignmentRefusal(*drive, logical)
                                             : spareReleaseRefusal(*drive, logical);
      if (refusal != nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk %d_%d_%d refused: %s", key.adapterId, key.channelId, key.deviceId,
                  refusal);
        ret = Ret();
        ret.setBadParam(drive == nullptr ? 0 : static_cast<int>(drive->getSpareType()));
        return REZIF_FW_FAILURE;
      }
      drives_.push_back(address);
      // An assignment the drive already holds is sent again (the controller
      // answers it) but is not taken back by an undo.
      heldBefore_.push_back(assign_ && (logical == nullptr ? static_cast<int>(drive->getSpareType()) == 1
                                                           : isDedicatedTo(*drive, *logical)));
    }
    return REZIF_SUCCESS;
  }

  Ret send(StorLibPlugin& library, const Addr& drive, bool give) {
    if (give) return dedicated() ? library.createAssignedHotSpare(drive, logicalDrives_) : library.createGlobalHotSpare(drive);
    return dedicated() ? library.deleteAssignedHotSpare(drive, logicalDrives_) : library.deleteHotSpare(drive);
  }

  // The drives changed before a refusal get their old role back, on the
  // tree read again (the library sends a release by the role it reads).
  void undo(StorLibPlugin& library, const std::vector<Addr>& changed) {
    rereadTree(library);
    if (changed.empty()) return;
    for (const Addr& drive : changed) {
      if (send(library, drive, !assign_).getReturn() != 0)
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] A spare change could not be taken back");
    }
    rereadTree(library);
  }

  std::vector<_pdiskIdf>& keys_;
  const unsigned int logicalDriveId_;
  const bool assign_;
  AddrCollection logicalDrives_;
  std::vector<Addr> drives_;
  std::vector<bool> heldBefore_;
};

unsigned int changeSpares(const char* name, std::vector<_pdiskIdf>& keys, Ret& ret, unsigned int logicalDriveId,
                          bool assign) {
  // Releasing no drive asks nothing.
  if (!assign && keys.empty()) return REZIF_SUCCESS;
  return runWrapper(name, [&](StorLibPlugin& library) -> unsigned int {
    return SpareRequest(keys, logicalDriveId, assign).run(library, ret);
  });
}

}  // namespace

unsigned int rezifCreateSpare(std::vector<_pdiskIdf>& keys, Ret& ret, unsigned int logicalDriveId) {
  return changeSpares("rezifCreateSpare", keys, ret, logicalDriveId, true);
}

unsigned int rezifUnassignSpares(std::vector<_pdiskIdf>& keys, Ret& ret, unsigned int logicalDriveId) {
  return changeSpares("rezifUnassignSpares", keys, ret, logicalDriveId, false);
}

unsigned int rezifUnassignGlobalSpare(_pdiskIdf& key, Ret& ret) {
  std::vector<_pdiskIdf> keys{key};
  return changeSpares("rezifUnassignGlobalSpare", keys, ret, kGlobalSpare, false);
}

unsigned int rezifUnassignPoolSpare(_pdiskIdf& key, Ret& ret, unsigned short logicalDriveId) {
  std::vector<_pdiskIdf> keys{key};
  return changeSpares("rezifUnassignPoolSpare", keys, ret, logicalDriveId, false);
}

ACCESS_NAMESPACE_END
