/*
 * Implements the controller node of the RAID object tree: its identity, version texts, settings,
 * limits, features and access to its typed child lists. Every constructor begins by allocating the
 * four version buffers, which releaseOwned() later frees together with the feature object and the
 * expander records. The adapter type decides the library flavour held in addr2, and
 * setAdapterType() keeps the two in step. Copy construction and assignment share copySettings(),
 * but the copy constructor takes over many more fields. Limits are looked up by ID, and a second
 * group of them can be read that way but not set.
 */
#include "RaidModel/Interface/Adapter/Adapter.h"

#include <algorithm>
#include <cstring>

#include "RaidLib/Util/BoundedCopy.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Tree/EntryAt.h"

STOR_NAMESPACE_BEGIN

namespace {

// The library flavour of a controller type.
EnumStorLibType flavourOfType(int type) {
  if ((type >= 1 && type <= 17) || type == 32) return STORLIB_GORVANTER;
  switch (type) {
    case 257:
    case 258:
    case 259:
      return EnumStorLibType(6);
    case 512:
      return STORLIB_VESK;
    case 768:
      return EnumStorLibType(10);
    case 1024:
      return EnumStorLibType(8);
    case 1280:
      return STORLIB_QEL;
    case 1536:
      return EnumStorLibType(11);
    case 1792:
      return EnumStorLibType(12);
    case 2048:
      return EnumStorLibType(13);
    default:
      return STORLIB_UNKNOWN;
  }
}

// The bound is fixed, so the target must be one of the buffers made by allocateTexts(), which all
// have exactly this size.
void copyVersion(char* field, const char* text) { copyBounded(field, Adapter::kVersionTextSize, text); }

}  // namespace

// Must run exactly once per object and before anything touches the texts: a second call would lose
// the first four buffers. The trailing parentheses zero the memory, so an unset version reads as
// an empty string and strcmp() in operator== has a terminator to stop at.
void Adapter::allocateTexts() {
  biosVersion = new char[kVersionTextSize]();
  firmwareVersion = new char[kVersionTextSize]();
  deviceDriverVersion = new char[kVersionTextSize]();
  firmwareBootVersion = new char[kVersionTextSize]();
}

Adapter::Adapter() {
  allocateTexts();
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Adapter::Adapter()");
}

// The texts are copied into the node's own buffers, so the caller keeps ownership of the strings
// passed in. The boot firmware version has no parameter here and stays empty.
Adapter::Adapter(int adapterTypeIN, unsigned long adapterID, EnumControllerStatus status, char* biosVersionIN,
                 char* firmwareVersionIN, char* driverVersionIN, int physicalSlotIN, bool unattendedIN,
                 int maxLogicalDrivesIN, int maxArraysIN, int maxSpannedArraysIN, int maxChannelsIN, int maxIDIN,
                 int maxDevicesPerArrayIN, int maxControllersIN) {
  allocateTexts();
  // Comes before the tracer, so that the flavour matching the type is already stored when
  // getStorLibType() is asked for it.
  setAdapterType(EnumAdapterType(adapterTypeIN));
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Adapter::Adapter(int adapterTypeIN, ...)");
  addr2.adapterID = adapterID;
  adapterStatus = status;
  physicalSlot = physicalSlotIN;
  unattended = unattendedIN;
  maxLogicalDrives = maxLogicalDrivesIN;
  maxArrays = maxArraysIN;
  maxSpannedArrays = maxSpannedArraysIN;
  maxChannels = maxChannelsIN;
  maxID = maxIDIN;
  maxDevicesPerArray = maxDevicesPerArrayIN;
  maxControllers = maxControllersIN;
  copyVersion(biosVersion, biosVersionIN);
  copyVersion(firmwareVersion, firmwareVersionIN);
  copyVersion(deviceDriverVersion, driverVersionIN);
}

// The base part is a fresh node (RaidObject's own copy would share the other
// node's children); only the controller ID and the flavour come along.
Adapter::Adapter(const Adapter& other) : RaidObject() {
  allocateTexts();
  addr2.adapterID = other.addr2.adapterID;
  // The flavour is copied directly rather than derived, and early, because the tracer below asks
  // for it. The matching adapterType follows further down.
  addr2.storlibType = other.addr2.storlibType;
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Adapter::Adapter(const Adapter &)");
  copySettings(other);
  sasPhyList = other.sasPhyList;
  adapterType = other.adapterType;
  // Here and in the similar copies below, sizeof gives the full length only while the member is an
  // array inside the object. If one became a pointer, only the pointer's own bytes would be
  // copied.
  std::memcpy(stagedFwVersion, other.stagedFwVersion, sizeof(stagedFwVersion));
  unattended = other.unattended;
  maxLogicalDrives = other.maxLogicalDrives;
  maxArrays = other.maxArrays;
  maxSpannedArrays = other.maxSpannedArrays;
  maxChannels = other.maxChannels;
  maxID = other.maxID;
  maxDevicesPerArray = other.maxDevicesPerArray;
  maxControllers = other.maxControllers;
  maxTopLevelLogicalDrives = other.maxTopLevelLogicalDrives;
  reservedInBeginning = other.reservedInBeginning;
  reservedInEnd = other.reservedInEnd;
  maxSnapshots = other.maxSnapshots;
  maxStripeSize = other.maxStripeSize;
  minStripeSize = other.minStripeSize;
  maxGlobalSpares = other.maxGlobalSpares;
  std::memcpy(deviceVendor, other.deviceVendor, sizeof(deviceVendor));
  std::memcpy(deviceName, other.deviceName, sizeof(deviceName));
  pciVendorID = other.pciVendorID;
  pciDevice = other.pciDevice;
  pciDeviceID = other.pciDeviceID;
  pciSubVendorID = other.pciSubVendorID;
  pciSubDeviceID = other.pciSubDeviceID;
  pciBus = other.pciBus;
  pciFunction = other.pciFunction;
  isClustered = other.isClustered;
  automaticFailOver = other.automaticFailOver;
  batStatus = other.batStatus;
  batTempWarning = other.batTempWarning;
  batReconditionRequired = other.batReconditionRequired;
  batFullCapacity = other.batFullCapacity;
  batRemainingCapacity = other.batRemainingCapacity;
  batCurrentDraw = other.batCurrentDraw;
  blbuPresent = other.blbuPresent;
  blbuStatus = other.blbuStatus;
  buildNum = other.buildNum;
  firmwareBuildNum = other.firmwareBuildNum;
  biosBuildNum = other.biosBuildNum;
  driverBuildNum = other.driverBuildNum;
  asyncRescanActive = other.asyncRescanActive;
  dataScrubbingActive = other.dataScrubbingActive;
  copyBackEnabled = other.copyBackEnabled;
  versionMatchStatus = other.versionMatchStatus;
  maxNumPhy = other.maxNumPhy;
  maxSasPorts = other.maxSasPorts;
  serialNum0 = other.serialNum0;
  serialNum1 = other.serialNum1;
  heatSensorTemperature = other.heatSensorTemperature;
  heatSensorThresholdLo = other.heatSensorThresholdLo;
  heatSensorThresholdHi = other.heatSensorThresholdHi;
  longSerialNum = other.longSerialNum;
  std::memcpy(serialNumber, other.serialNumber, sizeof(serialNumber));
  familyValue64 = other.familyValue64;
  globalPhysicalDevicesWriteCachePolicy = other.globalPhysicalDevicesWriteCachePolicy;
  ddrCacheState = other.ddrCacheState;
  ddrCachePreservationEnabled = other.ddrCachePreservationEnabled;
  ddrCachePreservedTotalPercentage = other.ddrCachePreservedTotalPercentage;
  dirtyPageThresholdValue = other.dirtyPageThresholdValue;
  familyFlagA = other.familyFlagA;
  familyFlagB = other.familyFlagB;
  familyFlagC = other.familyFlagC;
  familyValueA = other.familyValueA;
  familyValueB = other.familyValueB;
  superCapBUStatus = other.superCapBUStatus;
  superCapBUStorageStatus = other.superCapBUStorageStatus;
  superCapBUFuelStatus = other.superCapBUFuelStatus;
  superCapBUFuelCurrentTemp = other.superCapBUFuelCurrentTemp;
  superCapBUFuelTempThreshold = other.superCapBUFuelTempThreshold;
  bsuperCapBUFuelLifeTimeMaxTemperature = other.bsuperCapBUFuelLifeTimeMaxTemperature;
  familyValueC = other.familyValueC;
  familyValue16A = other.familyValue16A;
  bsuperCapBUFuelVoltage = other.bsuperCapBUFuelVoltage;
  bsuperCapBUFuelLifeTimeMaxVoltage = other.bsuperCapBUFuelLifeTimeMaxVoltage;
  bsuperCapBUFuelCurrentDraw = other.bsuperCapBUFuelCurrentDraw;
  familyValue16B = other.familyValue16B;
  bsuperCapBUHealth = other.bsuperCapBUHealth;
  familyValue16C = other.familyValue16C;
  bsuperCapBUFuelChargeLevel = other.bsuperCapBUFuelChargeLevel;
  bsuperCapBUFuelLifeTimeEstimate = other.bsuperCapBUFuelLifeTimeEstimate;
  std::memcpy(familyText16, other.familyText16, sizeof(familyText16));
  std::memcpy(familyIdentifier, other.familyIdentifier, sizeof(familyIdentifier));
  familyValueD = other.familyValueD;
  familyValueE = other.familyValueE;
  familyValueF = other.familyValueF;
  monitorLogLevel = other.monitorLogLevel;
  maxMonitorLogLevel = other.maxMonitorLogLevel;
  globalMaxSASPhyLinkRate = other.globalMaxSASPhyLinkRate;
  maxSimpleVolumes = other.maxSimpleVolumes;
  familyValueH = other.familyValueH;
  extendedLimitVersion = other.extendedLimitVersion;
  std::memcpy(extendedLimits, other.extendedLimits, sizeof(extendedLimits));
  familyValue16D = other.familyValue16D;
  maxPassthroughBufferSize = other.maxPassthroughBufferSize;
  familyValueI = other.familyValueI;
  familyFlagE = other.familyFlagE;
  familyValue8 = other.familyValue8;
  familyValueJ = other.familyValueJ;
  familyFlagF = other.familyFlagF;
  familyFlagG = other.familyFlagG;
  fairnessMode = other.fairnessMode;
  std::memcpy(fairnessParameters, other.fairnessParameters, sizeof(fairnessParameters));
  globalSpareCount = other.globalSpareCount;
  activeErrorTunableProfile = other.activeErrorTunableProfile;
  std::memcpy(hardwareRevision, other.hardwareRevision, sizeof(hardwareRevision));
  rescanIndicator = other.rescanIndicator;
  // copySettings() covers the other three version texts but not this one, so assignment leaves the
  // target's boot version as it was.
  copyVersion(firmwareBootVersion, other.firmwareBootVersion);
}

// A parse error leaves the constructor: what was built so far is released
// here, since no destructor runs for a node whose constructor throws.
Adapter::Adapter(SimpleXmlParser& parser) {
  allocateTexts();
  attributeList.setInitElements(110);
  try {
    build(parser);
  } catch (...) {
    // Children go first, while this object's members still exist. After the rethrow the members
    // and the base part are destroyed as usual, but ~Adapter() is not run, hence the explicit
    // releaseOwned().
    deleteAllChildren();
    releaseOwned();
    throw;
  }
}

Adapter::~Adapter() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "Adapter::~Adapter()");
  releaseOwned();
}

// Frees what the node owns through raw pointers. The pointers are nulled and the list is emptied,
// so a repeated call does nothing, as deleting null has no effect. The version getters and
// operator== must not be used afterwards, since the texts are gone.
void Adapter::releaseOwned() {
  delete[] biosVersion;
  delete[] firmwareVersion;
  delete[] deviceDriverVersion;
  delete[] firmwareBootVersion;
  delete features;
  biosVersion = firmwareVersion = deviceDriverVersion = firmwareBootVersion = nullptr;
  features = nullptr;
  // The records are the controller family's plain allocations.
  for (_Expander_Info* record : expanderList) ::operator delete(static_cast<void*>(record));
  // The loop above returns raw memory without running a destructor, so the records must not hold
  // members that need one. Clearing drops the now dangling pointers.
  expanderList.clear();
}

// What both the copy constructor and the assignment take over.
void Adapter::copySettings(const Adapter& other) {
  adapterStatus = other.adapterStatus;
  copyVersion(biosVersion, other.biosVersion);
  copyVersion(firmwareVersion, other.firmwareVersion);
  copyVersion(deviceDriverVersion, other.deviceDriverVersion);
  physicalSlot = other.physicalSlot;
  alarmState = other.alarmState;
  sasHDCacheMode = other.sasHDCacheMode;
  sataHDCacheMode = other.sataHDCacheMode;
  defaultLDTaskPriority = other.defaultLDTaskPriority;
  performanceMode = other.performanceMode;
  supportedPerformanceModes = other.supportedPerformanceModes;
  dataScrubRate = other.dataScrubRate;
  functionalMode = other.functionalMode;
  maxJBODs = other.maxJBODs;
  pmStayAwakeStart = other.pmStayAwakeStart;
  pmStayAwakeStop = other.pmStayAwakeStop;
  pmSpinupLimitInternal = other.pmSpinupLimitInternal;
  pmSpinupLimitExternal = other.pmSpinupLimitExternal;
  pmUTCtoLocalTimeDiff = other.pmUTCtoLocalTimeDiff;
  pmStayAwakeDaysSupported = other.pmStayAwakeDaysSupported;
  pmStayAwakeMainEnabled = other.pmStayAwakeMainEnabled;
  pmStayAwakeDays = other.pmStayAwakeDays;
  numVandrellAssignedDrives = other.numVandrellAssignedDrives;
  maxNumVandrellAssignedDrives = other.maxNumVandrellAssignedDrives;
  vandrellFlushAndFetchRate = other.vandrellFlushAndFetchRate;
  sataNCQSupported = other.sataNCQSupported;
  sataNCQEnabled = other.sataNCQEnabled;
  vandrellDirty = other.vandrellDirty;
  smartStatsSupported = other.smartStatsSupported;
  StatisticDataCollectionEnabled = other.StatisticDataCollectionEnabled;
  rBalanceFactor = other.rBalanceFactor;
  wBalanceFactor = other.wBalanceFactor;
  vandrellReadCachePoolSize = other.vandrellReadCachePoolSize;
  vandrellReadCachePoolSizeSupported = other.vandrellReadCachePoolSizeSupported;
  vandrellBgCheckEnabled = other.vandrellBgCheckEnabled;
  vandrellCapacity = other.vandrellCapacity;
  vandrellCapacitySupported = other.vandrellCapacitySupported;
  maxDiskXtasks = other.maxDiskXtasks;
  maxDiskXtasksSupported = other.maxDiskXtasksSupported;
  cpldVersionLoaded = other.cpldVersionLoaded;
  cpldVersionInFlash = other.cpldVersionInFlash;
  seepromVersionLoaded = other.seepromVersionLoaded;
  seepromVersionInFlash = other.seepromVersionInFlash;
  isBackgroundCoherencyCheckStatus = other.isBackgroundCoherencyCheckStatus;
  hostBusType = other.hostBusType;
  hostBusSpeed = other.hostBusSpeed;
  hostBusLinkWidth = other.hostBusLinkWidth;
  familyValueG = other.familyValueG;
}

// Takes over identity and settings only. Children, features, limits such as maxLogicalDrives, and
// the battery and PCI fields keep the target's values. Everything operator== compares is covered,
// so the two nodes compare equal afterwards.
Adapter& Adapter::operator=(const Adapter& other) {
  // Without this check, self-assignment would copy each version buffer onto itself.
  if (this == &other) return *this;
  // Goes through the setter so that the flavour is derived again from the type.
  setAdapterType(other.adapterType);
  addr2.adapterID = other.addr2.adapterID;
  copySettings(other);
  return *this;
}

// Tests its own name first and then hands over to the base class, so a node also answers to the
// names its ancestors accept.
bool Adapter::isInstanceOf(const char* name) const {
  if (isClassName(name, "Adapter")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* Adapter::typeName() const { return "Adapter"; }
// Differs from typeName(), so the two cannot stand in for each other: the check in isInstanceOf()
// above matches "Adapter", not "Controller".
const char* Adapter::serializedName() const { return "Controller"; }

// Compares identity, status, slot and three version texts, with the cheap fields first. Limits,
// features, children and the boot version do not count, so nodes differing only there are equal.
// The version buffers must be allocated on both sides, as strcmp() does not accept null.
bool Adapter::operator==(const Adapter& other) const {
  return adapterType == other.adapterType && addr2.adapterID == other.addr2.adapterID &&
         adapterStatus == other.adapterStatus && physicalSlot == other.physicalSlot &&
         std::strcmp(biosVersion, other.biosVersion) == 0 && std::strcmp(firmwareVersion, other.firmwareVersion) == 0 &&
         std::strcmp(deviceDriverVersion, other.deviceDriverVersion) == 0;
}

// Writing adapterType without this call would leave the old flavour in addr2.
void Adapter::setAdapterType(EnumAdapterType type) {
  adapterType = type;
  addr2.storlibType = flavourOfType(type);
}

// The basic limits are returned as stored. The remaining ones depend on extendedLimitVersion, and
// an unknown ID yields 0, which a caller cannot tell from a stored 0.
int Adapter::getLimit(Limit id) const {
  switch (static_cast<int>(id)) {
    case LimitMaxLogicalDrives:
      return maxLogicalDrives;
    case LimitMaxArrays:
      return maxArrays;
    case LimitMaxSpannedArrays:
      return maxSpannedArrays;
    case LimitMaxChannels:
      return maxChannels;
    case LimitMaxID:
      return maxID;
    case LimitMaxDevicesPerArray:
      return maxDevicesPerArray;
    case LimitMaxControllers:
      return maxControllers;
    case LimitMaxGlobalSpares:
      return static_cast<int>(maxGlobalSpares);
    default:
      break;
  }
  // Only version 1 counts; with any other value the stored extended numbers are ignored and the
  // fallbacks below apply.
  const bool extended = extendedLimitVersion == 1;
  if (id == LimitMaxSimpleVolumes) return extended ? static_cast<int>(maxSimpleVolumes) : 0;
  if (id >= LimitMaxRaid0PerAdapter && id <= LimitMaxArraysPerDrive) {
    // The ID's distance from LimitMaxRaid0PerAdapter is the array index, so that ID reads entry 0
    // and the next one entry 1. The enumerators must therefore stay in the order of the array,
    // which needs an entry for each ID up to LimitMaxArraysPerDrive.
    if (extended) return extendedLimits[id - LimitMaxRaid0PerAdapter];
    // Without extended data, arrays per drive still reports 4, while the other IDs in the range
    // report 0.
    return id == LimitMaxArraysPerDrive ? 4 : 0;
  }
  return 0;
}

// Accepts just the eight basic limits. Simple volumes and the extended range are ignored without
// any error, so reading such an ID back still gives its earlier value. Values are stored
// unchecked.
void Adapter::setLimit(Limit id, int value) {
  switch (static_cast<int>(id)) {
    case LimitMaxLogicalDrives:
      maxLogicalDrives = value;
      break;
    case LimitMaxArrays:
      maxArrays = value;
      break;
    case LimitMaxSpannedArrays:
      maxSpannedArrays = value;
      break;
    case LimitMaxChannels:
      maxChannels = value;
      break;
    case LimitMaxID:
      maxID = value;
      break;
    case LimitMaxDevicesPerArray:
      maxDevicesPerArray = value;
      break;
    case LimitMaxControllers:
      maxControllers = value;
      break;
    case LimitMaxGlobalSpares:
      // The field is unsigned, so -1 is kept as 4294967295; getLimit() casts it back to int.
      maxGlobalSpares = static_cast<uint32_t>(value);
      break;
    default:
      break;
  }
}

// Without a feature object the value is dropped silently, and getFeature() then keeps reporting 0.
void Adapter::setFeature(FeatureEnum f, int value) {
  if (features != nullptr) features->setFeature(f, value);
}

int Adapter::getFeature(FeatureEnum f) { return features != nullptr ? features->getFeature(f) : 0; }

// One nonzero feature from the list is enough, and the search stops there. With no feature object
// each lookup gives 0, so the answer is false. A new redundant level must be added to the list to
// be noticed.
bool Adapter::isRedundantRaidLevelSupported() {
  static const FeatureEnum kRedundant[] = {featRaid1,  featRaid4, featRaid5,  featRaid10,  featRaid50,  featRaid5EE,
                                           featRaid1E, featRaid6, featRaid60, featRaid6RS, featRaid60RS};
  for (FeatureEnum f : kRedundant) {
    if (getFeature(f) != 0) return true;
  }
  return false;
}

Ret Adapter::getProgress(Progress&) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "Adapter::getProgress(Progress &)");
  return Ret(RETURN_NOT_SUPPORTED);
}

// Asks for a single progress and adds it only on success, so on any other result the collection
// stays untouched. The result is passed on either way; when the overload above answers, that is
// RETURN_NOT_SUPPORTED.
Ret Adapter::getProgress(ProgressCollection& collection) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE, "Adapter::getProgress(ProgressCollection &)");
  Progress progress;
  Ret ret = getProgress(progress);
  if (ret.getReturn() == RETURN_SUCCESS) collection.add(progress);
  return ret;
}

// These getters differ only in the list they read, and n is a position in that list, not a device
// or channel ID. The same n can thus name different objects in, say, channelList and
// sasChannelList. Handling of n is left entirely to entryAt().
Channel* Adapter::getChannel(unsigned long n) const { return entryAt(channelList, n); }
SCSIChannel* Adapter::getSCSIChannel(unsigned long n) const { return entryAt(scsiChannelList, n); }
SASChannel* Adapter::getSASChannel(unsigned long n) const { return entryAt(sasChannelList, n); }
SATAChannel* Adapter::getSATAChannel(unsigned long n) const { return entryAt(sataChannelList, n); }
LogicalDrive* Adapter::getLogicalDrive(unsigned long n) const { return entryAt(logicalDriveList, n); }
HardDrive* Adapter::getHardDrive(unsigned long n) const { return entryAt(hardDriveList, n); }
Enclosure* Adapter::getEnclosure(unsigned long n) const { return entryAt(enclosureList, n); }
SES2EnclosureDevice* Adapter::getSES2EnclosureDevice(unsigned long n) const { return entryAt(ses2EnclosureList, n); }
PhysicalDevice* Adapter::getPhysicalDevice(unsigned long n) const { return entryAt(physicalDeviceList, n); }
// Reads a list of its own, so these devices are numbered separately from those of
// getPhysicalDevice().
PhysicalDevice* Adapter::getOtherPhysicalDevice(unsigned long n) const { return entryAt(otherDeviceList, n); }
SASConnector* Adapter::getSASConnector(unsigned long n) const { return entryAt(connectorList, n); }

STOR_NAMESPACE_END
