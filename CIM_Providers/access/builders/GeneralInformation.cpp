// The controller's general information: capabilities, slot and memory,
// cache and power management, SSD cache, SAS connectors and PHYs, product
// and card texts, and the PCI identifiers.
#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/access/capabilities/RezFeatManager.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

// Copies the state of one Adapter into properties of one rezCIMInstanceWrapper. readRezGeneralInfo
// runs the whole sequence: it writes slot, memory and OEM data itself, calls the other two
// exported functions for capabilities and PCI numbers, then hands the same controller and instance
// to the file-local helpers. Nothing is kept between calls; the steps share only the instance,
// which grows with each rezAddProp. A number of properties depend on a capability or on an adapter
// member, so whoever reads the instance must accept that such a name can be absent.
ACCESS_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::Adapter;
using namespace STORLIB_NS;

// Upper bound of the loop in insertFeatInfo, which asks for ids 0 to 316. A capability with id 317
// or above stays unreported until this number is raised.
constexpr int kFeatureCount = 317;
// A mask, not a bit index: flags of 6 give 6 & 4 = 4, so stay-awake is on; flags of 3 give 0, so
// it is off.
constexpr uint32_t kStayAwakeBit = 4;
// Compared with the type of a task record as a plain integer. Type and status must both match
// before a drive gets coherency status 2.
constexpr int kVandrellCoherencyTask = 17;
constexpr int kTaskRunning = 2;

// Any value other than zero counts as present, a negative one included. Code that needs a positive
// value has to compare getFeature itself, as addVandrell does.
bool has(Adapter* controller, FeatureEnum feature) { return controller->getFeature(feature) != 0; }

// Each SSD-cache logical drive adds its status after those of the one
// before: 0, then 1 with the controller's background check on, or 2 while
// its first task is a running coherency check.
void addVandrellCoherencyStatus(Adapter* controller, rezCIMInstanceWrapper& instance) {
  FilterCollection logicalDrives(controller);
  // Selecting by the kind name is what justifies the unchecked static_cast in the loop; a
  // different name here would make that cast invalid.
  logicalDrives.apply("LogicalDrive", true);
  for (unsigned long i = 0; i < logicalDrives.size(); ++i) {
    auto* logicalDrive = static_cast<LogicalDrive*>(logicalDrives.elementAt(static_cast<int>(i)));
    if (!logicalDrive->isVandrell) continue;
    // The 0 goes in before anything is examined, so a drive contributes one or two values. With
    // the background check off and two SSD-cache drives, of which only the second has a running
    // coherency task, the values added are 0, 0, 2.
    instance.rezAddProp<unsigned char>("CSVandrellBgCoherencyCheckStatus", 0, false, false);
    if (controller->vandrellBgCheckEnabled) {
      instance.rezAddProp<unsigned char>("CSVandrellBgCoherencyCheckStatus", 1, false, false);
      // The controller-wide check settles the status, so the tasks of the drive are not queried,
      // and one drive never gets both 1 and 2.
      continue;
    }
    ProgressCollection tasks;
    // A failed query is treated like an empty task list: the drive keeps the plain 0 and the loop
    // goes on with the next drive.
    if (logicalDrive->getProgress(tasks).getReturn() != 0) continue;
    const std::vector<Progress> records = tasks.getCollection();
    if (records.empty()) continue;
    // Only the first record is looked at. A coherency task further down the list, or a first one
    // in another state, leaves the status at 0.
    if (static_cast<int>(records.front().getType()) == kVandrellCoherencyTask &&
        static_cast<int>(records.front().getStatus()) == kTaskRunning) {
      instance.rezAddProp<unsigned char>("CSVandrellBgCoherencyCheckStatus", 2, false, false);
    }
  }
}

// Takes its values straight from adapter members, except the stay-awake status, which is a bit of
// powerManagementFlags. Members cast to unsigned short keep only their low 16 bits.
void addCacheAndPower(Adapter* controller, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp<bool>("CSNCQStatus", controller->sataNCQEnabled, false, false);
  instance.rezAddProp<bool>("CSDDRPreservedCacheStatus", controller->ddrCachePreservationEnabled, false, false);
  instance.rezAddProp<unsigned short>("CSDDRCacheState", static_cast<unsigned short>(controller->ddrCacheState), false,
                                      false);
  instance.rezAddProp<unsigned short>("CSDDRCachePreservedTotalPercentage",
                                      static_cast<unsigned short>(controller->ddrCachePreservedTotalPercentage), false,
                                      false);
  // Without the sensor capability the reading and both thresholds are left out together, so a
  // missing sensor can't be mistaken for a temperature of 0.
  if (has(controller, featHeatSensor)) {
    instance.rezAddProp<unsigned short>("CSControllerTemparature",
                                        static_cast<unsigned short>(controller->heatSensorTemperature), false, false);
    instance.rezAddProp<unsigned short>("CSControllerTemparatureLo",
                                        static_cast<unsigned short>(controller->heatSensorThresholdLo), false, false);
    instance.rezAddProp<unsigned short>("CSControllerTemparatureHi",
                                        static_cast<unsigned short>(controller->heatSensorThresholdHi), false, false);
  }
  instance.rezAddProp<unsigned int>("CSDefLDTaskPriority", static_cast<unsigned int>(controller->defaultLDTaskPriority),
                                    false, false);
  instance.rezAddProp<unsigned short>("CSPerfMode", static_cast<unsigned short>(controller->performanceMode), false,
                                      false);
  instance.rezAddProp<unsigned short>("CSFuncMode", static_cast<unsigned short>(controller->functionalMode), false,
                                      false);
  instance.rezAddProp<unsigned int>("CSSuppPerfMode", static_cast<unsigned int>(controller->supportedPerformanceModes),
                                    false, false);
  instance.rezAddProp<bool>("CSStayAwakeStatus", (powerManagementFlags(controller) & kStayAwakeBit) != 0, false,
                            false);
  instance.rezAddProp<unsigned short>("CSStayAwakeStart", static_cast<unsigned short>(controller->pmStayAwakeStart),
                                      false, false);
  instance.rezAddProp<unsigned short>("CSStayAwakeStop", static_cast<unsigned short>(controller->pmStayAwakeStop),
                                      false, false);
  instance.rezAddProp<bool>("CSStayAwakeDaysSupported", controller->pmStayAwakeDaysSupported, false, false);
  instance.rezAddProp<unsigned char>("CSStayAwakeEnabledDays", controller->pmStayAwakeDays, false, false);
  // The property is a 32-bit number while the member is used as a condition, so it is turned into
  // 1 or 0 explicitly.
  instance.rezAddProp<unsigned int>("CSStayAwakeMainEnabled", controller->pmStayAwakeMainEnabled ? 1u : 0u, false,
                                    false);
  instance.rezAddProp<unsigned short>("CSInternalSpinUpLimit",
                                      static_cast<unsigned short>(controller->pmSpinupLimitInternal), false, false);
}

// Writes the SSD-cache drive counts, the dirty and coherency state, the pool size and the
// write-cache modes. Two separate capabilities gate parts of it: featQV3Supported the dirty and
// coherency state, featVandrellSupport the short drive counts and the pool size. The remaining
// properties, apart from copy-back, are written for every controller.
void addVandrell(Adapter* controller, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp<unsigned long long>("CSMaxNumDrives", controller->maxNumVandrellAssignedDrives, false, false);
  instance.rezAddProp<unsigned long long>("CSNumDrives", controller->numVandrellAssignedDrives, false, false);
  // Capability 280 counts here only when positive.
  if (controller->getFeature(featQV3Supported) > 0) {
    instance.rezAddProp<bool>("CSVandrellDirtyStatus", controller->vandrellDirty, false, false);
    addVandrellCoherencyStatus(controller, instance);
  }
  instance.rezAddProp<unsigned short>("CSExtSpinUpLimit", static_cast<unsigned short>(controller->pmSpinupLimitExternal),
                                      false, false);
  instance.rezAddProp<bool>("CSOrvelReadCachePoolSizeSupported", controller->vandrellReadCachePoolSizeSupported, false,
                            false);
  if (has(controller, featVandrellSupport)) {
    // These are the same two members as CSNumDrives and CSMaxNumDrives above, here cut to 16 bits
    // and present only with the capability.
    instance.rezAddProp<unsigned short>("CSNoOfORVDrives",
                                        static_cast<unsigned short>(controller->numVandrellAssignedDrives), false, false);
    instance.rezAddProp<unsigned short>("CSNoOfMaxORVDrives",
                                        static_cast<unsigned short>(controller->maxNumVandrellAssignedDrives), false,
                                        false);
    // The size is reported as decimal text. A controller without a configurable pool size gets
    // "0", so the property exists whenever featVandrellSupport does;
    // CSOrvelReadCachePoolSizeSupported tells such a "0" from a real size of zero.
    const std::string poolSize = controller->vandrellReadCachePoolSizeSupported
                                     ? std::to_string(controller->vandrellReadCachePoolSize)
                                     : std::string("0");
    instance.rezAddProp<std::string>("CSOrvelReadCachePoolSize", poolSize, false, false);
  }
  instance.rezAddProp<unsigned short>("CSSASWriteCacheMode", static_cast<unsigned short>(controller->sasHDCacheMode),
                                      false, false);
  instance.rezAddProp<unsigned short>("CSSATAWriteCacheMode", static_cast<unsigned short>(controller->sataHDCacheMode),
                                      false, false);
  instance.rezAddProp<bool>("CSAutomaticFailOver", controller->automaticFailOver, false, false);
  // Absent means that the capability is missing; false means that it is there but switched off.
  if (has(controller, featCopyBack)) instance.rezAddProp<bool>("CSCopyBack", controller->copyBackEnabled, false, false);
}

// The two parts are independent. A missing connector map is logged and does not stop the PHY part,
// which is skipped only when the controller reports no SAS ports.
void addSasArrays(Adapter* controller, rezCIMInstanceWrapper& instance) {
  if (hasConnectorMap(controller)) {
    updateSasConnectorInformation(controller, instance);
  } else {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] SAS connector map not supported!");
  }
  if (controller->maxSasPorts != 0) updateSASPhyInfo(controller, instance);
}

void addProductAndLate(Adapter* controller, rezCIMInstanceWrapper& instance) {
  // Vendor and device name are joined by one space. The result fills both the product name and the
  // card model, and the serial number below likewise fills three properties, its SKU among them,
  // so a change to either value shows up in several places.
  const std::string product = formatName("%s %s", controller->deviceVendor, controller->deviceName);
  instance.rezAddProp<std::string>("PRDName", product, true, false);
  instance.rezAddProp<std::string>("CDModel", product, false, false);
  instance.rezAddProp<std::string>("PRDIdentifyingNumber", controller->serialNumber, true, false);
  instance.rezAddProp<std::string>("CDSerialNumber", controller->serialNumber, false, false);
  instance.rezAddProp<std::string>("CDSKU", controller->serialNumber, false, false);
  instance.rezAddProp<std::string>("PRDVendor", "Quintar", true, false);
  const char* firmware = controller->getFirmwareVersion();
  // The version pointer may be null, and building a std::string from a null pointer is undefined
  // behaviour, so null becomes an empty text.
  instance.rezAddProp<std::string>("PRDVersion", firmware != nullptr ? firmware : "", true, false);
  // True exactly when fruPartNumber yields a text that is not empty.
  instance.rezAddProp<bool>("CDCanBeFRUed", !fruPartNumber(controller).empty(), false, false);
  // Capability 280 counts here when not zero, whatever its sign.
  if (has(controller, featVandrellFlushAndFetchRate) || has(controller, featQV3Supported)) {
    instance.rezAddProp<unsigned short>("CSOrvelCacheFetchRate",
                                        static_cast<unsigned short>(controller->vandrellFlushAndFetchRate), false,
                                        false);
  }
  instance.rezAddProp<bool>("CSStatsDataCollectionEnabled", controller->StatisticDataCollectionEnabled, false, false);
  instance.rezAddProp<std::string>("CSControllerWWN", worldWideNameText(controller), false, false);
  // This policy and the link rate below each hang on their own capability. When it is missing the
  // property is left out instead of being written as 0, which would look like a real setting.
  if (has(controller, featGlobalPhysicalDevicesWriteCachePolicy)) {
    instance.rezAddProp<unsigned char>("CSGlobalPhysicalDevicesWriteCachePolicy",
                                       static_cast<unsigned char>(controller->globalPhysicalDevicesWriteCachePolicy),
                                       false, false);
  }
  if (has(controller, featGlobalMaxSASPhyLinkRate)) {
    instance.rezAddProp<unsigned char>("CSGlobalMaxSASPhyLinkRate",
                                       static_cast<unsigned char>(controller->globalMaxSASPhyLinkRate), false, false);
  }
  instance.rezAddProp<unsigned short>("CSMaxSimpleVolume", static_cast<unsigned short>(controller->maxSimpleVolumes),
                                      false, false);
  instance.rezAddProp<bool>("CSControllerModeSupportsVandrell", controller->controllerModeSupportsVandrell, false,
                            false);
  instance.rezAddProp<unsigned int>("CSTransitMode", transitMode(controller), false, false);
  instance.rezAddProp<unsigned short>("CSExtendedLimitVersion", controller->extendedLimitVersion, false, false);
  instance.rezAddProp<unsigned int>("CSMaxPassthroughBufferSize", controller->maxPassthroughBufferSize, false, false);
}

}  // namespace

// Asks the controller for each id, stores the answers in a local manager and only then writes two
// arrays from it. Both arrays must be taken from the same manager after the loop has ended,
// otherwise names and values would not cover the same capabilities.
void insertFeatInfo(Adapter* controller, rezCIMInstanceWrapper& instance) {
  rezFeatManager features;
  for (int id = 0; id < kFeatureCount; ++id) {
    const auto feature = static_cast<FeatureEnum>(id);
    features.setFeature(feature, controller->getFeature(feature));
  }
  instance.rezAddProp<std::vector<std::string>>("CSfeatPropNames", features.names(), false, false);
  instance.rezAddProp<std::vector<unsigned int>>("CSfeatPropValues", features.values(), false, false);
}

// Writes the four numbers without any condition and at 32 bits. It reads only adapter members and
// depends on no earlier step, so it can also be called on its own.
void readAdapterPCIIds(Adapter* controller, rezCIMInstanceWrapper& instance) {
  instance.rezAddProp<unsigned int>("DAPCIDeviceID", controller->pciDeviceID, false, false);
  instance.rezAddProp<unsigned int>("DAPCISubSysDeviceID", controller->pciSubDeviceID, false, false);
  instance.rezAddProp<unsigned int>("DAPCISubSysVendorId", controller->pciSubVendorID, false, false);
  instance.rezAddProp<unsigned int>("DAPCIVendorID", controller->pciVendorID, false, false);
}

// Entry point for the whole group. Keep the order of the calls: dumpInstance prints properties in
// the order the instance holds them, so moving a step changes the text of a dump even if no value
// changes.
void readRezGeneralInfo(Adapter* controller, rezCIMInstanceWrapper& instance) {
  insertFeatInfo(controller, instance);
  // Read once, so that the three slot properties agree. Slot 5 gives 5, 5 and "5"; a slot of -1
  // would give 65535 at 16 bits, 4294967295 at 32 bits and "-1" as text.
  const int slot = controller->getPhysicalSlot();
  instance.rezAddProp<unsigned short>("CSPhysicalSlot", static_cast<unsigned short>(slot), false, false);
  instance.rezAddProp<unsigned int>("DASlotNumber", static_cast<unsigned int>(slot), false, false);
  readAdapterPCIIds(controller, instance);
  instance.rezAddProp<std::string>("DADeviceID", formatName("%d", slot), true, false);
  instance.rezAddProp<unsigned long long>("CSInstalledMemSize", controller->getInstalledMemory(), false, false);
  instance.rezAddProp<unsigned long long>("CSCacheMemSize", controller->getCacheMemory(), false, false);
  // A null result means that the controller offers no such adapter interface; CSOemId is then
  // absent.
  if (QelAdapter* qel = asQelAdapter(controller)) {
    instance.rezAddProp<unsigned int>("CSOemId", qel->getRezGeneralInfo().oemId(), false, false);
  }
  addCacheAndPower(controller, instance);
  addVandrell(controller, instance);
  addSasArrays(controller, instance);
  addProductAndLate(controller, instance);
}

ACCESS_NAMESPACE_END
