#pragma once
// BaseRaidMonitor: what every RAID monitor needs besides its poll cycle: the
// installation directory, the settings of NRMConfig.conf, the debug log, the
// message catalogue, the event queue, the report timers, the hand-out of
// queued events to the provider's event listener, the raising of catalogued
// events and the phrases that word them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"
#include "CIM_Providers/monitor/MonitorTypes.h"
#include "CIM_Providers/monitor/NLSParser.h"
#include "CIM_Providers/monitor/NRMEvent.h"
#include "CIM_Providers/monitor/NRMEventCollection.h"
#include "CIM_Providers/monitor/ReportTimer.h"
#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"
#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"
#include "RaidLib/Util/StorFlavour.h"

namespace STORLIB_NS {
class Adapter;
class AddrCollection;
class Channel;
class Enclosure;
class HardDrive;
class SES2EnclosureDevice;
class LogicalDrive;
class PhysicalDevice;
class RaidObject;
class SESElement;
class StorLibPlugin;
}  // namespace STORLIB_NS

CIM_NAMESPACE_BEGIN

// Status of a flash backup unit as its text.
std::string getSuperCapStatusString(int status);

class BaseRaidMonitor {
 public:
  using Adapter = STORLIB_NS::Adapter;
  using Channel = STORLIB_NS::Channel;
  using HardDrive = STORLIB_NS::HardDrive;
  using LogicalDrive = STORLIB_NS::LogicalDrive;
  using PhysicalDevice = STORLIB_NS::PhysicalDevice;

  static constexpr const char* kInstallDirectory = "/usr/Brevlan/";
  static constexpr const char* kLogDirectory = "/var/log/";

  // The three names are file names without directory; empty ones take the
  // defaults NRMDebug.log, NRMEvents.log and NRMConfig.xml.
  BaseRaidMonitor(STORLIB_NS::StorLibPlugin* lib, std::string debugLogName, std::string eventsLogName,
                  std::string snapshotName);
  // Not virtual: the owner deletes a monitor by its exact type.
  ~BaseRaidMonitor();
  BaseRaidMonitor(const BaseRaidMonitor&) = delete;
  BaseRaidMonitor& operator=(const BaseRaidMonitor&) = delete;

  // The virtual operations, in slot order.
  virtual bool compareRelativeChanges(Adapter* previous, Adapter* live);
  virtual PhysicalDevice* findPD(HardDrive* drive, Adapter* adapter);
  virtual bool compareRelativeChanges(HardDrive* previous, HardDrive* live);
  virtual LogicalDrive* findLD(LogicalDrive* drive, Adapter* adapter);
  virtual bool compareRelativeChanges(LogicalDrive* previous, LogicalDrive* live);
  virtual void setProgress();
  virtual void poll(int mode, NRMEventCollection& events) = 0;
  virtual void run() = 0;
  virtual void stop() = 0;
  virtual void start() = 0;
  virtual std::string getLogicalName(LogicalDrive* drive);

  void setNRMPath();
  // Reads the six settings of NRMConfig.conf; a missing file is created empty.
  void readConfig();
  void create_directory();
  // One line "[<time>]\t<text>" to the debug log (at most 1,024 bytes); the
  // format carries its own line end. Callers test the mask first.
  void logDebugMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void setDebugFlag(EnumDebugNRM level);
  bool setEventTypeLevel(EnumEventType level);
  EnumEventType getEventTypeLevel();
  bool isStopped() const { return stopped; }
  void getCurrentEvents(NRMEventCollection& events) { poll(0, events); }

  int getNumberOfEvents();
  // n = 0 takes every queued event.
  std::vector<NRMEvent> getEvents(int n);
  // Copies up to n of the oldest events into out; returns how many.
  int getEvents(NRMEvent* out, int n);
  // The catalogue's decimal code for the short name (0 when it has none),
  // also kept in lastEventCode.
  int getNewEventCode(std::string shortName);

  // The report timers. The bad-stripe and critical-drive reminders keep one
  // due time per controller serial; asked without one they pace the shared
  // timer that a controller seen for the first time starts from.
  bool isTimeToReportUnsupportedDrives();
  bool isTimeToReportCriticalLogicalDrives();
  bool isTimeToReportCriticalLogicalDrives(const std::string& controllerSerial);
  bool isTimeToReportSASDriveMap();
  bool isTimeToReportBadStripe();
  bool isTimeToReportBadStripe(const std::string& controllerSerial);

  // Raises one event of a table row into the queue: code, description,
  // record fields, finishing calls, recommended action.
  void raiseEvent(NRMEventCollection& ecIN, const EventRow& row, const std::vector<std::string>& arguments,
                  const EventSubject& subject);
  // The same with the recommended action worded over its own arguments.
  void raiseEvent(NRMEventCollection& ecIN, const EventRow& row, const std::vector<std::string>& arguments,
                  const EventSubject& subject, const std::vector<std::string>& actionArguments);

  // Logical drives and drives of a controller: the single-state checks of
  // one seen first, and the comparison with its previous tree (the live
  // controller first).
  void checkLogicalDrives(NRMEventCollection& ecIN, Adapter* adapterIN);
  void checkLogicalDrive(NRMEventCollection& ecIN, Adapter* adapterIN, LogicalDrive* drive);
  void compareLogicalDrives(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter,
                            STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType);
  void checkPhysicalDrives(NRMEventCollection& ecIN, Adapter* adapterIN);
  void checkPhysicalDrive(NRMEventCollection& ecIN, Adapter* adapterIN, HardDrive* drive);
  void comparePhysicalDrives(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter,
                             STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType);

  // Argument phrases.
  std::string getDetailedAdapterID(Adapter* adapter);
  std::string getEventID(Adapter* adapter);
  std::string getEventID(Channel* channel);
  std::string getEventID(LogicalDrive* drive);
  std::string getEventID(HardDrive* drive);
  std::string getReplacementID(PhysicalDevice* device);
  void appendFullDeviceInfo(std::vector<std::string>& args, std::string& key, Adapter* adapter, HardDrive* drive);

  // Value texts.
  std::string getRaidLevel(LogicalDrive* drive);
  std::string getQuickInit(LogicalDrive* drive);
  std::string getVandrellFlushAndFetchRateInString(Adapter* adapter);
  std::string getPowerMgtStateString(unsigned long state);
  std::string getLDReadCacheMode(LogicalDrive* drive);
  std::string getLDWriteCacheSetting(LogicalDrive* drive);
  std::string getLDWriteCacheMode(LogicalDrive* drive);
  std::string getPDCacheMode(HardDrive* drive);
  std::string getConnectorMode(int mode);
  std::string getControllerGlobalPhysicalDevicesWriteCachePolicyInString(int policy);
  std::string getPMStateDisplayString(LogicalDrive* drive, int state);
  void getTimeString(unsigned long minutes, char* out);
  std::string getSize(LogicalDrive* drive);
  std::string doubleToString(double value);
  std::string trim(std::string& text);

  // Reads the snapshot file into configBuilder's stored tree; a malformed
  // file leaves it empty and writes an error line.
  void readStoredConfig();

  // The events one controller's present state calls for (a controller
  // without a predecessor, or a replaced one).
  void checkAdapter(NRMEventCollection& ecIN, Adapter* adapterIN);
  // One information event per hard drive of the controller's SAS channels.
  void logSASDriveMap(NRMEventCollection& ecIN, Adapter* adapter);
  // Compares a controller with its predecessor and raises an event per
  // difference: 10 without a predecessor, 11 replaced, 12 compared with the
  // controller optimal, 13 otherwise (failed, missing, or not optimal).
  int compareAdapter(NRMEventCollection& ecIN, Adapter* newAdapterIN, Adapter* oldAdapterIN);
  // Failed or missing fans and power supplies and temperatures out of range:
  // of every enclosure of a controller (SAF-TE ones first), or of one.
  void checkSafte(NRMEventCollection& ecIN, Adapter* adapterIN);
  void checkSafte(NRMEventCollection& ecIN, Adapter* adapter, STORLIB_NS::Enclosure* enclosure);
  void checkSafte(NRMEventCollection& ecIN, Adapter* adapter, STORLIB_NS::SES2EnclosureDevice* enclosure);
  // Compares the controller's enclosures with its predecessor's: found and
  // vanished enclosures, fan, power-supply, temperature and speaker changes.
  void compareSafte(NRMEventCollection& ecIN, Adapter* newAdapterIN, Adapter* oldAdapterIN);

  // Validity filters: false drops a spurious object from a comparison.
  bool isValidLogicalDrive(Adapter* adapter, LogicalDrive* drive);
  bool isValidPhysicalDrive(Adapter* adapter, HardDrive* drive);
  // Whether the storage library reports a task on the drive. The caller
  // holds the storage library's guard.
  bool isTaskRunning(LogicalDrive* drive);
  bool isTaskRunning(PhysicalDevice* device);
  bool checkBadStripes(Adapter* adapter);
  bool isBatteryCacheInstalled(Adapter* adapter);
  bool batteryStatusChangedToNormal(int oldStatus, int newStatus);
  bool isAdapterOverTemparature(Adapter* adapter);
  // The mask that groups RAID levels for the task events; 0 for null.
  uint32_t getRaidFamily(LogicalDrive* drive);
  // Enclosure item states: 1 working, 2 failed, 3 not installed.
  int getFanStatus(int sesStatus);
  int getPowerSupplyStatus(int sesStatus);
  unsigned short getFanCount(STORLIB_NS::Enclosure* enclosure);
  unsigned short getPowerSupplyCount(STORLIB_NS::Enclosure* enclosure);
  int getFanStatus(STORLIB_NS::Enclosure* enclosure, int i);
  int getPowerSupplyStatus(STORLIB_NS::Enclosure* enclosure, int i);
  bool isSafteDataValid(STORLIB_NS::Enclosure* enclosure);
  STORLIB_NS::SESElement* getSESElement(std::vector<STORLIB_NS::RaidObject*> elements, STORLIB_NS::SESElement* wanted);
  bool isVendorSupported(STORLIB_NS::RaidObject* object);

  // Names other monitor code uses for three members.
  NLSParser& messageCatalogue() { return nlsParser; }
  int32_t& currentEventCode() { return lastEventCode; }
  bool noStoredConfig() const { return snapshotMissing; }

  STORLIB_NS::StorLibPlugin* storLibPlugin;
  // Written by the thread that stops the monitor, read by the monitor thread.
  std::atomic<bool> running;
  std::atomic<bool> stopped;
  bool snapshotMissing;
  std::string nrmPath;
  FILE* debugLog;
  int32_t pollInterval;
  std::atomic<time_t> startTime;
  time_t lastControllerCountTime;
  std::atomic<bool> configDirty;
  ReportTimer unsupportedDrives{2592000};
  ReportTimer criticalLD{28800};
  ReportTimer sasDriveMap{86400};
  ReportTimer badStripe{28800};
  int32_t eventQueueSize;
  uint32_t debugMask;
  int32_t smartRefreshTime;
  int32_t osLoggingLevel;
  bool alarmEnabled;
  int32_t mkdirResult;
  NRMEventCollection* eventCollection;
  NLSParser nlsParser;
  uint32_t uniqueEventCode;
  int32_t lastEventCode;
  // The snapshot file and the task progress written with it.
  std::unique_ptr<NRMConfigBuilder> configBuilder;
  std::unique_ptr<NRMProgressCollection> progressCollection;

 private:
  struct AdapterComparison;
  struct SwitchRowsRef {
    const EventRow* on;
    const EventRow* off;
  };
  // The steps of compareAdapter, in their order.
  void compareModesAndAlarm(AdapterComparison& c);
  void compareSettings(AdapterComparison& c);
  void compareDirtyPageThreshold(AdapterComparison& c);
  void compareCacheProtection(AdapterComparison& c);
  void compareFlashBackupUnit(AdapterComparison& c);
  void compareSSDCacheAndBadStripes(AdapterComparison& c);
  void compareReportedValues(AdapterComparison& c);
  // Whether the predecessor holds the value: one read from an older
  // snapshot may lack it, and its check is then skipped.
  static bool previousHolds(AdapterComparison& c, const char* attribute);
  void raise(AdapterComparison& c, const EventRow& row);
  void raise(AdapterComparison& c, const EventRow& row, const std::vector<std::string>& arguments);
  // The on or off event of a setting that changed.
  void raiseSwitch(AdapterComparison& c, const SwitchRowsRef& rows, bool oldValue, bool newValue);

  // "<channel phrase>, enclosure <device>".
  std::string enclosureLocation(PhysicalDevice* enclosure);
  // The events of one enclosure: fans, power supplies, temperature.
  void raiseItemStates(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* enclosure,
                       const std::vector<int>& fanStates, const std::vector<int>& powerStates,
                       bool temperatureOutOfRange);

  struct EnclosurePairReading;
  void compareSafteEnclosures(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter);
  void compareSesEnclosures(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter);
  void comparePairItems(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* now, PhysicalDevice* before,
                        const EnclosurePairReading& reading);
  void raiseEnclosurePresence(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* enclosure,
                              const EventRow& row);

  // The full path of a file of the installation directory.
  std::string installedFile(const std::string& name) const;
  bool isDueFor(std::map<std::string, ReportTimer>& timers, const ReportTimer& shared,
                const std::string& controllerSerial);
  bool isReminderDue(ReportTimer& timer);

  std::map<std::string, ReportTimer> criticalLDByController;
  std::map<std::string, ReportTimer> badStripeByController;
};

CIM_NAMESPACE_END
