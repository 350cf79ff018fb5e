// The drive's spare roles: global hot spare, dedicated spare of chosen
// logical drives, and the controller's candidate-spare mark. Each operation
// runs the controller's failover-space call on a write handle held for the
// one operation; the drive object keeps its old role until the next tree
// build reads the controller's spare tables. A failing step ends an
// operation, and what earlier steps did on the controller stays done; a
// dedication checks every logical drive it names before the first command.

#include <vector>

#include <algorithm>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Logical/Chunk.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"
#include "rezapi/exports/devices/RezInitStorageDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kSpareDedicated = 2;

QelBasicLogicalDrive* asQelLogical(RaidObject* object) {
  return object != nullptr && object->isInstanceOf("QelBasicLogicalDrive") ? static_cast<QelBasicLogicalDrive*>(object)
                                                                            : nullptr;
}

// Why the drive may not carry the candidate-spare mark; null when it may.
// The mark sets the drive aside as a spare, so it goes only where the
// controller would take a spare: a drive that answers, is no JBOD and
// carries no member of a logical drive.
const char* refusedCandidate(const HardDrive& drive) {
  constexpr int kDriveDead = 2;
  constexpr int kMemberChunk = 0;
  if (drive.getState() == kDriveDead) return "HardDrive is dead";
  if (drive.jbod) return "HardDrive is a JBOD";
  for (const Chunk* chunk : drive.getChunkVector()) {
    if (chunk != nullptr && chunk->getChunkType() == kMemberChunk) return "HardDrive carries a logical drive's member";
  }
  return nullptr;
}

uint32_t containerNumberOf(const QelBasicLogicalDrive& drive) {
  return drive.getInfo() != nullptr ? drive.getInfo()->containerRef().container : 0xFFFFFFFFu;
}

// Inside an operation: the attachment (-2 without one), then the write
// handle (-6 without one), then body(handle, attachment).
template <class Body>
void withAttachmentAndHandle(QelHardDrive& drive, Ret& ret, Body&& body) {
  QelPhysicalDeviceAttach* attach = drive.attachment();
  if (attach == nullptr) {
    QEL_BAD_PARAMETER(ret, kNoAttachment, 0);
    return;
  }
  qelWithWriteHandle(&drive, ret, [&](void* handle) { body(handle, *attach); });
}

}  // namespace

QelBasicLogicalDrive* QelHardDrive::logicalBelowController(const Addr& address) const {
  return qelAdapter != nullptr ? asQelLogical(qelAdapter->getChild(address, true)) : nullptr;
}

// A drive the controller has not prepared for arrays gets its record first.
bool QelHardDrive::prepareForSpare(void* handle, QelPhysicalDeviceAttach& attach, Ret& ret) {
  const uint32_t usage = attach.recordWord(PDA_USAGE);
  if (usage != 0 && usage != 2 && usage != 4) return true;
  return QEL_CALL_SUCCEEDED(ret, "RezInitStorageDeviceForRez()",
                            RezInitStorageDeviceForRez(handle, 1, attach.rezDevice(), 1));
}

// One failover-space action for the drive, with the container or none.
bool QelHardDrive::failoverSpace(void* handle, QelPhysicalDeviceAttach& attach, const QelBasicLogicalDrive* logical,
                                 unsigned int action, const char* callText, Ret& ret) {
  tag_REZ_CONTAINER container{};
  if (logical != nullptr && logical->getInfo() != nullptr) container = logical->getInfo()->containerRef();
  REZ_STORAGE_DEVICE device = *attach.rezDevice();
  unsigned int count = 1;
  return QEL_CALL_SUCCEEDED(
      ret, callText,
      RezFailoverSpace(handle, logical != nullptr ? &container : nullptr, action, &count, &device));
}

Ret QelHardDrive::createGlobalHotSpare() {
  return qelRunOperation("QelHardDrive::createGlobalHotSpare()", [&](Ret& ret) {
    withAttachmentAndHandle(*this, ret, [&](void* handle, QelPhysicalDeviceAttach& attach) {
      if (!prepareForSpare(handle, attach, ret)) return;
      failoverSpace(handle, attach, nullptr, REZ_FO_ASSIGN_GLOBAL, "RezFailoverSpace(x,x,REZ_FF_ADD_GLOBAL_SPARE,x,x)",
                    ret);
    });
  });
}

Ret QelHardDrive::createCandidateHotSpare() {
  return qelRunOperation("QelHardDrive::createCandidateHotSpare()", [&](Ret& ret) {
    qelWithWriteHandle(this, ret, [&](void* handle) {
      QelPhysicalDeviceAttach* attach = attachment();
      if (attach == nullptr) {
        QEL_BAD_PARAMETER(ret, "HardDrive had no REZ attachment", 0);
        return;
      }
      if (const char* refused = refusedCandidate(*this)) {
        QEL_BAD_PARAMETER(ret, refused, 0);
        return;
      }
      if (!prepareForSpare(handle, *attach, ret)) return;
      failoverSpace(handle, *attach, nullptr, REZ_FO_SET_CANDIDATE,
                    "RezFailoverSpace(x,x,REZ_FF_ADD_CANDIDATE_SPARE,x,x)", ret);
    });
  });
}

Ret QelHardDrive::createAssignedHotSpare(LogicalDrive* logicalDrive) {
  return qelRunOperation("QelHardDrive::createAssignedHotSpare(LogicalDrive *)", [&](Ret& ret) {
    if (logicalDrive == nullptr) {
      QEL_BAD_PARAMETER(ret, "pLogicalDriveIN==NULL", 0);
      return;
    }
    QelBasicLogicalDrive* logical = asQelLogical(logicalDrive);
    if (logical == nullptr) {
      QEL_BAD_PARAMETER(ret, "pLogicalDriveIN parameter is not an QelBasicLogicalDrive", 0);
      return;
    }
    // The container record names a container of the logical drive's own
    // controller: sent to this drive's controller it would dedicate the
    // drive to whatever container there has the same identity.
    if (logical->getAddr2().getAdapterID() != getAddr2().getAdapterID()) {
      QEL_BAD_PARAMETER(ret, "pLogicalDriveIN is a logical drive of another controller", 0);
      return;
    }
    withAttachmentAndHandle(*this, ret, [&](void* handle, QelPhysicalDeviceAttach& attach) {
      if (!prepareForSpare(handle, attach, ret)) return;
      failoverSpace(handle, attach, logical, REZ_FO_ASSIGN_DEDICATED, "RezFailoverSpace(x,x,REZ_FF_ADDFAILOVER,x,x)",
                    ret);
    });
  });
}

Ret QelHardDrive::createAssignedHotSpare(const AddrCollection& logicalDrives) {
  return qelRunOperation("QelHardDrive::createAssignedHotSpare(const AddrCollection &)", [&](Ret& ret) {
    withAttachmentAndHandle(*this, ret, [&](void* handle, QelPhysicalDeviceAttach& attach) {
      // Every address is resolved before anything is sent: a list with one
      // that names no logical drive changes no role.
      std::vector<QelBasicLogicalDrive*> targets;
      for (unsigned long i = 0; i < logicalDrives.getAddrCount(); ++i) {
        QelBasicLogicalDrive* logical = logicalBelowController(logicalDrives.getAddr(i));
        if (logical == nullptr) {
          QEL_BAD_PARAMETER(ret, "pQelLogical==NULL", 0);
          return;
        }
        targets.push_back(logical);
      }
      if (!prepareForSpare(handle, attach, ret)) return;
      for (QelBasicLogicalDrive* logical : targets) {
        if (!failoverSpace(handle, attach, logical, REZ_FO_ASSIGN_DEDICATED,
                           "RezFailoverSpace(x,x,REZ_FF_ADDFAILOVER,x,x)", ret)) {
          return;
        }
      }
    });
  });
}

Ret QelHardDrive::deleteHotSpare() {
  return qelRunOperation("QelHardDrive::deleteHotSpare()", [&](Ret& ret) {
    withAttachmentAndHandle(*this, ret, [&](void* handle, QelPhysicalDeviceAttach& attach) {
      // A release of a drive that stands by for nothing releases nothing:
      // answered as a bad request, so that 0 always means a role went.
      const bool candidate = attach.recordWord(PDA_CANDIDATE_SPARE) != 0;
      const bool dedicated = std::any_of(assignedLogicalDrives.begin(), assignedLogicalDrives.end(),
                                         [](LogicalDrive* d) { return asQelLogical(d) != nullptr; });
      if (!candidate && spareType != kSpareGlobal && !dedicated) {
        QEL_BAD_PARAMETER(ret, "HardDrive holds no hot spare role", static_cast<int>(spareType));
        return;
      }
      if (candidate &&
          !failoverSpace(handle, attach, nullptr, REZ_FO_CLEAR_CANDIDATE,
                         "RezFailoverSpace(x,x,REZ_FF_REMOVE_CANDIDATE_SPARE,x,x)", ret)) {
        return;
      }
      if (spareType == kSpareGlobal &&
          !failoverSpace(handle, attach, nullptr, REZ_FO_REMOVE_GLOBAL,
                         "RezFailoverSpace(x,x,REZ_FF_REMOVE_GLOBAL_SPARE,x,x)", ret)) {
        return;
      }
      for (LogicalDrive* assigned : assignedLogicalDrives) {
        QelBasicLogicalDrive* logical = asQelLogical(assigned);
        if (logical == nullptr) continue;
        if (!failoverSpace(handle, attach, logical, REZ_FO_REMOVE_DEDICATED,
                           "RezFailoverSpace(x,x,REZ_FF_REMOVEFAILOVER,x,x)", ret)) {
          return;
        }
      }
    });
  });
}

Ret QelHardDrive::deleteAssignedHotSpare(const AddrCollection& logicalDrives) {
  return qelRunOperation("QelHardDrive::deleteAssignedHotSpare(const AddrCollection &)", [&](Ret& ret) {
    if (spareType != kSpareDedicated) {
      QEL_BAD_PARAMETER(ret, "spareType != SPARE_DEDICATED", static_cast<int>(spareType));
      return;
    }
    // Every address is checked before anything is sent.
    std::vector<QelBasicLogicalDrive*> targets;
    for (unsigned long i = 0; i < logicalDrives.getAddrCount(); ++i) {
      QelBasicLogicalDrive* logical = logicalBelowController(logicalDrives.getAddr(i));
      if (logical == nullptr) {
        QEL_BAD_PARAMETER(ret, "Invalid logical drive specified", 0);
        return;
      }
      if (!protects(containerNumberOf(*logical))) {
        QEL_BAD_PARAMETER(ret, "Logical drive not protected by spare", 0);
        return;
      }
      targets.push_back(logical);
    }
    withAttachmentAndHandle(*this, ret, [&](void* handle, QelPhysicalDeviceAttach& attach) {
      for (QelBasicLogicalDrive* logical : targets) {
        if (!failoverSpace(handle, attach, logical, REZ_FO_REMOVE_DEDICATED,
                           "RezFailoverSpace(x,x,REZ_FF_REMOVEFAILOVER,x,x)", ret)) {
          return;
        }
      }
    });
  });
}

// Whether a logical drive of the dedicated list is that container.
bool QelHardDrive::protects(uint32_t containerNumber) const {
  for (LogicalDrive* assigned : assignedLogicalDrives) {
    QelBasicLogicalDrive* logical = asQelLogical(assigned);
    if (logical != nullptr && containerNumberOf(*logical) == containerNumber) return true;
  }
  return false;
}

STOR_NAMESPACE_END
