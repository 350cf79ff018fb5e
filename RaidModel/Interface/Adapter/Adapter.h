/*
 * Declares the base node that each controller family derives from, together with the state that
 * generic code and callers share. When STOR_FLAVOUR_ZELT is defined, another header takes the
 * place of this whole class. Operations are virtual and return a Ret, whereas most properties are
 * public data, some with inline getters. The index lists hold raw pointers into the subtree, and
 * the two descendant notifications keep them in step with it. An object starts from constructor
 * arguments, from a copy, or from XML, where private helpers handle the attributes and the child
 * elements.
 */
#pragma once
#include "RaidLib/Util/StorFlavour.h"
#if defined(STOR_FLAVOUR_ZELT)
#include "RaidModel/Interface/Adapter/Adapter.zelt.h"
#else
// Adapter: the tree node of one RAID controller, below the System root and
// above its channels (with their devices), top-level logical drives, SAS PHYs
// and SAS connectors. It holds the controller's properties, its feature table
// and RAID-level records, and per-kind index lists of the nodes below it,
// filled as they enter the subtree (descendantAdded) and pruned as they are
// deleted. Every controller-level operation is declared here answering "not
// supported" (-1); a controller family derives and overrides what it supports.
// The XML element is "Controller".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/EnumAdapterType.h"
#include "RaidLib/Util/EnumAdapterValues.h"
#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidLib/Util/EnumHardDriveCacheMode.h"
#include "RaidLib/Util/EnumTaskValues.h"
#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Adapter/AdapterLimit.h"
#include "RaidModel/Interface/Channels/ExpanderInfo.h"
#include "RaidModel/Interface/Adapter/FeatureEnum.h"
#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Interface/Adapter/RaidSupportInfo.h"

STOR_NAMESPACE_BEGIN

class AdapterFeatures;
// These classes are used here only through pointers and references, so declaring them is enough;
// code that touches their members must include their headers.
class Channel;
class ChunkPairing;
class Enclosure;
class HardDrive;
class LogicalDrive;
class LogicalDriveSpec;
class PhysicalDevice;
class Progress;
class ProgressCollection;
class SASChannel;
class SASConnector;
class SASPhy;
class SATAChannel;
class SCSIChannel;
class SES2EnclosureDevice;
class SimpleXmlParser;
class SMPCommand;
class StorEventCollection;

// The object holds raw pointers to heap texts, so copying is written by hand: a member-wise copy
// would leave two objects pointing at the same text. A new field therefore has to be considered in
// both the copy constructor and operator=.
class Adapter : public RaidObject {
 public:
  // Size of the heap version texts (31 characters and the terminator).
  static const unsigned long kVersionTextSize = 32;

  // Members that a constructor does not set take the initialisers written beside them below, and
  // several of those are not zero.
  Adapter();
  // The three version texts share one type, and so do the seven limits at the end, so the compiler
  // does not notice swapped arguments.
  Adapter(int adapterType, unsigned long adapterID, EnumControllerStatus status, char* biosVersion,
          char* firmwareVersion, char* driverVersion, int physicalSlot, bool unattended, int maxLogicalDrives,
          int maxArrays, int maxSpannedArrays, int maxChannels, int maxID, int maxDevicesPerArray, int maxControllers);
  // A detached node: no children, no feature table, empty index lists.
  Adapter(const Adapter& other);
  // Reads the "Controller" element at which the parser stands (build).
  explicit Adapter(SimpleXmlParser& parser);
  // The destructor is virtual, so deleting a family's controller through an Adapter or RaidObject
  // pointer runs the family's destructor first.
  ~Adapter() override;
  // Copies the type (the flavour follows), identity, versions and settings;
  // limits, children and the feature table stay.
  Adapter& operator=(const Adapter& other);

  // Callers test the class by name before a static_cast, as QelSystem does for "QelAdapter". An
  // override must answer for its own name and pass other names to its base class, or those tests
  // fail for the base types.
  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  // A family that overrides the two notifications must also call these versions. Otherwise the
  // index lists miss new nodes or keep pointers to deleted ones.
  void descendantAdded(RaidObject* node) override;
  void descendantRemoved(RaidObject* node) override;

  // While the Adapter constructor runs, virtual calls reach Adapter's own versions, so a family's
  // override of build takes no part in the parser constructor above.
  virtual void build(SimpleXmlParser& parser);
  // Overriding this one also changes operator!=, which is defined as its negation.
  virtual bool operator==(const Adapter& other) const;
  // getProgress, getEvents, getControllerLog, setDataScrubRate and getAdapterStats are overload
  // sets. A family that overrides one form hides the others for calls through its own type, unless
  // it adds a using-declaration as QelSystem does for buildChildren.
  virtual Ret getProgress(Progress& progress);
  virtual Ret getProgress(ProgressCollection& collection);
  virtual Ret setDefective();
  virtual Ret setAttendanceMode(bool unattended);
  virtual Ret deleteAllArrays();
  virtual Ret resetAdapterRaidConfig();
  virtual Ret scanForDrives(bool wait);
  virtual Ret abortTask(unsigned long taskID);
  virtual Ret setTaskPriority(unsigned long taskID, EnumPriorityLevel priority);
  virtual Ret setBiosMenu(EnumBiosMode mode);
  virtual Ret getEvents(std::string& events);
  virtual Ret getEvents(unsigned long count, std::string& events);
  virtual Ret getEvents(unsigned long count, std::vector<GenericRecord>& records);
  virtual Ret getEvents(StorEventCollection& events);
  virtual Ret getEvents(unsigned long count, StorEventCollection& events);
  virtual int getLimit(Limit id) const;
  virtual void setLimit(Limit id, int value);
  virtual Ret createLogicalDrive(const LogicalDriveSpec& spec, bool wait);
  virtual Ret identifyDevice(bool on);
  virtual Ret getConfiguration(Buffer& buffer);
  virtual Ret setConfiguration(const Buffer& buffer);
  // The buffer is a bare pointer, so its size has to travel in length. That is a reference, which
  // lets an override report a length back through it.
  virtual Ret getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& length, bool clear,
                               unsigned int flags);
  virtual Ret getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& length, char* extra,
                               unsigned long& extraLength, bool clear);
  virtual Ret clearControllerLog(EnumLogTypeRequest type, unsigned int first, unsigned int second,
                                 EnumDeviceLogErrorCounter counter);
  virtual Ret invokeCPLDCommand(EnumCpldCommand command, EnumUARTControlSubCommand subCommand);
  virtual Ret invokeSetBiosParamsCommand(EnumSetBiosParamsCommand command, bool flag, int value);
  virtual Ret invokeSetBootDevice(char* device);
  virtual Ret getControllerInternalLogInfo(unsigned int logID, int* first, int* second, char* text, unsigned char* data,
                                           unsigned long length);
  virtual Ret getControllerInternalLogData(unsigned int logID, unsigned char* data, unsigned long length);
  virtual Ret getAdapterStats(char* buffer);
  virtual Ret setDataScrubActive(bool active);
  virtual Ret setDataScrubRate(EnumPriorityLevel rate);
  virtual Ret setDataScrubRate(unsigned long rate);
  virtual Ret pauseResumeIO(unsigned long seconds);
  virtual Ret testAllSpares();
  virtual Ret updatePallexDeviceProperties();
  virtual Ret upgradeControllerFirmware(const char* fileName, bool force, bool wait);
  virtual Ret startControllerDiagnostic(EnumAdapterDiagType type);
  virtual Ret setCopyBack(bool enabled);
  virtual Ret setVandrellWrite(bool enabled);
  virtual Ret setVandrellBgCheck(bool enabled);
  virtual Ret startBatteryCalibration();
  virtual Ret setAlarmState(EnumAlarmState state);
  virtual Ret isPaused(bool& paused);
  virtual Ret clearPPITable();
  virtual unsigned int getCacheMemory() const;
  virtual unsigned int getInstalledMemory() const;
  virtual void setFeature(FeatureEnum f, int value);
  // Not const, so a feature cannot be queried through a const Adapter.
  virtual int getFeature(FeatureEnum f);
  virtual Ret setAutoFailoverEnabled(bool enabled);
  virtual Ret resetController();
  // Both parameters have the same enumeration type, SAS first and SATA second, so swapped
  // arguments still compile.
  virtual Ret setPhysicalDriveCache(EnumHardDriveCacheMode sasMode, EnumHardDriveCacheMode sataMode);
  virtual Ret getSmartStats(char* buffer, unsigned long& length);
  virtual Ret getSASSmartStats(char* buffer, unsigned long& length);
  virtual Ret setDefaultLDTaskPriority(EnumPriorityLevel priority, bool applyToAll);
  virtual Ret setPerformanceMode(EnumPerformanceMode mode);
  virtual Ret setPMStayAwakePeriod(unsigned long start, unsigned long stop, unsigned long days, unsigned char enabled);
  virtual Ret setPMSpinupLimits(unsigned long internalLimit, unsigned long externalLimit);
  virtual Ret setPMUTCToLocalTimeDiff(long difference);
  virtual Ret clearNvsRam();
  // The drive sets are taken by non-const reference: callers need a named collection rather than a
  // temporary, and an override may alter it.
  virtual Ret initializeHardDriveSet(AddrCollection& drives, bool wait);
  virtual Ret protectHardDriveSet(AddrCollection& drives, bool protect, bool wait);
  virtual Ret addDriveToVandrellPool(AddrCollection& drives);
  virtual Ret removeDriveFromVandrellPool(AddrCollection& drives);
  virtual Ret clearVandrellPool();
  virtual Ret setVandrellFlushAndFetchRate(unsigned long rate);
  virtual Ret setDirtyPageThresholdValue(unsigned long value);
  virtual Ret setVandrellRWFactor(unsigned long readFactor, unsigned long writeFactor);
  virtual Ret setVandrellWriteDisableAll();
  virtual Ret getVandrellContainerList(int* list, int* count);
  virtual Ret getVandrellMaxSize(unsigned long long* size);
  virtual Ret setSataNCQ(bool enabled);
  // Spelled with a capital, unlike most of its neighbours. An override must match that exactly,
  // and the override keyword makes the compiler check it.
  virtual Ret StartVandrellCoherencyCheck();
  virtual Ret setStatisticDataCollectionMode(bool enabled);
  virtual Ret resetStatisticsCounters();
  // Returns a Ret and not a bool in spite of its name; isPaused, by contrast, has a separate bool
  // for its answer.
  virtual Ret isVandrellHasDirtyData();
  virtual Ret setFunctionalMode(EnumFunctionalMode mode);
  virtual Ret setConnectorFunctionalMode(unsigned int modes);
  virtual Ret updateControllerSASPhyErrorLogInfo();
  // Taken by pointer where the drive set operations take a reference, so an override has to be
  // ready for null.
  virtual Ret clearControllerSASPhyErrorLogInfo(AddrCollection* phys);
  virtual Ret uninitializeHardDriveSet(AddrCollection& drives);
  virtual Ret GetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params);
  virtual Ret SetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params);
  virtual Ret smpPassThrough(unsigned char phyID, unsigned int expanderIndex, SMPCommand& command);
  // There is no output argument, so an override can deliver its result only in the Ret or in the
  // object.
  virtual Ret getExpanderCount();
  virtual Ret setDDRCachePreservation(bool enabled);
  virtual Ret setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy policy);
  virtual Ret setFairnessMode(EnumFairnessMode mode);
  virtual Ret setFairnessParameters(FairnessParamDetails& details);
  virtual Ret setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel level);
  virtual Ret setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate rate);
  virtual Ret getErrorTunableParam(EnumErrorTunableProfile profile, ERROR_TUNABLE_PARAM_STRUCT* params);
  virtual Ret setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT* params);
  virtual Ret setErrorTunableProfile(EnumErrorTunableProfile profile);
  // Returns a plain bool, so unlike the operations around it there is no room for an error code.
  virtual bool isRedundantRaidLevelSupported();
  virtual Ret deleteMultipleLogicalDrives(std::vector<unsigned int>& logicalDriveIDs, EnumDeleteAllLDForceOption force,
                                          bool wait);
  // The callback is a plain function pointer without a context argument. Only a free or static
  // function or a lambda without captures fits, and it has to find its caller's state by other
  // means.
  virtual Ret runDiagnosticTest(EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                                void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*));
  virtual Ret getPhyPCIDfeInfo(_DFE_RESP_STRUCT& info, unsigned int phy);
  virtual Ret getPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info);
  virtual Ret setPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info);
  virtual Ret setPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config);
  virtual Ret getPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config);
  // The statistics block into a buffer of size bytes; nothing is written
  // when the block does not fit.
  virtual Ret getAdapterStats(char* buffer, unsigned long size);

  bool operator!=(const Adapter& other) const { return !(*this == other); }

  // Sets the type and derives the library flavour from it.
  void setAdapterType(EnumAdapterType type);
  EnumAdapterType getAdapterType() const { return adapterType; }
  EnumControllerStatus getAdapterStatus() const { return adapterStatus; }
  // Changes only the stored value; nothing is sent to the controller.
  void setAdapterStatus(EnumControllerStatus status) { adapterStatus = status; }
  // The version getters hand out the object's own texts, not copies, so the pointers must not be
  // used after the object is gone.
  const char* getBiosVersion() const { return biosVersion; }
  const char* getFirmwareVersion() const { return firmwareVersion; }
  const char* getDeviceDriverVersion() const { return deviceDriverVersion; }
  const char* getFirmwareBootVersion() const { return firmwareBootVersion; }
  int getPhysicalSlot() const { return physicalSlot; }
  bool isUnattended() const { return unattended; }
  uint32_t getHostBusType() const { return hostBusType; }
  uint32_t getHostBusSpeed() const { return hostBusSpeed; }
  uint32_t getHostBusLinkWidth() const { return hostBusLinkWidth; }
  uint32_t getNumberOfExpanders() const { return numberOfExpanders; }
  // Stores the number as given, without limiting it to 100.
  void setTotalDDRCachePreservedPercentage(unsigned int percentage) { ddrCachePreservedTotalPercentage = percentage; }
  // Points at a member, so it is never null, must not be deleted and is valid only as long as the
  // adapter.
  Buffer* getSMPResponseBuffer() { return &smpResponseBuffer; }
  // The vector is returned by value, so adding to or erasing from it leaves expanderList alone,
  // but its pointers lead to the same objects.
  std::vector<_Expander_Info*> getExpanderListInfo() const { return expanderList; }
  // May be null: the pointer starts that way and a copied adapter has no table, so check it before
  // use.
  AdapterFeatures* getFeatures() const { return features; }

  // The n-th entry of an index list, or null past its end.
  Channel* getChannel(unsigned long n) const;
  SCSIChannel* getSCSIChannel(unsigned long n) const;
  SASChannel* getSASChannel(unsigned long n) const;
  SATAChannel* getSATAChannel(unsigned long n) const;
  LogicalDrive* getLogicalDrive(unsigned long n) const;
  HardDrive* getHardDrive(unsigned long n) const;
  Enclosure* getEnclosure(unsigned long n) const;
  SES2EnclosureDevice* getSES2EnclosureDevice(unsigned long n) const;
  PhysicalDevice* getPhysicalDevice(unsigned long n) const;
  PhysicalDevice* getOtherPhysicalDevice(unsigned long n) const;
  SASConnector* getSASConnector(unsigned long n) const;

  // Lane masks of one connector: bit (laneID mod 32) per lane passing the
  // test, low 8 bits.
  uint8_t getConnectorHBACapability(unsigned int connectorID) const;
  // In both masks lane 34 gives bit 34 mod 32 = 2, which is the value 4. Lane 9 gives bit 9, which
  // lies outside the low 8 bits and is dropped.
  uint8_t getConnectorRAIDCapability(unsigned int connectorID) const;
  // 1 when no lane of the connector has functional mode 0, else 0.
  uint8_t getConnectorFuncMode(unsigned int connectorID) const;

  // Held by value, so these records go away with the vector, unlike the nodes behind the pointer
  // lists that follow.
  std::vector<RaidSupportInfo> raidSupportInfo;
  // This and the following node lists do not own their entries, which belong to the tree. Clearing
  // a list deletes no node, and a node must not be deleted just because it is taken off a list.
  std::vector<Channel*> channelList;
  std::vector<SCSIChannel*> scsiChannelList;
  std::vector<SASChannel*> sasChannelList;
  std::vector<SATAChannel*> sataChannelList;
  std::vector<HardDrive*> hardDriveList;
  std::vector<LogicalDrive*> logicalDriveList;
  std::vector<Enclosure*> enclosureList;
  std::vector<SES2EnclosureDevice*> ses2EnclosureList;
  std::vector<PhysicalDevice*> physicalDeviceList;
  std::vector<PhysicalDevice*> otherDeviceList;
  std::vector<SASConnector*> connectorList;
  // The vector frees only its pointers and not what they point to, so the release of the entries
  // has to be arranged separately.
  std::vector<_Expander_Info*> expanderList;
  // Kept apart from expanderList, so changing one does not update the other.
  uint32_t numberOfExpanders = 0;
  Buffer smpResponseBuffer;
  // No getter above covers this list, so callers index it directly and have to check its size
  // themselves.
  std::vector<SASPhy*> sasPhyList;
  // Change it through setAdapterType; writing the field directly leaves the library flavour at its
  // old value.
  EnumAdapterType adapterType = EnumAdapterType(0);
  EnumControllerStatus adapterStatus = EnumControllerStatus(0);
  // The heap texts have kVersionTextSize bytes, so at most 31 characters fit. Copy into them
  // rather than assigning the pointer, because an assignment frees nothing.
  char* biosVersion = nullptr;
  char* firmwareVersion = nullptr;
  char* deviceDriverVersion = nullptr;
  // Part of the object itself, so unlike the heap texts above it can never be null.
  char stagedFwVersion[32] = {};
  int32_t physicalSlot = 0;
  bool unattended = false;
  int32_t maxLogicalDrives = 0;
  int32_t maxArrays = 0;
  int32_t maxSpannedArrays = 0;
  int32_t maxChannels = 0;
  int32_t maxID = 0;
  int32_t maxDevicesPerArray = 0;
  int32_t maxControllers = 0;
  // Unsigned, unlike the limits above. Comparing it with one of them turns a negative limit into a
  // huge number: -1 becomes 4294967295.
  uint32_t maxTopLevelLogicalDrives = 0;
  uint32_t reservedInBeginning = 0;
  uint32_t reservedInEnd = 0;
  AdapterFeatures* features = nullptr;
  uint32_t maxSnapshots = 0;
  uint32_t maxStripeSize = 0;
  uint32_t minStripeSize = 0;
  uint32_t maxGlobalSpares = 0;
  uint32_t maxJBODs = 0;
  // Holds 31 characters and the terminator, as do deviceName and serialNumber.
  char deviceVendor[32] = {};
  char deviceName[32] = {};
  uint32_t pciVendorID = 0;
  uint32_t pciDevice = 0;
  uint32_t pciDeviceID = 0;
  uint32_t pciSubVendorID = 0;
  uint32_t pciSubDeviceID = 0;
  uint32_t pciBus = 0;
  uint32_t pciFunction = 0;
  bool isClustered = false;
  // Starts out true, as batReconditionRequired does, so a family without the function must clear
  // it explicitly.
  bool automaticFailOver = true;
  // Kept as a plain integer although setAlarmState takes an enumeration, so reading it back as
  // that type needs a cast. Other modes and states below are stored the same way.
  int32_t alarmState = 0;
  int32_t batStatus = 1;
  bool batTempWarning = false;
  bool batReconditionRequired = true;
  int64_t batFullCapacity = 0;
  int64_t batRemainingCapacity = 0;
  int64_t batCurrentDraw = 0;
  uint64_t dataScrubRate = 0;
  bool blbuPresent = false;
  int32_t blbuStatus = 0;
  uint64_t buildNum = 0;
  uint64_t firmwareBuildNum = 0;
  uint64_t biosBuildNum = 0;
  uint64_t driverBuildNum = 0;
  bool asyncRescanActive = false;
  bool dataScrubbingActive = false;
  bool copyBackEnabled = false;
  bool vandrellDirty = false;
  int32_t versionMatchStatus = 2;
  uint64_t maxNumPhy = 0;
  uint64_t maxSasPorts = 0;
  // QelSystem recognises a controller after a rebuild by this word and, when the record has a long
  // serial number, also by serialNum1 and longSerialNum. Left at 0 it never matches, and the open
  // handle is not carried over.
  uint64_t serialNum0 = 0;
  uint64_t serialNum1 = 0;
  // The temperature and both thresholds are signed, so readings below zero can be held.
  int64_t heatSensorTemperature = 0;
  int64_t heatSensorThresholdLo = 0;
  int64_t heatSensorThresholdHi = 0;
  uint64_t longSerialNum = 0;
  // A text separate from the numeric serial words; the matching in QelSystem does not look at it.
  char serialNumber[32] = {};
  char* firmwareBootVersion = nullptr;
  uint64_t familyValue64 = 0;
  uint8_t onBoardExpanders[2][8] = {};
  int32_t sasHDCacheMode = 3;
  int32_t sataHDCacheMode = 3;
  int32_t globalPhysicalDevicesWriteCachePolicy = 3;
  int32_t defaultLDTaskPriority = 0;
  int32_t performanceMode = 0;
  uint64_t supportedPerformanceModes = 0;
  int32_t functionalMode = 0;
  int32_t ddrCacheState = 0;
  bool ddrCachePreservationEnabled = false;
  uint32_t ddrCachePreservedTotalPercentage = 0;
  uint64_t pmStayAwakeStart = 0;
  uint64_t pmStayAwakeStop = 0;
  uint64_t pmSpinupLimitInternal = 0;
  uint64_t pmSpinupLimitExternal = 0;
  // Signed, because local time can lie on either side of UTC.
  int64_t pmUTCtoLocalTimeDiff = 0;
  bool pmStayAwakeDaysSupported = false;
  bool pmStayAwakeMainEnabled = false;
  uint8_t pmStayAwakeDays = 0;
  uint64_t numVandrellAssignedDrives = 0;
  uint64_t maxNumVandrellAssignedDrives = 0;
  uint64_t vandrellFlushAndFetchRate = 0;
  // Starts at 0, which cannot tell a threshold saved as 0 from a configuration that had none;
  // dirtyPageThresholdSaved makes that difference.
  uint64_t dirtyPageThresholdValue = 0;
  // Whether a saved configuration read into this object carried the
  // dirty-page threshold and the SSD-cache background check.
  bool dirtyPageThresholdSaved = false;
  bool vandrellBgCheckSaved = false;
  bool sataNCQSupported = false;
  bool sataNCQEnabled = false;
  // Controller-family values: held with their defaults and copied as stated.
  bool familyFlagA = false;
  bool familyFlagB = false;
  bool familyFlagC = false;
  int32_t familyValueA = 0;
  // Starts at the largest int32_t value, so adding to it overflows unless it is widened first.
  int32_t familyValueB = 0x7fffffff;
  uint64_t familyValue64A = 0;  // a copy starts this row at 0/false
  uint64_t familyValue64B = 0;
  bool familyFlagD = false;
  // True by default, so a family without these statistics has to clear it.
  bool smartStatsSupported = true;
  bool StatisticDataCollectionEnabled = false;
  uint64_t rBalanceFactor = 0;
  uint64_t wBalanceFactor = 0;
  uint64_t vandrellReadCachePoolSize = 0;
  // Kept apart from the size because 0 is also the size's starting value. vandrellCapacity and
  // maxDiskXtasks are paired with a flag in the same way.
  bool vandrellReadCachePoolSizeSupported = false;
  // False by default, so it takes vandrellBgCheckSaved to tell a saved "off" from a value that was
  // absent.
  bool vandrellBgCheckEnabled = false;
  uint64_t vandrellCapacity = 0;
  bool vandrellCapacitySupported = false;
  uint32_t maxDiskXtasks = 0;
  bool maxDiskXtasksSupported = false;
  uint32_t cpldVersionLoaded = 0;
  uint32_t cpldVersionInFlash = 0;
  uint32_t seepromVersionLoaded = 0;
  uint32_t seepromVersionInFlash = 0;
  int32_t isBackgroundCoherencyCheckStatus = 0;
  int32_t superCapBUStatus = 0;
  int32_t superCapBUStorageStatus = 0;
  int32_t superCapBUFuelStatus = 0;
  int32_t superCapBUFuelCurrentTemp = 0;
  int32_t superCapBUFuelTempThreshold = 0;
  int32_t bsuperCapBUFuelLifeTimeMaxTemperature = 0;
  int32_t familyValueC = 0;
  int16_t familyValue16A = 0;
  uint16_t bsuperCapBUFuelVoltage = 0;
  uint16_t bsuperCapBUFuelLifeTimeMaxVoltage = 0;
  // Signed, while the voltages above are not: this holds -32768 to 32767 and they hold 0 to 65535,
  // so wider source values need a range check.
  int16_t bsuperCapBUFuelCurrentDraw = 0;
  uint16_t familyValue16B = 0;
  uint16_t bsuperCapBUHealth = 0;
  uint16_t familyValue16C = 0;
  uint16_t bsuperCapBUFuelChargeLevel = 0;
  int32_t bsuperCapBUFuelLifeTimeEstimate = 0;
  char familyText16[16] = {};
  uint32_t hostBusType = 0;
  uint32_t hostBusSpeed = 0;
  uint32_t hostBusLinkWidth = 0;
  // The seventeenth byte is for the terminator; 16 hexadecimal digits are enough for one 64-bit
  // number.
  char familyIdentifier[17] = {};  // 16 hexadecimal digits
  int32_t familyValueD = 0;
  uint8_t familyBytes[8] = {};  // a copy starts these at 0
  int32_t familyValueE = 0;
  int32_t familyValueF = 0;
  // Level and maximum both start at 8. Lowering the maximum does not lower the level, so code that
  // changes one has to look at the other.
  int32_t monitorLogLevel = 8;
  int32_t maxMonitorLogLevel = 8;
  int32_t globalMaxSASPhyLinkRate = 13;
  uint32_t maxSimpleVolumes = 0;
  int32_t familyValueG = 0;  // copied by operator=
  bool controllerModeSupportsVandrell = false;
  int32_t familyValueH = 0;
  uint16_t extendedLimitVersion = 0;
  // Limit n is at index n - 13: limit 13 at 0 and limit 29 at 16, which makes 17 entries.
  uint16_t extendedLimits[17] = {};  // limits 13 to 29, in that order
  uint16_t familyValue16D = 0;
  // The default is 262144, or 256 times 1024; a controller with a smaller limit has to overwrite
  // it.
  uint32_t maxPassthroughBufferSize = 0x40000;
  int32_t familyValueI = 0;
  bool familyFlagE = false;
  uint8_t familyValue8 = 0xff;
  int32_t familyValueJ = 0;
  bool familyFlagF = false;
  bool familyFlagG = false;
  uint32_t fairnessMode = 0;
  // All four values are written out because elements left out of the list would start at 0. In a
  // comparison each one is 255, not -1.
  uint8_t fairnessParameters[4] = {0xff, 0xff, 0xff, 0xff};
  // Without an XML attribute: the spares the tree build found (global and
  // dedicated), and the error-tunable profile the controller reported.
  uint32_t globalSpareCount = 0;
  EnumErrorTunableProfile activeErrorTunableProfile = EnumErrorTunableProfile(0);
  // Has room for 32 characters and the terminator, one character more than deviceName.
  char hardwareRevision[33] = {};
  // Without an XML attribute: a controller value that changes whenever the
  // controller starts a rescan (an unsigned 16-bit value).
  int32_t rescanIndicator = 0;

 private:
  void allocateTexts();
  void releaseOwned();
  void copySettings(const Adapter& other);
  // This helper and buildRaidSupportInfo work on attribute values that were already read, so they
  // cannot move the parser; buildChannel and buildChild receive the parser itself and can.
  void applyAttributes(const XmlAttributeValues& values);
  void buildRaidSupportInfo(const XmlAttributeValues& values);
  void buildChannel(SimpleXmlParser& parser);
  // The pairing belongs to the caller and is passed by reference, so it can be created for one
  // child element and still be there for the next.
  void buildChild(const char* element, SimpleXmlParser& parser, std::unique_ptr<ChunkPairing>& pairing);
  void linkDedicatedSpares();
  // Returns 32 bits, while the public capability getters return uint8_t and so keep only the low
  // 8.
  uint32_t laneMask(unsigned int connectorID, int test) const;
};

STOR_NAMESPACE_END

#endif  // STOR_FLAVOUR_ZELT
