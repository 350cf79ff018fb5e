#pragma once
// The wrappers that address a whole controller: each calls one operation of
// the gateway's storage library on the controller's address in the shared
// wrapper shape (WrapperShape.h) and hands the library's record back in ret.
// Those noted "catching all" answer 8 for every exception, a missing
// library included; the others answer 21 without a library.

#include <string>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Ret.h"

ACCESS_NAMESPACE_BEGIN

// The controller status of a firmware image the board does not support.
constexpr int kUnsupportedFirmwareImage = 745;

// Catching all.
unsigned int rezifSetGlobalMaxSASPhyLinkRate(unsigned short adapter, STORLIB_NS::EnumGlobalMaxSASPhyLinkRate rate,
                                             STORLIB_NS::Ret& ret);
// The controller's SSD-cache counters, read from the live tree: 0 and the
// counter, 10 with nothing touched when the tree has no such controller.
unsigned int rezifExGetNumVandrellAssignedDrives(unsigned short adapter, unsigned long long& count,
                                                 STORLIB_NS::Ret& ret);
unsigned int rezifExGetMaxNumVandrellAssignedDrives(unsigned short adapter, unsigned long long& count,
                                                    STORLIB_NS::Ret& ret);
unsigned int rezifSetDirtyPageThresholdValue(unsigned short adapter, unsigned long value, STORLIB_NS::Ret& ret);
unsigned int rezifStartVandrellCoherencyCheck(unsigned short adapter, STORLIB_NS::Ret& ret);
// SSD-cache write caching off for every logical drive of the controller.
unsigned int rezifSetVandrellWriteDisableAll(unsigned short adapter, STORLIB_NS::Ret& ret);
unsigned int rezifSetVandrellRWFactor(unsigned short adapter, unsigned long readFactor, unsigned long writeFactor,
                                      STORLIB_NS::Ret& ret);
unsigned int rezifSetVandrellBgCheck(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
unsigned int rezifSetVandrellWrite(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
// The answer travels in ret.
unsigned int rezifIsVandrellHasDirtyData(unsigned short adapter, STORLIB_NS::Ret& ret);
unsigned int rezifClearVandrellPool(unsigned short adapter, STORLIB_NS::Ret& ret);
unsigned int RezifStartBatteryCalibration(unsigned short adapter, STORLIB_NS::Ret& ret);
unsigned int RezifAbortTask(unsigned short adapter, unsigned long taskId, STORLIB_NS::Ret& ret);
unsigned int RezifSetTaskPriority(unsigned short adapter, unsigned long taskId, STORLIB_NS::EnumPriorityLevel priority,
                                  STORLIB_NS::Ret& ret);
unsigned int RezifSetDefaultLDTaskPriority(unsigned short adapter, STORLIB_NS::EnumPriorityLevel priority,
                                           bool applyToRunningTasks, STORLIB_NS::Ret& ret);
unsigned int RezifTestAllSpares(unsigned short adapter, STORLIB_NS::Ret& ret);
// 26 when the board refuses the image, 6 for any other failure.
unsigned int rezifUpgradeControllerFirmware(unsigned short adapter, std::string imagePath, STORLIB_NS::Ret& ret);
unsigned int rezifResetStatisticsCounters(unsigned short adapter, STORLIB_NS::Ret& ret);
unsigned int rezifSetStatisticDataCollectionMode(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
unsigned int rezifSetVandrellFlushAndFetchRate(unsigned short adapter, unsigned long rate, STORLIB_NS::Ret& ret);
unsigned int rezifADSetPhysicalDriveCache(unsigned short adapter, STORLIB_NS::EnumHardDriveCacheMode mode1,
                                          STORLIB_NS::EnumHardDriveCacheMode mode2, STORLIB_NS::Ret& ret);
// The asynchronous rescan when async is set, else the synchronous one.
unsigned int RescanDeviceBus(unsigned short adapter, bool async, STORLIB_NS::Ret& ret);
unsigned int rezifScanForDrives(unsigned short adapter, bool async, STORLIB_NS::Ret& ret);
// The library's record stays inside.
unsigned int manageAlarmStatus(unsigned short adapter, STORLIB_NS::EnumAlarmState state);
// Catching all.
unsigned int rezifSetGlobalPhysicalDevicesWriteCachePolicy(unsigned short adapter,
                                                           STORLIB_NS::EnumGlobalPhysicalDevicesWriteCachePolicy policy,
                                                           STORLIB_NS::Ret& ret);
unsigned int rezifSetConnectorFunctionalMode(unsigned short adapter, unsigned int mode, STORLIB_NS::Ret& ret);
unsigned int rezifSetFunctionalMode(unsigned short adapter, STORLIB_NS::EnumFunctionalMode mode, STORLIB_NS::Ret& ret);
unsigned int rezifSetPMSpinUpLimits(unsigned short adapter, unsigned long limit1, unsigned long limit2,
                                    STORLIB_NS::Ret& ret);
unsigned int rezifSetPMStayAwakePeriod(unsigned short adapter, unsigned long a, unsigned long b, unsigned long c,
                                       unsigned char d, STORLIB_NS::Ret& ret);
unsigned int rezifBgConsistencyCheckRate(unsigned short adapter, unsigned long rate, STORLIB_NS::Ret& ret);
unsigned int rezifBgConsistencyCheck(unsigned short adapter, bool active, STORLIB_NS::Ret& ret);
unsigned int rezifSetDDRPreservedCache(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
unsigned int rezifSetSataNCQ(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
unsigned int rezifSetPerformanceMode(unsigned short adapter, STORLIB_NS::EnumPerformanceMode mode, STORLIB_NS::Ret& ret);
unsigned int rezifSetCopyBack(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
unsigned int rezifSetAutomaticFailOver(unsigned short adapter, bool enable, STORLIB_NS::Ret& ret);
// Reads the library's tree again from the controllers: 0, or 3 when the read
// fails. A controller object keeps the settings it read with its tree, and
// the controller does not answer a change with the new value, so after a
// change the tree is read again for the cache refresh to show it.
unsigned int rezifRereadConfiguration();
// Catching all.
unsigned int rezifDeleteMultipleVD(unsigned int adapter, std::vector<unsigned int>& logicalDriveIds,
                                   STORLIB_NS::EnumDeleteAllLDForceOption force, bool flag, STORLIB_NS::Ret& ret);

ACCESS_NAMESPACE_END
