#pragma once
// QelAdapter: the controller family's Adapter, one object per RAID controller
// that the controller API reaches. It is made from the controller's
// enumeration record, keeps a long-lived read-only API handle (or one taken
// over from the previous tree's object of the same controller), the
// controller's general information and feature table, and a heap-held
// read-write handle that one operation may keep across several calls.
//
// The Adapter operations it does not override keep the base's "not
// supported" answers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidLib/Util/StorLibKept.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/EnumChannelType.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/exports/settings/RezTuning.h"

STOR_NAMESPACE_BEGIN

class Channel;
class ChunkSpec;
class LogicalDriveSpec;
class Progress;
class ProgressCollection;
class PhysicalDevice;
class QelPhysicalDeviceAttach;
class QelSystem;
class RezWriteHandleGrabber;
class CSVWriter;
class StorEventCollection;
class XMLWriter;
class StorLib;
class Writer;
class VStream;
struct QelLogicalDriveInfo;

// One device whose INQUIRY serial-number page failed: its world-wide name.
struct REZ_PERSISTENT_PHYSICAL_DEVICE_ENTRY {
  uint64_t wwn0;
  uint64_t wwn1;
};
static_assert(sizeof(REZ_PERSISTENT_PHYSICAL_DEVICE_ENTRY) == 16, "two 64-bit words");

class QelAdapter : public Adapter {
 public:
  // The caller's API version every open of a controller names.
  static constexpr unsigned int kCallerApiVersion = 0x5036;
  static constexpr unsigned int kOpenAttempts = 5;
  static constexpr long kPausedRetryMs = 1000;
  static constexpr uint32_t kAvailabilityNoOpen = 4;
  static constexpr int kAdapterTypeQel = 1280;
  static constexpr size_t kBatteryInfoSize = 60;
  static constexpr size_t kContainerOptionsSize = 384;
  static constexpr size_t kRaid6OptionsSize = 340;
  static constexpr size_t kTextSize = 32;

  // enumInfo: the controller's enumeration record; index: its position in
  // the enumeration, which becomes the adapter id; cachedHandle: an open
  // read-only handle of the previous tree, or null; ret (may be null)
  // receives failures of the open. The object is not added to the system.
  QelAdapter(_tagREZ_ADAPTER_ENUM_INFO* enumInfo, QelSystem* system, unsigned long index, void* cachedHandle, Ret* ret);
  // A copy for a replicated tree: the base, limits, texts and feature flags;
  // it never talks to the controller (no handle, no name).
  QelAdapter(const QelAdapter& other);
  QelAdapter& operator=(const QelAdapter&) = delete;
  ~QelAdapter() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  int getLimit(Limit id) const override;
  unsigned int getCacheMemory() const override;
  unsigned int getInstalledMemory() const override;
  void setFeature(FeatureEnum f, int value) override;
  int getFeature(FeatureEnum f) override;

  // Applies an enumeration record: name, vendor and model, availability and
  // the seeded general information.
  void setRezEnumInfo(const _tagREZ_ADAPTER_ENUM_INFO* enumInfo);
  // The controller's device name in an enumeration record.
  static std::string nameInRecord(const _tagREZ_ADAPTER_ENUM_INFO& record);
  // Opens the read-only handle (unless one is held) and reads the
  // controller's basic state. ret may be null: failures are then not kept.
  void rezOpen(Ret* ret);
  // Opens first when no handle is held; whether a handle is held now.
  bool isRezOpen(Ret* ret);
  // Closes the read-only handle unless a newer tree took it over.
  void rezClose();
  // Keeps a copy of the general information and derives the properties,
  // limits and the whole feature table from it (the RAID-6 options are read
  // from the controller when RAID 6 is announced).
  void setRezGeneralInfo(const REZ_GENERAL_INFO2* pInfoIN);
  void setRezGeneralInfo(const REZ_GENERAL_INFO2& info) { setRezGeneralInfo(&info); }
  // The properties that change while the controller runs, from a record;
  // reads battery, copy-back and background-check state too.
  void setAdapterDynamicProperties(const REZ_GENERAL_INFO2* info);
  // Reads the record and applies its changeable properties. A controller
  // that cannot be read is closed and the failure returned (-5).
  virtual Ret updateAdapterDynamicProperties(StorLib* storLib);
  // Live updates of a built tree (QelAdapterLiveUpdates.cpp): one device's
  // properties and spare relations (a drive the tree does not hold is not
  // added), one logical drive's container record (refreshed in place), and
  // the cache and power settings of the drives exposed in HBA mode.
  virtual Ret updatePhysicalDeviceProperties(Addr& address);
  virtual Ret updateLogicalDeviceProperties(Addr& address);
  Ret updatePallexDeviceProperties() override;
  void refreshBatteryState();
  void refreshAlarmState();
  Ret isPaused(bool& out) override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  // Controller-wide settings and commands (one controller call each through
  // the operation frame, unless the setting is already as requested).
  Ret scanForDrives(bool wait) override;
  Ret invokeSetBootDevice(char* device) override;
  Ret invokeSetBiosParamsCommand(EnumSetBiosParamsCommand command, bool flag, int value) override;
  Ret setDataScrubActive(bool active) override;
  Ret setDataScrubRate(EnumPriorityLevel level) override;
  Ret setDataScrubRate(unsigned long rate) override;
  Ret startControllerDiagnostic(EnumAdapterDiagType type) override;
  Ret setCopyBack(bool enabled) override;
  Ret startBatteryCalibration() override;
  Ret clearPPITable() override;
  Ret resetController() override;
  Ret setDefaultLDTaskPriority(EnumPriorityLevel priority, bool applyToAll) override;
  Ret setPerformanceMode(EnumPerformanceMode mode) override;
  Ret GetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) override;
  Ret SetPerfModeParameters(EnumPerformanceMode mode, PERF_MODE_PARAMS& params) override;
  Ret setPMStayAwakePeriod(unsigned long start, unsigned long stop, unsigned long days, unsigned char enabled) override;
  Ret setPMSpinupLimits(unsigned long internalLimit, unsigned long externalLimit) override;
  Ret setPMUTCToLocalTimeDiff(long difference) override;
  Ret clearNvsRam() override;
  // Writes the UFI image set named by fileName into the controller's flash
  // and refreshes the properties from the new firmware (QelAdapterFirmware.cpp);
  // the last flag selects the alternative prepare command.
  Ret upgradeControllerFirmware(const char* fileName, bool unused, bool alternativePrepare) override;
  Ret setSataNCQ(bool enabled) override;
  Ret setStatisticDataCollectionMode(bool enabled) override;
  Ret resetStatisticsCounters() override;
  Ret invokeCPLDCommand(EnumCpldCommand command, EnumUARTControlSubCommand subCommand) override;
  Ret setAlarmState(EnumAlarmState state) override;
  Ret clearControllerLog(EnumLogTypeRequest type, unsigned int first, unsigned int second,
                         EnumDeviceLogErrorCounter counter) override;
  // Pause (seconds > 0) and resume (0) on the saved write handle, which a
  // pause opens and the resume closes.
  Ret pauseResumeIO(unsigned long seconds) override;
  Ret setGlobalMaxSASPhyLinkRate(EnumGlobalMaxSASPhyLinkRate rate) override;
  Ret setMonitorLogSeverityLevel(EnumHistoryBufferLogSevLevel level) override;
  Ret setGlobalPhysicalDevicesWriteCachePolicy(EnumGlobalPhysicalDevicesWriteCachePolicy policy) override;
  Ret setDDRCachePreservation(bool enabled) override;
  // The SSD cache's largest size as the controller reports it.
  Ret getVandrellMaxSize(unsigned long long* size) override;
  // Drive sets and the SSD-cache pool (QelAdapterDriveSets.cpp,
  // QelAdapterCachePool.cpp). A drive-set call leaves in drives the
  // addresses of the drives the controller did not accept.
  Ret initializeHardDriveSet(AddrCollection& drives, bool bAllDrives) override;
  Ret uninitializeHardDriveSet(AddrCollection& drives) override;
  Ret protectHardDriveSet(AddrCollection& drives, bool bAllDrives, bool protect) override;
  Ret addDriveToVandrellPool(AddrCollection& drives) override;
  Ret removeDriveFromVandrellPool(AddrCollection& drives) override;
  Ret clearVandrellPool() override;
  Ret setVandrellFlushAndFetchRate(unsigned long rate) override;
  Ret setDirtyPageThresholdValue(unsigned long value) override;
  Ret setVandrellRWFactor(unsigned long readFactor, unsigned long writeFactor) override;
  Ret setVandrellWriteDisableAll() override;
  Ret StartVandrellCoherencyCheck() override;
  Ret setVandrellBgCheck(bool on) override;
  Ret setVandrellWrite(bool on) override;
  Ret getVandrellContainerList(int* list, int* count) override;
  // The answer travels in the Ret: -5 with 639 (dirty) or 640 (clean).
  Ret isVandrellHasDirtyData() override;
  // first is the SATA drives' mode, second the SAS drives' (0 cache on).
  Ret setPhysicalDriveCache(EnumHardDriveCacheMode first, EnumHardDriveCacheMode second) override;
  void setVandrellBgCoherencyCheckStatus();
  // The controller's pending events as event XML ("<eventlog>" text) or as
  // records parsed back from it. Polling consumes the events; a poll that
  // fails hands over what was rendered before it together with -5.
  using Adapter::getEvents;
  Ret getEvents(unsigned long count, std::string& xml) override;
  Ret getEvents(StorEventCollection& events) override;
  // Appends one complete event element; ret is set only for an unlisted type.
  void GetXmlFromRezEvent(const tag_REZ_EVENT& event, XMLWriter* writer, Ret& ret);
  void GetXmlFromRezEvent(const tag_REZ_EVENT* event, XMLWriter* writer, Ret& ret);
  // The controller's statistics block: the bytes its buffer is allocated
  // with (by the drive lists), the raw block, and the block as XML, as the
  // two SSD-cache views and as CSV. A renderer reads only the size bytes
  // it is given (the forms without a size take the buffer size); an SSD-cache
  // index at or past the count gives -2 and no text.
  size_t statsBufferSize() const;
  Ret getAdapterStats(char* out) override;
  // The raw block only when size holds it (-14 and nothing written when not).
  Ret getAdapterStats(char* out, unsigned long size) override;
  // mode 0 the XML log into xml, 1 the CSV log into csv, 2 both.
  Ret getAdapterStatsLog(VStream* xml, VStream* csv, int mode, unsigned long* xmlSize, unsigned long* csvSize);
  void GetStatsXml(const char* block, size_t size, XMLWriter* writer, Ret& ret);
  void GetStatsXml(char* block, XMLWriter* writer, Ret& ret);
  void GetCacheXmlAllLD(const char* block, size_t size, XMLWriter* writer, Ret& ret);
  void GetCacheXmlAllLD(char* block, XMLWriter* writer, Ret& ret);
  void GetCacheXmlSingleLD(const char* block, size_t size, XMLWriter* writer, unsigned int index, Ret& ret);
  void GetCacheXmlSingleLD(char* block, XMLWriter* writer, unsigned int index, Ret& ret);
  void GetStatsCSV(const char* block, size_t size, CSVWriter* writer, Ret& ret);
  void GetStatsCSV(char* block, CSVWriter* writer, Ret& ret);
  // The controller's logs as a "ControllerLog" text in the caller's buffer
  // (size: its capacity on entry, the text's length on success), or as XML
  // and CSV in two buffers. Each writer takes the output stream and the
  // caller's size variable.
  Ret getControllerLog(EnumLogTypeRequest type, char* buffer, unsigned long& size, bool localTime,
                       unsigned int logicalDrive) override;
  Ret getControllerLog(EnumLogTypeRequest type, char* xml, unsigned long& xmlSize, char* csv,
                       unsigned long& csvSize, bool localTime) override;
  Ret getEventLog(VStream* stream, unsigned long* size);
  Ret getUARTLog(VStream* stream, unsigned long* size);
  Ret getMonitorArchiveLog(VStream* stream, unsigned long* size);
  Ret getAdapterCacheLog(VStream* stream, unsigned long* size, unsigned int logicalDrive, EnumLogTypeRequest type);
  // The SMART history log: the records go to a CSV and a text file under
  // the debug-log directory and the element names both. One history request
  // runs at a time in a process (the dictionary is process-wide).
  Ret getSmartHistoryLog(VStream* stream, unsigned long* size);
  Ret getQELHistoryLogDictionary(unsigned int version);
  void printSmartHistoryDataCSV(VStream* stream, unsigned int version, char* data, unsigned int length);
  void printSmartHistoryDataText(VStream* stream, unsigned int version, char* data, unsigned int length);
  // The drive error table (older or newer form) and the dead-drive log;
  // localTime moves the newer dead-drive entries' times into local time.
  Ret getDeviceLog(VStream* stream, unsigned long* size);
  Ret getDeadDriveLog(VStream* stream, unsigned long* size, bool localTime);
  Ret setAutoFailoverEnabled(bool enabled) override;

  // Diagnostics and hardware tuning (QelAdapterDiagnostics.cpp).
  Ret runDiagnosticTest(EnumHardwareType hardware, EnumHardwareDiagSubTask subTask,
                        void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*)) override;
  // Polls the started test every 5 seconds until it ends or its time budget
  // is used up, handing every report to the callback.
  Ret startHardwareDiagPolling(HARDWARE_DIAG_STATUS_STRUCT& report, void (*callback)(HARDWARE_DIAG_STATUS_STRUCT*));
  Ret getPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info) override;
  Ret setPCISerdesInfo(_SERDES_REQ_RESP_STRUCT& info) override;
  Ret getPhyPCIDfeInfo(_DFE_RESP_STRUCT& info, unsigned int lane) override;
  Ret getPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config) override;
  Ret setPbsiConfiguration(_PBSI_REQ_RESP_STRUCT& config) override;
  Ret getControllerInternalLogInfo(unsigned int logID, int* first, int* second, char* text, unsigned char* data,
                                   unsigned long length) override;
  Ret getControllerInternalLogData(unsigned int logID, unsigned char* data, unsigned long length) override;
  Ret smpPassThrough(unsigned char function, unsigned int expander, SMPCommand& command) override;
  Ret clearControllerSASPhyErrorLogInfo(AddrCollection* phys) override;
  bool isRedundantRaidLevelSupported() override;
  // The translations between the caller's records and the controller's.
  static void populatePCISerdesInfoFromRezVersion1(const ::_REZ_SERDES_REQ_RESP_STRUCT& from,
                                                   _SERDES_REQ_RESP_STRUCT& to);
  static void createSetPCISerdesInfoForREZVersion1(const _SERDES_REQ_RESP_STRUCT& from,
                                                   ::_REZ_SERDES_REQ_RESP_STRUCT& to);
  static void populateDfeInfo(const ::REZ_DFE_RESP_STRUCT& from, _DFE_RESP_STRUCT& to);
  // A DFE reply of version 1 is translated into info; another version is
  // refused (-5, 725) and info is left as it was.
  static void acceptDfeReply(Ret& ret, const ::REZ_DFE_RESP_STRUCT& reply, _DFE_RESP_STRUCT& info);
  // The two values and the 16-byte name (not terminated) of an internal
  // log's 23-byte description.
  static void splitInternalLogInfo(const unsigned char* info, int* first, int* second, char* name);

  // Functional modes, I/O fairness, error tunables (QelAdapterModes.cpp).
  Ret getErrorTunableParam(EnumErrorTunableProfile profile, ERROR_TUNABLE_PARAM_STRUCT* params) override;
  Ret setErrorTunableParam(ERROR_TUNABLE_PARAM_STRUCT* params) override;
  Ret setErrorTunableProfile(EnumErrorTunableProfile profile) override;
  void setErrorTunableProfileID(EnumErrorTunableProfile profile);
  bool isFunctionalModeSupported(EnumFunctionalMode mode) const;
  Ret setFunctionalMode(EnumFunctionalMode mode) override;
  Ret setConnectorFunctionalMode(unsigned int modes) override;
  Ret setFairnessMode(EnumFairnessMode mode) override;
  Ret setFairnessParameters(FairnessParamDetails& details) override;
  // The drive-count table of RAID 6 (or RAID 6 RS) as "a,b,c;a,b,c".
  std::string raid6DriveCountText(bool rsTable) const;
  uint32_t raid6MajorCycle() const;

  // Channels, SAS PHYs and connectors (QelAdapterChannels.cpp,
  // QelAdapterSasTopology.cpp). The speed code of a channel kind and speed
  // (MB/s), which also chooses the channel's class.
  static EnumSpeed channelSpeedCode(uint32_t kind, uint32_t speed);
  // The channel of a device found on bus: the first listed channel of that
  // number, else a placeholder channel for the bus, added to the controller
  // and to the list so that later devices of the bus find it. Null (-3) when
  // the placeholder cannot be made.
  Channel* channelForBus(std::vector<Channel*>& channels, uint32_t bus, Ret& ret);
  // One PHY object per controller PHY that reads; failures go to ret.
  void initSasPhyInfo(Ret& ret);
  void addSasPhy(const _REZ_SAS_PHY_ENTITY& entity, Ret& ret);
  // The connector map kept as the connector array, with one connector object
  // per device entry whose connector entry exists.
  void initConnectionMap(REZ_GENERAL_INFO2* info, Ret& ret);
  // The connector objects of a map of size bytes; entries the size does not
  // hold are not read, connector indexes from 8 on have no lane information.
  void addConnectors(const unsigned char* map, size_t size, const REZ_GENERAL_INFO2& info, Ret& ret);
  Ret updateControllerSASPhyErrorLogInfo() override;
  // Fresh error counters of the PHY read at position i.
  void applySasPhyErrorLog(uint32_t i, const _REZ_SAS_PHY_ENTITY& entity);
  Ret getExpanderCount() override;
  // The PHYs the general information announces (none without SAS ports).
  uint32_t sasPhyCount() const;
  std::unique_ptr<unsigned char[]> connectorMap;  // the connector array
  uint32_t connectorMapSize = 0;
  uint32_t connectorCount = 0;  // connector entries the map announces

  // The tree build (QelAdapterTreeBuild.cpp, QelAdapterDeviceBuild.cpp,
  // QelAdapterEnclosureBuild.cpp): the controller's whole subtree read from
  // the controller. ret is not cleared and keeps the last failure a step
  // recorded; only a controller that is not open or cannot be read, a failed
  // container query and a failed allocation end the build early.
  void buildChildren(Ret& ret);
  // Tree builds started in this process, over all controllers (for timing
  // tools that relate a whole operation to the builds it made).
  static uint64_t treeBuildCount();
  struct TreeBuild;  // the build's working records (QelTreeBuild.h)
  // The steps in build order; those returning bool end the build on false.
  bool readEnclosures(TreeBuild& build, Ret& ret);
  bool readDevices(TreeBuild& build, Ret& ret);
  // One device of the walk under its channel, with its attachment.
  bool addDevice(TreeBuild& build, const REZ_STORAGE_DEVICE_INFO& info, Ret& ret);
  void keyEnclosures(TreeBuild& build);
  void readGlobalSpares(TreeBuild& build, Ret& ret);
  // Entries of a spare listing's array: the controller's global-spare limit,
  // which reads 0xFFFFFFFF when the controller reports no RAID parameter
  // records, bounded so that such a limit never sizes a 200 GB array.
  uint32_t spareListRoom() const;
  bool readContainerInfos(Ret& ret);
  bool createLogicalDrives(TreeBuild& build, Ret& ret);
  // The source and destination drives of a level migration, in that order.
  bool createMorphPair(TreeBuild& build, const QelLogicalDriveInfo& migrating, Ret& ret);
  void readDedicatedSpares(TreeBuild& build, Ret& ret);
  void mapSafteSlots(TreeBuild& build);
  void mapSes2Enclosures(TreeBuild& build);
  void mapSesElements(TreeBuild& build);
  void buildExpanderList(TreeBuild& build, Ret& ret);
  void readPreservedCache(Ret& ret);
  void readErrorTunableProfile();
  // Logical-drive creation (QelAdapterCreateLogical.cpp). Every check runs
  // before a member is prepared; on success the unsigned value is the new
  // container number. The hybrid sort pairs solid-state with rotating drives
  // into the mirror groups of a RAID 10 (an odd count gives -2).
  Ret createLogicalDrive(const LogicalDriveSpec& spec, bool expose) override;
  virtual Ret sortChunkSpecForHybridRAID(std::vector<ChunkSpec>& chunks);
  bool isSSD(ChunkSpec& chunk);

  // Deleting several logical drives, tasks and spares (QelAdapterDeleteLogical.cpp,
  // QelAdapterTasks.cpp). ids keeps the IDs that were not deleted.
  Ret deleteMultipleLogicalDrives(std::vector<unsigned int>& ids, EnumDeleteAllLDForceOption force,
                                  bool deleteAll) override;
  Ret getProgress(ProgressCollection& progList) override;
  Ret getProgress(Progress& progress) override;
  Ret abortTask(unsigned long taskID) override;
  Ret setTaskPriority(unsigned long taskID, EnumPriorityLevel priority) override;
  Ret testAllSpares() override;

  // The saved read-write handle, kept across calls (pause and resume).
  void* getSavedWriteHandle() const;
  void openSavedWriteHandle();
  void closeSavedWriteHandle();

  // A newer tree's object of the same controller takes the read-only handle
  // over: this object gives it up (one owner per handle) and answers it; a
  // later use of this object opens a handle of its own.
  void* handOverHandle() {
    void* handle = hAdapter;
    hAdapter = nullptr;
    hAdapterExtra = 0;
    return handle;
  }
  void* getHandle() const { return hAdapter; }
  const char* getAdapterName() const { return adapterName.c_str(); }
  const REZ_GENERAL_INFO2& getRezGeneralInfo() const { return rezGeneralInfo; }
  // Names across pieces: the base keeps the status under its own name.
  EnumControllerStatus getControllerStatus() const { return getAdapterStatus(); }

  // Handles of the statistics buffer.
  static unsigned long GetLDIdFromHandle(unsigned long handle) { return handle; }
  static void GetChanAndIdFromHandle(unsigned long handle, unsigned int* channel, unsigned int* id);

  // The process-wide list of devices whose serial-number page failed once,
  // kept for the process (StorLibKept): a device attachment left running
  // while the process ends still reads it. No lock: one user at a time per
  // process.
  static bool hadInquiryFailure(PhysicalDevice* device);
  static void addInquiryFailure(PhysicalDevice* device);
  static bool delInquiryFailure(PhysicalDevice* device);
  using InquiryFailures = std::vector<REZ_PERSISTENT_PHYSICAL_DEVICE_ENTRY>;
  static StorLibKept<InquiryFailures> inquiryVPDFailures;

  // Drive health as XML: the SMART attribute tables of the SATA drives
  // (QelAdapterSmartStats.cpp) and the log pages and defect list of the SAS
  // drives (QelAdapterSasSmartStats.cpp). size: the buffer's capacity on
  // entry, the text's length on success; a text that does not fit is
  // discarded with -14. The last complete SATA text is kept and copied out
  // (its length, no NUL) by getCachedSmartStatXml, which returns buffer, or
  // null when nothing was copied.
  Ret getSmartStats(char* buffer, unsigned long& size) override;
  Ret getSASSmartStats(char* buffer, unsigned long& size) override;
  void* getCachedSmartStatXml(char* buffer);
  // "<element controllerID=... serialNumber=...>\n" of the drive-health texts.
  std::string smartStatsStartTag(const char* element) const;
  // The raw-value decoders of the drive makers: keep the bits of raw that
  // the attribute id uses.
  static void getGenericSmartRawValue(unsigned long long& raw, unsigned char id);
  static void getToshibaSSDRawValue(unsigned long long& raw, unsigned char id);
  static void getSandForceSSDRawValue(unsigned long long& raw, unsigned char id);
  static void getSamsungSSDRawValue(unsigned long long& raw, unsigned char id);

  // SMART attribute id ("0x05") to name, per drive dialect.
  std::map<std::string, const char*> attrNameMap;
  std::map<std::string, const char*> attrNameMapZO;
  std::map<std::string, const char*> attrNameMapOCZ;
  std::map<std::string, const char*> attrNameMapToshiba;
  std::map<std::string, const char*> attrNameMapSandForce;
  std::map<std::string, const char*> attrNameMapSamsung;
  QelSystem* pSystem = nullptr;  // not owned
  void* hAdapter = nullptr;      // the read-only handle; null when not open
  uint64_t hAdapterExtra = 0;
  uint32_t rezAvailability = 0;
  std::string adapterName;
  REZ_GENERAL_INFO2 rezGeneralInfo;
  uint8_t batteryInfo[kBatteryInfoSize] = {};
  uint16_t pciIds[4] = {};
  uint32_t containerOptions[kContainerOptionsSize / 4] = {};
  uint8_t raid6Options[kRaid6OptionsSize] = {};
  bool firstEventPoll = true;
  bool hasFilterDriver = false;
  RezWriteHandleGrabber* pSavedWriteHandle = nullptr;
  // versionMatchStatus: the base's field of that name.
  std::vector<QelLogicalDriveInfo*> ldInfoList;  // owned
  // The record of a container in ldInfoList, or null (QelAdapterLogicalInfos.cpp).
  QelLogicalDriveInfo* getLogicalInfoByContainerNum(unsigned long number) const;
  std::map<std::string, const char*> ssdModelVendorMap;
  char* pSmartStatXml = nullptr;  // owned
  uint64_t smartStatXmlLen = 0;
  // features: the base's table, which this object allocates.
  uint32_t maxConfiguredDrives = 0;
  uint32_t installedMemory = 0;
  uint32_t cacheMemory = 0;
  uint32_t maxDedicatedSparesPerLogicalDrive = 0;
  uint32_t maxLogicalDriveMembers = 0;
  uint32_t maxRaid0Members = 0;
  uint32_t maxRaid1EMembers = 0;
  uint32_t maxRaid5Members = 0;
  uint32_t maxRaid5EEMembers = 0;
  uint32_t maxRaid6Members = 0;
  uint32_t maxRaidVolumeMembers = 0;
  uint32_t maxSpannedVolumeMembers = 0;
  uint64_t dataScrubErrCount = 0;
  uint64_t dataScrubFixedErrCount = 0;
  char vpdAssemblyPn[kTextSize] = {};
  char vpdFruPn[kTextSize] = {};
  char vpdBatteryFruPn[kTextSize] = {};
  char vpdECVersion[kTextSize] = {};
  uint64_t stagedFwBuildNum = 0;
  uint64_t rezApiBuildNum = 0;
  char rezApiVersion[kTextSize] = {};
  uint64_t serialWord0 = 0;
  uint32_t transitMode = 0;
  uint16_t supportedFunctionalModes = 0;

 private:
  static constexpr size_t kHardwareRevisionSize = 25;
  void applyRaidFeatures();
  void applyOptionFeatures();
  void applyLateOptionFeatures();
  void applyExtendedLimits();
  void applyFlashBackupFields(const REZ_GENERAL_INFO2& gi, bool withLifeEstimation);
  // Whether a logical drive below the controller is an SSD-cache drive.
  bool hasVandrellLogicalDrive();
  // The SSD cache's per-level flags and capacity, asked of the controller.
  void readVandrellFeatures();
  // The shared steps of the drive-set calls (QelAdapterDriveSets.cpp).
  using DriveSetCall = std::function<unsigned int(void*, REZ_STORAGE_DEVICE**, unsigned int*)>;
  Ret runDriveSet(const char* traceName, AddrCollection& drives, bool refuseAllDrives, bool allDrives,
                  const char* callText, const char* partialText, const DriveSetCall& call);
  bool driveSetArray(const AddrCollection& drives, std::unique_ptr<REZ_STORAGE_DEVICE[]>& array,
                     std::vector<QelPhysicalDeviceAttach*>* attachments, Ret& ret);
  AddrCollection failedDrives(const AddrCollection& drives, const REZ_STORAGE_DEVICE* array, unsigned int count);
  void clearControllerRecords();
  void fillNameMaps();
  void readBasicState(Ret* ret);
  void readBackgroundCheck();
  // Reads the automatic-failover option; a failure is recorded in ret when
  // given.
  void readAutomaticFailover(Ret* ret);
  // The result code that refuses a change to the functional mode, or 0.
  int functionalModeRefusal(int mode);
  void deleteLogicalDriveInfos();
  // The start tag of a log up to its time attribute (not closed); the
  // statistics logs' head adds the device texts and opens "statslog".
  std::string controllerLogStartTag(int type, unsigned long time) const;
  std::string statsLogHead(int type, unsigned long time) const;
  // The statistics block read into a buffer of the size rule (-3 or -5 on
  // failure); nothing is read while collection is off.
  Ret readStatsBlock(std::unique_ptr<char[]>& block, unsigned int& size, bool& collecting);
  // The writer of an accepted log type.
  Ret writeLog(int type, VStream* stream, unsigned long* size, bool localTime, unsigned int logicalDrive);
  // -1 for a log whose writer this object does not have.
  static Ret notBuiltLog(const char* writer);
  // Puts the whole text; on overflow the text is discarded with -14.
  static void putAll(VStream& stream, const std::string& text, Ret& ret, const char* overflowText);
  // Puts the drive-health text into the caller's buffer (-14 when it does
  // not fit); true when it was written.
  static bool putSmartText(char* buffer, unsigned long& size, const std::string& text, Ret& ret,
                           const char* overflowText);
  // Ends the text with a NUL (in the stream's reserve) and reports its length.
  static void closeLogStream(VStream& stream, unsigned long* size);
  // Empties a part the caller handed over (its size set to 0) and leaves it
  // a terminated text; a stream not given is left alone.
  static void handBackEmptyLog(VStream* stream, unsigned long* size);
};

// Appends count bytes of text to the stream of the record {count, stream}:
// the controller's monitor-archive dump calls it once per piece.
struct QelMonArchDumpContext {
  uint32_t count;
  VStream* stream;
};
void rezMonArchDumpCallBack(const char* text, void* context);

// The channel enumeration's callback: context is the QelAdapter, which gets
// one channel object per channel of a supported kind.
void rezEnumChannelCallback(unsigned busCount, const _tagREZ_CHANNEL_ENUM_INFO* record, void* context);

STOR_NAMESPACE_END
