#include "CIM_Providers/access/wrappers/DriveWrappers.h"

#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Tree/System.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Addr;
using STORLIB_NS::AddrCollection;
using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

// The secure erase's task type.
constexpr int kSecureEraseTask = 13;

// The library's drive objects keep their spare role until its tree is read
// again. A spare change reads it at once, so that the cache refresh queued
// after the call, and the next call on the drive, see the controller's
// spares as they now are.
void rereadSpares(StorLibPlugin& library) { library.getSystemConfig(); }

// The controller family's spare type of a global spare.
constexpr STORLIB_NS::EnumSpareType kGlobalSpareType = STORLIB_NS::EnumSpareType(1);

// Success when the drive at the address is a global spare and holds no
// other spare role (no dedicated logical drive, no candidate mark); else the
// library's bad-parameter answer with the drive's spare type, as it refuses
// a release of a role the drive does not hold.
Ret refusalUnlessOnlyGlobalSpare(StorLibPlugin& library, const Addr& address) {
  STORLIB_NS::System* system = library.getSystem();
  STORLIB_NS::RaidObject* object = system == nullptr ? nullptr : system->getObject(address);
  Ret answer;
  if (object == nullptr || !object->isInstanceOf("HardDrive")) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk is not a hard drive of the configuration");
    answer.setBadParam(0);
    return answer;
  }
  const auto* drive = static_cast<const STORLIB_NS::HardDrive*>(object);
  if (drive->getSpareType() == kGlobalSpareType && drive->getAssignedLogicalDriveCount() == 0 &&
      !drive->isCandidateSpare) {
    return answer;
  }
  KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk is not a global spare only, spare type %d", drive->getSpareType());
  answer.setBadParam(drive->getSpareType());
  return answer;
}

template <typename Call>
unsigned int onDrive(const char* name, const _pdiskIdf& key, Ret& ret, Call call) {
  const Addr address = driveAddress(key);
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, address); });
}

// The drives of the keys, in order, and the controller they share. False,
// logged, for an empty list or one that names more than one controller: a
// drive set goes to one controller only.
bool driveSet(const std::vector<_pdiskIdf>& keys, Addr& controller, AddrCollection& drives) {
  if (keys.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list empty!");
    return false;
  }
  for (const _pdiskIdf& key : keys) {
    if (key.adapterId != keys.front().adapterId) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list spans controllers");
      return false;
    }
    drives.addAddr(driveAddress(key));
  }
  controller = controllerAddress(static_cast<unsigned long>(keys.front().adapterId));
  return true;
}

template <typename Call>
unsigned int onDriveSet(const char* name, const std::vector<_pdiskIdf>& keys, Ret& ret, Call call) {
  Addr controller;
  AddrCollection drives;
  if (!driveSet(keys, controller, drives)) return REZIF_INVALID_PARAM;
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, controller, drives); });
}

// The one-drive collection of the key, on its controller.
template <typename Call>
unsigned int onDriveAsSet(const char* name, const _pdiskIdf& key, Ret& ret, Call call) {
  const Addr controller = controllerAddress(static_cast<unsigned long>(key.adapterId));
  AddrCollection drives;
  drives.addAddr(driveAddress(key));
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, controller, drives); });
}

}  // namespace

unsigned int rezifFlashSasHarddrive(_pdiskIdf key, std::string imagePath, unsigned long packetSize,
                                    unsigned char mode, Ret& ret) {
  return onDrive("rezifFlashSasHarddrive", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    return l.upgradeSASDriveMicrocode(a, imagePath.c_str(), packetSize, mode);
  });
}

unsigned int flashSATADriveMicrocode(_pdiskIdf key, std::string imagePath, unsigned long packetSize,
                                     unsigned char mode, Ret& ret) {
  return onDrive("flashSATADriveMicrocode", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    return l.upgradeSATADriveMicrocode(a, imagePath.c_str(), packetSize, mode);
  });
}

unsigned int rezifPDiskSetWriteCacheEnable(_pdiskIdf key, bool enable, Ret& ret) {
  return onDrive("rezifPDiskSetWriteCacheEnable", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    return l.setPhysicalDriveCache(a, STORLIB_NS::EnumHardDriveCacheMode(enable ? 0 : 1));
  });
}

unsigned int rezifPDiskSecureErase(_pdiskIdf key, char* password, Ret& ret) {
  return onDrive("rezifPDiskSecureErase", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    return l.startTask(a, STORLIB_NS::EnumTaskType(kSecureEraseTask), password);
  });
}

unsigned int rezifLocateDevice(_pdiskIdf key, STORLIB_NS::EnumIdentifyOption option, Ret& ret) {
  return onDrive("rezifLocateDevice", key, ret,
                 [&](StorLibPlugin& l, const Addr& a) { return l.identifyDevice(a, option); });
}

unsigned int rezifDownHardDrive(_pdiskIdf key, bool flag, Ret& ret) {
  return onDrive("rezifDownHardDrive", key, ret, [&](StorLibPlugin& l, const Addr& a) { return l.downHardDrive(a, flag); });
}

unsigned int rezifStartHardDriveTask(_pdiskIdf key, STORLIB_NS::EnumHardDriveTask task, char*, Ret& ret) {
  return onDrive("rezifStartHardDriveTask", key, ret,
                 [&](StorLibPlugin& l, const Addr& a) { return l.startHardDriveTask(a, task); });
}

unsigned int rezifDeleteJBOD(_pdiskIdf key, Ret& ret) {
  return onDrive("rezifDeleteJBOD", key, ret, [&](StorLibPlugin& l, const Addr& a) { return l.deleteJBOD(a); });
}

unsigned int rezifCreateJBOD(_pdiskIdf key, Ret& ret) {
  return onDrive("rezifCreateJBOD", key, ret, [&](StorLibPlugin& l, const Addr& a) { return l.createJBOD(a); });
}

unsigned int rezifChangeDiskState(_pdiskIdf& key, STORLIB_NS::EnumPhysicalDeviceState state, Ret& ret) {
  return onDrive("rezifChangeDiskState", key, ret,
                 [&](StorLibPlugin& l, const Addr& a) { return l.setDeviceState(a, state); });
}

unsigned int rezifUnassignGlobalSpare(_pdiskIdf& key, Ret& ret) {
  return onDrive("rezifUnassignGlobalSpare", key, ret,
                 [&](StorLibPlugin& l, const Addr& a) {
                   // The library's release takes every role the drive holds:
                   // it may run only where the global role is the one there is.
                   Ret answer = refusalUnlessOnlyGlobalSpare(l, a);
                   if (answer.getReturn() != 0) return answer;
                   answer = l.deleteHotSpare(a);
                   rereadSpares(l);
                   return answer;
                 });
}

unsigned int rezifInitializeHardDrive(_pdiskIdf key, Ret& ret) {
  return onDriveAsSet("rezifInitializeHardDrive", key, ret, [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) {
    return l.initializeHardDriveSet(c, d, false);
  });
}

unsigned int rezifAddDriveToVandrellPool(_pdiskIdf key, Ret& ret) {
  return onDriveAsSet("rezifAddDriveToVandrellPool", key, ret,
                      [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) { return l.addDriveToVandrellPool(c, d); });
}

unsigned int rezifUnassignPoolSpare(_pdiskIdf& key, Ret& ret, unsigned short logicalDriveId) {
  AddrCollection logicalDrives;
  logicalDrives.addAddr(logicalDriveAddress(_vdiskIdf{key.adapterId, logicalDriveId}));
  return onDrive("rezifUnassignPoolSpare", key, ret,
                 [&](StorLibPlugin& l, const Addr& a) {
                   const Ret answer = l.deleteAssignedHotSpare(a, logicalDrives);
                   rereadSpares(l);
                   return answer;
                 });
}

unsigned int rezifProtectHardDriveSet(std::vector<_pdiskIdf>& keys, bool bAllDrives, bool bProtect, Ret& ret) {
  return onDriveSet("rezifProtectHardDriveSet", keys, ret, [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) {
    return l.protectHardDriveSet(c, d, bAllDrives, bProtect);
  });
}

unsigned int rezifInitializeHardDriveSet(std::vector<_pdiskIdf>& keys, bool flag, Ret& ret) {
  return onDriveSet("rezifInitializeHardDriveSet", keys, ret, [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) {
    return l.initializeHardDriveSet(c, d, flag);
  });
}

unsigned int rezifRemoveDriveFromVandrellPool(std::vector<_pdiskIdf>& keys, Ret& ret) {
  return onDriveSet("rezifRemoveDriveFromVandrellPool", keys, ret,
                    [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) { return l.removeDriveFromVandrellPool(c, d); });
}

unsigned int rezifUninitializeHardDriveSet(unsigned short adapter, std::vector<_pdiskIdf>& keys, Ret& ret) {
  AddrCollection drives;
  for (const _pdiskIdf& key : keys) {
    KyvLogMsg(KYV_LOG_DEBUG, " rezifUninitializeHardDriveSet for PD - %d_%d_%d", key.adapterId, key.channelId,
              key.deviceId);
    drives.addAddr(driveAddress(key));
  }
  const Addr controller = controllerAddress(adapter);
  const unsigned int result = runLibraryCallCatchingAll(
      "rezifUninitializeHardDriveSet", ret,
      [&](StorLibPlugin& l) { return l.uninitializeHardDriveSet(controller, drives); });
  if (result == REZIF_UNKNOWN_ERROR) KyvLogMsg(KYV_LOG_DEBUG, "Failed to execute rezifUninitializeHardDriveSet %d", 0);
  return result;
}

unsigned int rezifCreateSpare(std::vector<_pdiskIdf>& keys, Ret& ret, unsigned int logicalDriveId) {
  return runWrapper("rezifCreateSpare", [&](StorLibPlugin& library) -> unsigned int {
    if (keys.empty()) return REZIF_INVALID_PARAM;
    for (const _pdiskIdf& key : keys) {
      if (key.adapterId != keys.front().adapterId) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list spans controllers");
        return REZIF_INVALID_PARAM;
      }
    }
    const bool dedicated = logicalDriveId != kGlobalSpare;
    AddrCollection logicalDrives;
    if (dedicated) {
      const Addr target = logicalDriveAddress(_vdiskIdf{keys.front().adapterId, static_cast<int>(logicalDriveId)});
      STORLIB_NS::System* system = library.getSystem();
      if (system == nullptr || system->getObject(target) == nullptr) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Volume: %d does not exist", static_cast<int>(logicalDriveId));
        return REZIF_INVALID_PARAM;
      }
      logicalDrives.addAddr(target);
    }
    unsigned int result = REZIF_SUCCESS;
    for (const _pdiskIdf& key : keys) {
      const Addr drive = driveAddress(key);
      const Ret answer = dedicated ? library.createAssignedHotSpare(drive, logicalDrives)
                                   : library.createGlobalHotSpare(drive);
      if (foldLibraryResult(answer, ret) != REZIF_SUCCESS) result = REZIF_FW_FAILURE;
    }
    rereadSpares(library);
    return result;
  });
}

unsigned int afaifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, Ret& ret) {
  Addr address = controllerAddress(adapter);
  address.setChannelID(static_cast<STORID_T>(location >> 32));
  address.setDeviceID(static_cast<STORID_T>(location & 0xFFFFFFFFull));
  return runLibraryCall("afaifBlinkEnclosure", ret,
                        [&](StorLibPlugin& l) { return l.identifyDevice(address, option); });
}

unsigned int oruifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, Ret& ret) {
  return afaifBlinkEnclosure(adapter, location, option, ret);
}

unsigned int flashExpanderImage(_pdiskIdf key, std::string imagePath, STORLIB_NS::EnumSES2EnclosureUpgradeType type,
                                unsigned long packetSize, unsigned long mode, Ret& ret) {
  return onDrive("flashExpanderImage", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    return l.upgradeSES2EnclosureFirmware(a, imagePath.c_str(), type, packetSize, static_cast<unsigned char>(mode & 0xFF));
  });
}

ACCESS_NAMESPACE_END
