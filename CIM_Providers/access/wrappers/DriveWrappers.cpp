/*
 * Turns disk keys into library addresses and runs one library operation on them, with the outcome
 * in the return code and ret. Each public wrapper supplies a name and a lambda; the helpers
 * onDrive, onDriveSet and onDriveAsSet build the addresses first and then hand the lambda to
 * runLibraryCall. The helpers differ in what the operation expects: a single drive address, or a
 * controller address with a collection of drives. The enclosure and uninitialize wrappers build
 * their addresses themselves, because their controller comes from a separate argument.
 */
#include "CIM_Providers/access/wrappers/DriveWrappers.h"

#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/EnumTaskValues.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Addr;
using STORLIB_NS::AddrCollection;
using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

// The secure erase's task type.
constexpr int kSecureEraseTask = 13;

// Shared path of the wrappers whose library operation takes one drive address; the address is made
// from the key before the library is asked for.
template <typename Call>
unsigned int onDrive(const char* name, const _pdiskIdf& key, Ret& ret, Call call) {
  const Addr address = driveAddress(key);
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, address); });
}

// The drives of the keys, in order, and the controller they share. False,
// logged, for an empty list or one that names more than one controller: a
// drive set goes to one controller only.
bool driveSet(const std::vector<_pdiskIdf>& keys, Addr& controller, AddrCollection& drives) {
  // This test must come first, since the code below reads keys.front(), which an empty vector does
  // not have.
  if (keys.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list empty!");
    return false;
  }
  for (const _pdiskIdf& key : keys) {
    // Each key is compared with the first one. With adapter ids 0, 0, 1 the third key ends the
    // loop after two addresses were added, so drives is only meaningful when the answer is true.
    if (key.adapterId != keys.front().adapterId) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Pdisk list spans controllers");
      return false;
    }
    drives.addAddr(driveAddress(key));
  }
  // Any key would give the same controller here, as the loop has shown that they all agree.
  controller = controllerAddress(static_cast<unsigned long>(keys.front().adapterId));
  return true;
}

template <typename Call>
unsigned int onDriveSet(const char* name, const std::vector<_pdiskIdf>& keys, Ret& ret, Call call) {
  Addr controller;
  AddrCollection drives;
  // A refused list returns before runLibraryCall, so no command is sent and this helper leaves ret
  // as the caller passed it. The partly filled collection is local and goes away with the return.
  if (!driveSet(keys, controller, drives)) return REZIF_INVALID_PARAM;
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, controller, drives); });
}

// The one-drive collection of the key, on its controller.
template <typename Call>
unsigned int onDriveAsSet(const char* name, const _pdiskIdf& key, Ret& ret, Call call) {
  // A single key can be neither empty nor spread over controllers, so the checks of driveSet are
  // not needed and this helper has no refusal of its own.
  const Addr controller = controllerAddress(static_cast<unsigned long>(key.adapterId));
  AddrCollection drives;
  drives.addAddr(driveAddress(key));
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, controller, drives); });
}

}  // namespace

unsigned int rezifFlashSasHarddrive(_pdiskIdf key, std::string imagePath, unsigned long packetSize,
                                    unsigned char mode, Ret& ret) {
  return onDrive("rezifFlashSasHarddrive", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    // The path is the wrapper's own copy, so the pointer from c_str() stays valid until the
    // library call has returned.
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
    // The enable flag is turned into the library's mode number: true gives 0, false gives 1.
    return l.setPhysicalDriveCache(a, STORLIB_NS::EnumHardDriveCacheMode(enable ? 0 : 1));
  });
}

unsigned int rezifPDiskSecureErase(_pdiskIdf key, char* password, Ret& ret) {
  return onDrive("rezifPDiskSecureErase", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    // Secure erase has no library call of its own here: it is started as a general task on the
    // drive, with the task type selecting the erase and the password as the task's argument.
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
  // The text argument is left unnamed because startHardDriveTask is given only the address and the
  // task.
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

unsigned int rezifInitializeHardDrive(_pdiskIdf key, Ret& ret) {
  return onDriveAsSet("rezifInitializeHardDrive", key, ret, [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) {
    // The library call is the one behind rezifInitializeHardDriveSet, with a set of one drive and
    // the flag fixed to false.
    return l.initializeHardDriveSet(c, d, false);
  });
}

unsigned int rezifAddDriveToVandrellPool(_pdiskIdf key, Ret& ret) {
  return onDriveAsSet("rezifAddDriveToVandrellPool", key, ret,
                      [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) { return l.addDriveToVandrellPool(c, d); });
}

unsigned int rezifProtectHardDriveSet(std::vector<_pdiskIdf>& keys, bool bAllDrives, bool bProtect, Ret& ret) {
  return onDriveSet("rezifProtectHardDriveSet", keys, ret, [&](StorLibPlugin& l, const Addr& c, AddrCollection& d) {
    // The key list is checked even when bAllDrives is set, so the caller must still name at least
    // one drive; its adapter id picks the controller.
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

// Does not go through driveSet: the controller is the adapter argument, while each drive address
// is built from its own key. An empty list therefore still reaches the library, with an empty
// collection.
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
  // Only this result gets the extra debug line; other codes are returned without it.
  if (result == REZIF_UNKNOWN_ERROR) KyvLogMsg(KYV_LOG_DEBUG, "Failed to execute rezifUninitializeHardDriveSet %d", 0);
  return result;
}

unsigned int afaifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, Ret& ret) {
  // Starts from the controller's address and fills in channel and device, so the enclosure is
  // addressed like a device on that controller. A location of 0x0000000200000005 gives channel 2
  // and device 5.
  Addr address = controllerAddress(adapter);
  address.setChannelID(static_cast<STORID_T>(location >> 32));
  address.setDeviceID(static_cast<STORID_T>(location & 0xFFFFFFFFull));
  return runLibraryCall("afaifBlinkEnclosure", ret,
                        [&](StorLibPlugin& l) { return l.identifyDevice(address, option); });
}

unsigned int oruifBlinkEnclosure(unsigned short adapter, unsigned long long location,
                                 STORLIB_NS::EnumIdentifyOption option, Ret& ret) {
  // Same operation under a second name; runLibraryCall is given the name afaifBlinkEnclosure for
  // both.
  return afaifBlinkEnclosure(adapter, location, option, ret);
}

unsigned int flashExpanderImage(_pdiskIdf key, std::string imagePath, STORLIB_NS::EnumSES2EnclosureUpgradeType type,
                                unsigned long packetSize, unsigned long mode, Ret& ret) {
  return onDrive("flashExpanderImage", key, ret, [&](StorLibPlugin& l, const Addr& a) {
    // The library takes the mode as one byte, so higher bits are dropped: 0x102 is sent as 0x02.
    return l.upgradeSES2EnclosureFirmware(a, imagePath.c_str(), type, packetSize, static_cast<unsigned char>(mode & 0xFF));
  });
}

ACCESS_NAMESPACE_END
