/*
 * Offers the storage library's logical-drive operations as free functions that return a status
 * code, 0 for success. Most name their drive by a _vdiskIdf; creation and the performance-mode
 * query take a controller number instead. The caller owns the Ret and reads it after the call for
 * the library's own account. Clearing and deleting can be refused before the library is asked to
 * act, and the returned code is then the only answer.
 */
#pragma once
// The logical-drive wrappers: each names its drive (or controller), calls one
// operation of the gateway's storage library in the shared wrapper shape
// (WrapperShape.h) and hands the library's record back in ret.

#include <string>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/instances/DiskIdentifiers.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/EnumDispatchOptions.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"

// Declared only, since a reference is all this header needs; a caller that reads the container
// must include its definition.
struct tag_REZ_CONTAINER;

// LogicalDriveSpec too is used by reference alone, so includers are spared its full header.
STOR_NAMESPACE_BEGIN
class LogicalDriveSpec;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

// The method that zeroes a whole drive; only it is refused on a mounted or
// partitioned drive.
constexpr int kInitClear = 1;

// On success the container receives the new drive's number. isVandrell3 does not influence the
// result.
unsigned int rezifCreateLogicalDrive(unsigned short controller, STORLIB_NS::LogicalDriveSpec& request,
                                     tag_REZ_CONTAINER& container, bool isVandrell3, bool verifyWithOs,
                                     STORLIB_NS::Ret& ret);
unsigned int rezifGetPerfModeParams(int controller, STORLIB_NS::EnumPerformanceMode mode,
                                    PERF_MODE_PARAMS& params, STORLIB_NS::Ret& ret);
unsigned int rezifSetLDCache(_vdiskIdf drive, STORLIB_NS::EnumLogicalDriveCacheMode readMode,
                             STORLIB_NS::EnumLogicalDriveCacheMode writeMode, STORLIB_NS::Ret& ret);
unsigned int rezifChangeLDName(_vdiskIdf drive, std::string name, STORLIB_NS::Ret& ret);
unsigned int rezifSynchronizeLogicalDrive(_vdiskIdf drive, bool synchronize, STORLIB_NS::Ret& ret);
// With kInitClear, 23 means mounted and 22 partitioned; other methods go to the library without
// that check.
unsigned int rezifInitializeLogicalDrive(_vdiskIdf drive, STORLIB_NS::EnumInitMethod method,
                                         STORLIB_NS::EnumPriorityLevel priority, STORLIB_NS::Ret& ret);
// Gives the same 23 and 22, except for an offline drive, which may be deleted whatever the host's
// use of it.
unsigned int rezifDeleteLogicalDrive(_vdiskIdf drive, STORLIB_NS::Ret& ret);
unsigned int rezifSetLDStripeSize(_vdiskIdf drive, STORLIB_NS::EnumStripeSize size, STORLIB_NS::Ret& ret);
unsigned int rezifModifyLogicalDrive(_vdiskIdf drive, const STORLIB_NS::LogicalDriveSpec& request,
                                     STORLIB_NS::Ret& ret);
unsigned int rezifSetLDState(_vdiskIdf drive, STORLIB_NS::EnumLogicalDeviceState state,
                             STORLIB_NS::EnumLogicalDeviceFOCmd command, unsigned long options, STORLIB_NS::Ret& ret);
unsigned int rezifSetPMEnabled(_vdiskIdf drive, bool enabled, STORLIB_NS::Ret& ret);
unsigned int rezifSetPMTimers(_vdiskIdf drive, unsigned long standby, unsigned long off, unsigned long verify,
                              STORLIB_NS::Ret& ret);
unsigned int rezifLocateDevice(_vdiskIdf drive, STORLIB_NS::EnumIdentifyOption option, STORLIB_NS::Ret& ret);
unsigned int rezifCreateSnapShot(_vdiskIdf source, _vdiskIdf target, bool backup, STORLIB_NS::Ret& ret);
unsigned int rezifRemoveSnapShot(_vdiskIdf drive, STORLIB_NS::Ret& ret);
unsigned int rezifSetVandrellPreferredCache(_vdiskIdf drive, STORLIB_NS::EnumVandrellPreferredSetting setting,
                                            STORLIB_NS::Ret& ret);
unsigned int rezifSetPreferredVandrellWriteCache(_vdiskIdf drive,
                                                 STORLIB_NS::EnumVandrellWriteCachePreferredSetting preference,
                                                 STORLIB_NS::EnumVandrellWriteCachePolicySetting policy,
                                                 STORLIB_NS::Ret& ret);

ACCESS_NAMESPACE_END
