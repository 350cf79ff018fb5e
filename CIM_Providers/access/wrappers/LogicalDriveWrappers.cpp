// The logical-drive wrappers over the gateway's storage library. Deleting a
// drive, and clearing it by initialisation, first reload the configuration
// and refuse a drive the host has mounted (23) or partitioned (22).
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"

#include <cstring>

#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

ACCESS_NAMESPACE_BEGIN

namespace {

using namespace STORLIB_NS;

constexpr int kOffline = 1;
constexpr int kHasPartition = 1;

// Reloads the library's tree and finds the drive on the new one by its
// logical-drive ID (the controller's list position differs from the ID once
// a number is free or hidden); null when the controller or drive is absent.
LogicalDrive* reloadAndFind(_vdiskIdf target) {
  gatewayLibrary()->getSystemConfig();
  Adapter* controller = gatewayLibrary()->getAdapter(static_cast<unsigned long>(target.adapterId));
  if (controller == nullptr) return nullptr;
  RaidObject* found = controller->getObject(logicalDriveAddress(target));
  // The class check is what makes the static_cast below valid, since getObject returns a plain
  // RaidObject.
  if (found == nullptr || !found->isInstanceOf("LogicalDrive")) return nullptr;
  return static_cast<LogicalDrive*>(found);
}

// True for every text except "none" and "unknown". A null mount point is read as an empty string
// and so counts as mounted: "/data" and null give true, "none" gives false.
bool isMountedOrUnknown(const LogicalDrive* drive) {
  const std::string mountPoint = drive->unixmountpoint ? drive->unixmountpoint.get() : "";
  return mountPoint != "none" && mountPoint != "unknown";
}

// 23 for a drive the host has mounted, 22 for one it has partitioned, else 0.
unsigned int hostUseOf(const LogicalDrive* drive) {
  // The mount is tested first, so a drive that is both mounted and partitioned gives 23.
  if (isMountedOrUnknown(drive)) return REZIF_LD_MOUNTED;
  if (static_cast<int>(drive->getHasPartition()) == kHasPartition) return REZIF_LD_HAS_PARTITION;
  return REZIF_SUCCESS;
}

}  // namespace

// The unnamed bool is accepted but has no effect on the call.
unsigned int rezifCreateLogicalDrive(unsigned short controller, LogicalDriveSpec& request, tag_REZ_CONTAINER& container,
                                     bool, bool verifyWithOs, Ret& ret) {
  const unsigned int result = runLibraryCall("rezifCreateLogicalDrive", ret, [&](StorLibPlugin& library) {
    return library.createLogicalDrive(Addr(controller), request, verifyWithOs);
  });
  // The new drive's number is taken from the library's record, and only on success; after a
  // failure the container keeps what the caller put there.
  if (result == REZIF_SUCCESS) container.container = ret.getUnsignedReturn();
  return result;
}

unsigned int rezifGetPerfModeParams(int controller, EnumPerformanceMode mode, PERF_MODE_PARAMS& params, Ret& ret) {
  return runLibraryCall("rezifGetPerfModeParams", ret, [&](StorLibPlugin& library) {
    Addr address;
    // Cleared before the controller number is set, so that number is the only part this function
    // fills in.
    address.clear();
    address.setAdapterID(static_cast<STORID_T>(static_cast<int64_t>(controller)));
    return library.GetPerfModeParameters(address, mode, params);
  });
}

// Both modes have the same enum type, so swapping them would compile without complaint; the
// library takes the read mode first.
unsigned int rezifSetLDCache(_vdiskIdf drive, EnumLogicalDriveCacheMode readMode, EnumLogicalDriveCacheMode writeMode,
                             Ret& ret) {
  return runLibraryCall("rezifSetLDCache", ret, [&](StorLibPlugin& library) {
    return library.setLogicalDriveCache(logicalDriveAddress(drive), readMode, writeMode);
  });
}

unsigned int rezifChangeLDName(_vdiskIdf drive, std::string name, Ret& ret) {
  // name is this function's own copy and outlives the call, so the c_str() pointer stays valid
  // while the library uses it.
  return runLibraryCall("rezifChangeLDName", ret, [&](StorLibPlugin& library) {
    return library.setLogicalDriveName(logicalDriveAddress(drive), name.c_str());
  });
}

// The flag goes to the library unchanged, so this one wrapper serves both of its values.
unsigned int rezifSynchronizeLogicalDrive(_vdiskIdf drive, bool synchronize, Ret& ret) {
  return runLibraryCall("rezifSynchronizeLogicalDrive", ret, [&](StorLibPlugin& library) {
    return library.synchronizeLogicalDrive(logicalDriveAddress(drive), synchronize);
  });
}

unsigned int rezifInitializeLogicalDrive(_vdiskIdf drive, EnumInitMethod method, EnumPriorityLevel priority,
                                         Ret& ret) {
  // Uses runWrapper and foldLibraryResult instead of runLibraryCall because a check may have to
  // come before the library operation. A refusal returns before the fold and leaves ret as the
  // caller passed it.
  return runWrapper("rezifInitializeLogicalDrive", [&](StorLibPlugin&) -> unsigned int {
    if (static_cast<int>(method) == kInitClear) {
      // A drive missing from the reloaded tree is not refused here; the request goes on and the
      // library's answer decides the result.
      if (LogicalDrive* found = reloadAndFind(drive)) {
        const unsigned int refusal = hostUseOf(found);
        if (refusal != REZIF_SUCCESS) return refusal;
      }
    }
    return foldLibraryResult(gatewayLibrary()->initializeLogicalDrive(logicalDriveAddress(drive), method, priority),
                             ret);
  });
}

unsigned int rezifDeleteLogicalDrive(_vdiskIdf drive, Ret& ret) {
  return runWrapper("rezifDeleteLogicalDrive", [&](StorLibPlugin&) -> unsigned int {
    LogicalDrive* found = reloadAndFind(drive);
    // An offline drive skips the host-use check: in state 1 and mounted it goes on to the delete,
    // while in state 2 it gives 23 if mounted, or 22 if only partitioned. A drive that was not
    // found also goes on, and the library answers for it.
    if (found != nullptr && static_cast<int>(found->getState()) != kOffline) {
      const unsigned int refusal = hostUseOf(found);
      if (refusal != REZIF_SUCCESS) return refusal;
    }
    // The drive is addressed again by its ID; the tree object found above serves only the checks.
    return foldLibraryResult(gatewayLibrary()->deleteLogicalDrive(logicalDriveAddress(drive)), ret);
  });
}

unsigned int rezifSetLDStripeSize(_vdiskIdf drive, EnumStripeSize size, Ret& ret) {
  return runLibraryCall("rezifSetLDStripeSize", ret, [&](StorLibPlugin& library) {
    return library.setStripeSize(logicalDriveAddress(drive), size);
  });
}

// Takes the specification as const, unlike rezifCreateLogicalDrive, whose request is a modifiable
// reference.
unsigned int rezifModifyLogicalDrive(_vdiskIdf drive, const LogicalDriveSpec& request, Ret& ret) {
  return runLibraryCall("rezifModifyLogicalDrive", ret, [&](StorLibPlugin& library) {
    return library.modifyLogicalDrive(logicalDriveAddress(drive), request);
  });
}

unsigned int rezifSetLDState(_vdiskIdf drive, EnumLogicalDeviceState state, EnumLogicalDeviceFOCmd command,
                             unsigned long options, Ret& ret) {
  // State, command and options are forwarded as given, with no reload and no mount or partition
  // check, unlike the delete.
  return runLibraryCall("rezifSetLDState", ret, [&](StorLibPlugin& library) {
    return library.setLogicalDriveState(logicalDriveAddress(drive), state, command, options);
  });
}

unsigned int rezifSetPMEnabled(_vdiskIdf drive, bool enabled, Ret& ret) {
  return runLibraryCall("rezifSetPMEnabled", ret, [&](StorLibPlugin& library) {
    return library.setPMLogicalDriveEnabled(logicalDriveAddress(drive), enabled);
  });
}

// The three timers share one type, so only their order (standby, off, verify) tells them apart;
// keep it the same in the declaration, here and in the library call.
unsigned int rezifSetPMTimers(_vdiskIdf drive, unsigned long standby, unsigned long off, unsigned long verify,
                              Ret& ret) {
  return runLibraryCall("rezifSetPMTimers", ret, [&](StorLibPlugin& library) {
    return library.setPMLogicalDriveTimers(logicalDriveAddress(drive), standby, off, verify);
  });
}

unsigned int rezifLocateDevice(_vdiskIdf drive, EnumIdentifyOption option, Ret& ret) {
  return runLibraryCall("rezifLocateDevice", ret, [&](StorLibPlugin& library) {
    return library.identifyDevice(logicalDriveAddress(drive), option);
  });
}

// Source and target have the same type and each is turned into an address of its own; the source
// must stay first.
unsigned int rezifCreateSnapShot(_vdiskIdf source, _vdiskIdf target, bool backup, Ret& ret) {
  return runLibraryCall("rezifCreateSnapShot", ret, [&](StorLibPlugin& library) {
    return library.createSnapshot(logicalDriveAddress(source), logicalDriveAddress(target), backup);
  });
}

unsigned int rezifRemoveSnapShot(_vdiskIdf drive, Ret& ret) {
  return runLibraryCall("rezifRemoveSnapShot", ret,
                        [&](StorLibPlugin& library) { return library.removeSnapshot(logicalDriveAddress(drive)); });
}

unsigned int rezifSetVandrellPreferredCache(_vdiskIdf drive, EnumVandrellPreferredSetting setting, Ret& ret) {
  return runLibraryCall("rezifSetVandrellPreferredCache", ret, [&](StorLibPlugin& library) {
    return library.setVandrellPreferredCache(logicalDriveAddress(drive), setting);
  });
}

// The preference and the policy are distinct enum types, so the compiler rejects a swap here.
unsigned int rezifSetPreferredVandrellWriteCache(_vdiskIdf drive, EnumVandrellWriteCachePreferredSetting preference,
                                                 EnumVandrellWriteCachePolicySetting policy, Ret& ret) {
  return runLibraryCall("rezifSetPreferredVandrellWriteCache", ret, [&](StorLibPlugin& library) {
    return library.setPreferredVandrellWriteCache(logicalDriveAddress(drive), preference, policy);
  });
}

ACCESS_NAMESPACE_END
