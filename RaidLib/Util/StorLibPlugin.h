#pragma once
// StorLibPlugin: the library object on which a controller family builds (it
// supplies newSystem). It adds the per-address operations to StorLib and a
// tree build whose controllers are filed under another library's System.

#include <initializer_list>
#include <vector>

#include "RaidLib/Util/AddressedCall.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidLib/Util/EnumDispatchOptions.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/StorLib.h"

// The controller API's disk-diagnostic record, passed on to the drive.
struct DISK_DIAGNOSTIC_STATE;

STOR_NAMESPACE_BEGIN

using ::DISK_DIAGNOSTIC_STATE;
class Buffer;
class ChunkSpec;
class LogicalDriveSpec;
class ProgressCollection;
class RaidObject;
class SATACommand;
class SCSICommand;
class StorEventCollection;
// Codes of the object model, declared here without their values.
enum EnumDiskDiagType : int;
enum EnumHardDriveTask : int;
enum EnumInitMethod : int;
enum EnumLogicalDeviceFOCmd : int;
enum EnumLogicalDeviceState : int;
enum EnumLogicalDriveCacheMode : int;
enum EnumPhysicalDeviceState : int;
enum EnumSES2EnclosureUpgradeType : int;
enum EnumVandrellPreferredSetting : int;
enum EnumVandrellWriteCachePolicySetting : int;
enum EnumVandrellWriteCachePreferredSetting : int;

class StorLibPlugin : public StorLib {
 public:
  explicit StorLibPlugin(EnumStorLibType type);
  ~StorLibPlugin() override;

  // Builds a fresh tree whose controllers are added to `proxy`, reading the
  // controllers through `storLib`, and makes it this library's current tree.
  // -3 when no System could be made, -13 when an exception was caught.
  Ret getSystemConfigWithProxy(System* proxy, StorLib* storLib);

  // Per-address operations, in this order in the virtual table. Each finds
  // the addressed object in the current tree, tests that it is of a kind the
  // operation serves and hands the remaining arguments to the object's own
  // operation; the operations that hand the caller a text buffer (released
  // with freeBuffer, or passed back and released before the new one is
  // stored) are in StorLibPluginBufferOps.
 public:
#if defined(STOR_FLAVOUR_QEL)
  // The size of the buffer a controller log is rendered into.
  static constexpr unsigned long kControllerLogBufferSize = 0x200200;

  virtual Ret createLogicalDrive(const Addr& address, const LogicalDriveSpec& spec, bool wait);
  // The controller's event list as XML, in a buffer of its length + 4.
  virtual Ret getEvents(const Addr& address, unsigned long startEventNumber, char** xmlINOUT);
  virtual Ret getEvents(const Addr& address, unsigned long startEventNumber, std::vector<GenericRecord>& events);
  virtual Ret getEvents(const Addr& address, StorEventCollection& events);
  // A controller, a SAF-TE enclosure or an SES-2 enclosure device.
  virtual Ret setAlarmState(const Addr& address, EnumAlarmState state);
  // The controller's alarm state as the tree holds it; no controller call.
  virtual Ret getAlarmState(const Addr& address, EnumAlarmState& state);
  // The source is not handed on: the controller takes the buffer only.
  virtual Ret setControllerConfiguration(const Addr& address, EnumConfigurationSource source, const Buffer& buffer);
  virtual Ret getControllerConfiguration(const Addr& address, Buffer& buffer);
  // The controller log in a buffer of kControllerLogBufferSize bytes.
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pBufferOUT,
                               unsigned long* buffSizeOUT, bool localTime);
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char* buffer, unsigned long& length,
                               bool clear, unsigned int flags);
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char* buffer, unsigned long& length,
                               char* extra, unsigned long& extraLength, bool clear);
  // The controller log as XML and as CSV, 0x300200 bytes each; a form whose
  // two pointers are not both set is not asked for.
  virtual Ret getControllerLog(const Addr& address, EnumLogTypeRequest type, char** pXmlOUT,
                               unsigned long* xmlSizeOUT, char** pCsvOUT, unsigned long* csvSizeOUT, bool localTime);
  virtual Ret clearControllerLog(const Addr& address, EnumLogTypeRequest type, unsigned int first,
                                 unsigned int second, EnumDeviceLogErrorCounter counter);
  virtual Ret getControllerInternalLogInfo(const Addr& address, unsigned int logID, int* first, int* second,
                                           char* text, unsigned char* data, unsigned long length);
  virtual Ret getControllerInternalLogData(const Addr& address, unsigned int logID, unsigned char* data,
                                           unsigned long length);
  virtual Ret setDataScrubActive(const Addr& address, bool active);
  virtual Ret setDataScrubRate(const Addr& address, EnumPriorityLevel rate);
  virtual Ret setDataScrubRate(const Addr& address, unsigned long rate);
  virtual Ret pauseResumeIO(const Addr& address, unsigned long seconds);
  // The controller is always asked without its force flag.
  virtual Ret upgradeControllerFirmware(const Addr& address, const char* fileName, bool force, bool wait);
  virtual Ret upgradeSASDriveMicrocode(const Addr& address, const char* path, unsigned long mode,
                                       unsigned char flag);
  virtual Ret upgradeSATADriveMicrocode(const Addr& address, const char* path, unsigned long mode,
                                        unsigned char flag);
  virtual Ret upgradeSES2EnclosureFirmware(const Addr& address, const char* path, EnumSES2EnclosureUpgradeType type,
                                           unsigned long packetSize, unsigned char flag);
  virtual Ret isControllerPaused(const Addr& address, bool& paused);
  virtual Ret setAutoFailover(const Addr& address, bool enabled);
  virtual Ret resetController(const Addr& address);
  virtual Ret setControllerPhysicalDriveCache(const Addr& address, EnumHardDriveCacheMode first,
                                              EnumHardDriveCacheMode second);
  virtual Ret setDefaultLDTaskPriority(const Addr& address, EnumPriorityLevel priority, bool applyToAll);
  virtual Ret setPerformanceMode(const Addr& address, EnumPerformanceMode mode);
  virtual Ret setPMControllerStayAwakePeriod(const Addr& address, unsigned long start, unsigned long stop,
                                             unsigned long days, unsigned char enabled);
  virtual Ret setPMControllerSpinupLimits(const Addr& address, unsigned long internalLimit,
                                          unsigned long externalLimit);
  virtual Ret enableVandrellCoherencyCheck(const Addr& address, bool enabled);
  virtual Ret startVandrellCoherencyCheck(const Addr& address);
  virtual Ret clearControllerNvsRam(const Addr& address);
  virtual Ret GetPerfModeParameters(const Addr& address, EnumPerformanceMode mode, PERF_MODE_PARAMS& params);
  virtual Ret SetPerfModeParameters(const Addr& address, EnumPerformanceMode mode, PERF_MODE_PARAMS& params);
  virtual Ret setLogicalDriveName(const Addr& address, const char* name);
  virtual Ret setLogicalDriveCache(const Addr& address, EnumLogicalDriveCacheMode readMode,
                                   EnumLogicalDriveCacheMode writeMode);
  // A hard drive runs the drive task the task maps to (a task without one is
  // handed on as drive task 0, which the drive refuses); a logical drive
  // runs a verify, a synchronise or an initialisation, and refuses any other
  // task as an invalid object type.
  virtual Ret startTask(const Addr& address, EnumTaskType task, char* text);
  // Mode 0 turns the drive's write cache on, any other mode off.
  virtual Ret setPhysicalDriveCache(const Addr& address, EnumHardDriveCacheMode mode);
  // True synchronises, false verifies.
  virtual Ret synchronizeLogicalDrive(const Addr& address, bool synchronize);
  virtual Ret initializeLogicalDrive(const Addr& address, EnumInitMethod method, EnumPriorityLevel priority);
  virtual Ret deleteLogicalDrive(const Addr& address);
  virtual Ret deleteMultipleLogicalDrives(const Addr& address, std::vector<unsigned int>& logicalDriveIDs,
                                          EnumDeleteAllLDForceOption force, bool wait);
  virtual Ret deleteArray(const Addr& address);
  virtual Ret setStripeSize(const Addr& address, EnumStripeSize size);
  virtual Ret increaseLogicalDriveSize(const Addr& address, const std::vector<ChunkSpec>& chunks,
                                       EnumPriorityLevel priority);
  virtual Ret modifyLogicalDrive(const Addr& address, const LogicalDriveSpec& spec);
  virtual Ret setLogicalDriveBootable(const Addr& address, bool bootable);
  virtual Ret setLogicalDriveState(const Addr& address, EnumLogicalDeviceState state, EnumLogicalDeviceFOCmd command,
                                   unsigned long flags);
  virtual Ret setPMLogicalDriveEnabled(const Addr& address, bool enabled);
  virtual Ret setPMLogicalDriveTimers(const Addr& address, unsigned long standby, unsigned long off,
                                      unsigned long verify);
  virtual Ret createJBOD(const Addr& address);
  virtual Ret deleteJBOD(const Addr& address);
  virtual Ret setDeviceState(const Addr& address, EnumPhysicalDeviceState state);
  virtual Ret createGlobalHotSpare(const Addr& address);
  virtual Ret createCandidateHotSpare(const Addr& address);
  virtual Ret createAssignedHotSpare(const Addr& address, const AddrCollection& logicalDrives);
  virtual Ret deleteHotSpare(const Addr& address);
  virtual Ret deleteAssignedHotSpare(const Addr& address, const AddrCollection& logicalDrives);
  // A physical device, a logical drive or a channel; option 0 turns the
  // identification on, any other value off.
  virtual Ret identifyDevice(const Addr& address, EnumIdentifyOption option);
  virtual Ret initializeHardDrive(const Addr& address);
  virtual Ret initializeHardDriveSet(const Addr& address, AddrCollection& drives, bool wait);
  virtual Ret protectHardDriveSet(const Addr& address, AddrCollection& drives, bool protect, bool wait);
  virtual Ret scsiPassThruCommand(const Addr& address, SCSICommand& command);
  virtual Ret sataPassThruCommand(const Addr& address, SATACommand& command);
  virtual Ret downHardDrive(const Addr& address, bool flag);
  // The controller scans for drives and answers when the scan is done.
  virtual Ret syncRescan(const Addr& address);
  // The controller starts a scan for drives and answers at once.
  virtual Ret asyncRescan(const Addr& address);
  // The running tasks of the addressed object as a ProgressCollection text;
  // the text is handed over also with a failing code.
  virtual Ret getTasks(const Addr& address, char** pXmlOUT);
  virtual Ret getTasks(const Addr& address, ProgressCollection& tasks);
  virtual Ret setTaskPriority(const Addr& address, unsigned long taskID, EnumPriorityLevel priority);
  virtual Ret abortTask(const Addr& address, unsigned long taskID);
  virtual Ret testAllSpares(const Addr& address);
  // A physical device takes the time; a controller hands it to each of its
  // physical devices and answers with the last failing device's record.
  virtual Ret setITNexusLossTime(const Addr& address, unsigned short time);
  virtual Ret createSnapshot(const Addr& address, const Addr& target, bool backup);
  virtual Ret removeSnapshot(const Addr& address);
  virtual Ret setCopyBack(const Addr& address, bool enabled);
  virtual Ret setVandrellWrite(const Addr& address, bool enabled);
  virtual Ret startDiskDiagnostic(const Addr& address, EnumDiskDiagType type);
  virtual Ret abortDiskDiagnostic(const Addr& address);
  virtual Ret getDiskDiagnosticProgress(const Addr& address, DISK_DIAGNOSTIC_STATE& state);
  virtual Ret getDiskDiagnosticResults(const Addr& address, DISK_DIAGNOSTIC_STATE& state);
  virtual Ret startControllerDiagnostic(const Addr& address, EnumAdapterDiagType type);
  virtual Ret startBatteryCalibration(const Addr& address);
  virtual Ret startHardDriveTask(const Addr& address, EnumHardDriveTask task);
  virtual Ret clearPPITable(const Addr& address);
  // An SES-2 enclosure device or one of its elements.
  virtual Ret setSesControlBytes(const Addr& address, unsigned char b0, unsigned char b1, unsigned char b2,
                                 unsigned char b3);
  virtual Ret addDriveToVandrellPool(const Addr& address, AddrCollection& drives);
  virtual Ret removeDriveFromVandrellPool(const Addr& address, AddrCollection& drives);
  virtual Ret clearVandrellPool(const Addr& address);
  virtual Ret isVandrellHasDirtyData(const Addr& address);
  virtual Ret setVandrellPreferredCache(const Addr& address, EnumVandrellPreferredSetting setting);
  // A logical drive takes both settings; a controller accepts only setting
  // 1, which disables the SSD-cache write of all its logical drives.
  virtual Ret setPreferredVandrellWriteCache(const Addr& address, EnumVandrellWriteCachePreferredSetting setting,
                                             EnumVandrellWriteCachePolicySetting policy);
  virtual Ret getVandrellContainerList(const Addr& address, int* list, int* count);
  virtual Ret setVandrellFlushAndFetchRate(const Addr& address, unsigned long rate);
  virtual Ret setDirtyPageThresholdValue(const Addr& address, unsigned long value);
  virtual Ret setVandrellRWFactor(const Addr& address, unsigned long readFactor, unsigned long writeFactor);
  virtual Ret setSataNCQ(const Addr& address, bool enabled);
  virtual Ret containerSwapDrives(const Addr& address);
  virtual Ret getSmartStats(const Addr& address, char* buffer, unsigned long& length);
  virtual Ret getSASSmartStats(const Addr& address, char* buffer, unsigned long& length);
  // The controller's statistics block into a buffer of at least
  // kControllerLogBufferSize bytes; controller-family controllers only.
  virtual Ret getControllerStats(const Addr& address, char* buffer);
  virtual Ret setStatisticDataCollectionMode(const Addr& address, bool enabled);
  // True sets the drive's ATA password, false clears it.
  virtual Ret configureATAPassword(const Addr& address, const char* password, bool set);
  virtual Ret resetStatisticsCounters(const Addr& address);
  virtual Ret setFunctionalMode(const Addr& address, EnumFunctionalMode mode);
  virtual Ret setConnectorFunctionalMode(const Addr& address, unsigned int modes);
  virtual Ret updatePallexDeviceProperties(const Addr& address);
  virtual Ret uninitializeHardDriveSet(const Addr& address, AddrCollection& drives);
  virtual Ret setDDRCachePreservation(const Addr& address, bool enabled);
  virtual Ret setGlobalPhysicalDevicesWriteCachePolicy(const Addr& address,
                                                       EnumGlobalPhysicalDevicesWriteCachePolicy policy);
  virtual Ret setMonitorLogSeverityLevel(const Addr& address, EnumHistoryBufferLogSevLevel level);
  virtual Ret setGlobalMaxSASPhyLinkRate(const Addr& address, EnumGlobalMaxSASPhyLinkRate rate);
  virtual Ret getErrorTunableParam(const Addr& address, EnumErrorTunableProfile profile,
                                   ERROR_TUNABLE_PARAM_STRUCT* params);
  virtual Ret setErrorTunableParam(const Addr& address, ERROR_TUNABLE_PARAM_STRUCT* params);
  virtual Ret setErrorTunableProfile(const Addr& address, EnumErrorTunableProfile profile);
  virtual Ret runDiagnosticTest(const Addr& address, EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                                void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*));
  virtual Ret setPbsiConfiguration(const Addr& address, _PBSI_REQ_RESP_STRUCT& config);
  virtual Ret getPbsiConfiguration(const Addr& address, _PBSI_REQ_RESP_STRUCT& config);
  // The statistics block rendered only when it fits the caller's size
  // (-14 and nothing written when it does not).
  virtual Ret getControllerStats(const Addr& address, char* buffer, unsigned long size);

 protected:
  // An argument the object's operation writes through, with the name its
  // bad-parameter line gives it when it is null.
  struct RequiredPointer {
    const void* pointer;
    const char* name;
  };

  // The common shape: tracer, current tree, lookup, kind test in the order
  // of kinds, then each required pointer ("*** Bad Parameter: <name>, ...")
  // in order; then call(object, position of the kind that held) gives the
  // result. An exception on the way gives -13.
  template <typename Call>
  Ret dispatch(const char* traceName, const Addr& address, std::initializer_list<const char*> kinds,
               std::initializer_list<RequiredPointer> required, Call call) {
    AddressedCall step(storlibType, curSystem.GetSystem(), traceName);
    try {
      RaidObject* object = step.find(address);
      if (object == nullptr) return step.ret;
      const int kind = step.kindOf(object, kinds);
      if (kind < 0) return step.ret;
      for (const RequiredPointer& argument : required) {
        if (argument.pointer != nullptr) continue;
        step.badParameter(argument.name);
        return step.ret;
      }
      step.ret = call(object, kind);
    } catch (...) {
      step.exceptionCaught();
    }
    return step.ret;
  }
  template <typename Call>
  Ret dispatch(const char* traceName, const Addr& address, std::initializer_list<const char*> kinds, Call call) {
    return dispatch(traceName, address, kinds, {}, call);
  }
  // The common shape for an operation that serves one kind of object, which
  // call receives as Object.
  template <typename Object, typename Call>
  Ret forward(const char* traceName, const Addr& address, const char* kind, Call call) {
    return forward<Object>(traceName, address, kind, {}, call);
  }
  template <typename Object, typename Call>
  Ret forward(const char* traceName, const Addr& address, const char* kind,
              std::initializer_list<RequiredPointer> required, Call call) {
    return dispatch(traceName, address, {kind}, required,
                    [&](RaidObject* object, int) { return call(static_cast<Object*>(object)); });
  }
  // The sized and the unsized statistics request.
  Ret controllerStats(const char* traceName, const Addr& address, char* buffer, unsigned long size);
#endif
};

STOR_NAMESPACE_END
