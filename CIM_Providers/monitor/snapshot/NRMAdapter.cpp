/*
 * Copies a controller's state into a snapshot node, writes that node out as named attributes, and
 * rebuilds it from a "Controller" element. Data comes in by one of two routes: from a live
 * Adapter, field by field with its child objects, or from the XML parser, where readElement walks
 * the element and takeAttributes then turns the attribute list into fields. The writing and
 * reading sides share no table except kStoredFeatures, so an attribute's name, width and
 * signedness must be kept in step by hand in writeTo and takeAttributes. A field added to the live
 * copy reaches a re-read snapshot only when both of those handle it too.
 */
#include "CIM_Providers/monitor/snapshot/NRMAdapter.h"

#include <cstring>
#include <utility>

#include "CIM_Providers/monitor/snapshot/NRMChannel.h"
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"
#include "CIM_Providers/monitor/snapshot/NRMSASPhy.h"
#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

using STORLIB_NS::FeatureEnum;

namespace {

// The feature flags the change detection asks; stored as "feat..."
// attributes under the feature's own name.
constexpr FeatureEnum kStoredFeatures[] = {
    STORLIB_NS::featHeatSensor,
    STORLIB_NS::featDefaultLDTaskPriority,
    STORLIB_NS::featVandrellSupport,
    STORLIB_NS::featVandrellFlushAndFetchRate,
    STORLIB_NS::featVandrellWriteCacheSupport,
    STORLIB_NS::featSuperCapManager,
    STORLIB_NS::featQV3Supported,
    STORLIB_NS::featGlobalPhysicalDevicesWriteCachePolicy,
    STORLIB_NS::featGlobalMaxSASPhyLinkRate,
    STORLIB_NS::featAifNotificationGrouping,
    STORLIB_NS::featSimpleVolumeMode,
};

// The enum value is the index into FeatureStrings, so the two must stay in the same order. The
// same name is used to write and to look up a flag; renaming an entry would make flags in stored
// snapshots unfindable.
const char* featureName(FeatureEnum feature) { return STORLIB_NS::FeatureStrings[feature]; }

// Text fields are written through the ASCII writer, which clears high bits
// in place; the snapshot writes copies so the node is not changed.
template <size_t N>
void writeAdapterText(STORLIB_NS::Writer* writer, const char* name, const char (&field)[N]) {
  // The array reference parameter keeps N as the true field size, so this accepts only char arrays
  // and not pointers.
  char copy[N];
  std::memcpy(copy, field, N);
  // A field filled to its last byte may have no terminator, so the copy gets one at the cost of
  // its final character: a 16-byte field yields at most 15 characters.
  copy[N - 1] = '\0';
  writer->writeASCIIString(name, copy);
}

}  // namespace

// Each node gets its own AdapterFeatures object, so flags set while building belong to the
// snapshot and not to the live controller.
NRMAdapter::NRMAdapter() { features = new STORLIB_NS::AdapterFeatures(); }

NRMAdapter::~NRMAdapter() = default;

// The null test must come before strcmp, which may not be given a null pointer. Any other name
// goes to the base class, so code that asks for a base type still recognises this node.
bool NRMAdapter::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMAdapter") == 0) return true;
  return Adapter::isInstanceOf(name);
}

// The base call comes first and is left to supply attributes that takeAttributes reads but this
// method does not write itself, such as controllerType, physicalSlot and maxArrays. What follows
// adds the values particular to the snapshot.
void NRMAdapter::writeTo(STORLIB_NS::Writer* writer) const {
  Adapter::writeTo(writer);
  // The ASCII writer changes its buffer in place, so it is given a local copy; this method is
  // const and LDPath must stay as it was.
  std::string path = LDPath;
  writer->writeASCIIString("LDPath", path.data());
  // Stored as "controllerSerial", not under the field's name; takeAttributes looks for that same
  // spelling.
  writeAdapterText(writer, "controllerSerial", serialNumber);
  writer->writeInt("pciBus", static_cast<int>(pciBus));
  writer->writeInt("pciDevice", static_cast<int>(pciDevice));
  writer->writeInt("pciFunction", static_cast<int>(pciFunction));
  writer->writeInt("batStatus", batStatus);
  writer->writeInt("batTempWarning", batTempWarning ? 1 : 0);
  writer->writeInt("versionMatchStatus", versionMatchStatus);
  writer->writeBool("blbuPresent", blbuPresent);
  writer->writeBool("sataNCQEnabled", sataNCQEnabled);
  writer->writeBool("StatisticDataCollectionEnabled", StatisticDataCollectionEnabled);
  writer->writeBool("dataScrubbingActive", dataScrubbingActive);
  writer->writeBool("copyBackEnabled", copyBackEnabled);
  writer->writeBool("pmStayAwakeMainEnabled", pmStayAwakeMainEnabled);
  writer->writeULong("dirtyPageThresholdValue", dirtyPageThresholdValue);
  writer->writeInt("batStatus", batStatus);
  writer->writeBool("batTempWarning", batTempWarning);
  writer->writeInt("blbuStatus", blbuStatus);
  writer->writeInt("superCapBUFuelCurrentTemp", superCapBUFuelCurrentTemp);
  writer->writeInt("superCapBUFuelStatus", superCapBUFuelStatus);
  writer->writeInt("superCapBUFuelTempThreshold", superCapBUFuelTempThreshold);
  writer->writeInt("superCapBUStatus", superCapBUStatus);
  writer->writeInt("superCapBUStorageStatus", superCapBUStorageStatus);
  writer->writeULong("vandrellFlushAndFetchRate", vandrellFlushAndFetchRate);
  writer->writeBool("isVandrellDirtyStatus", vandrellDirty);
  // The cast keeps the low 16 bits, so a reading of -5 is stored as 65531. takeAttributes reverses
  // this by going through int16_t.
  writer->writeUShort("heatSensorTemperature", static_cast<unsigned short>(heatSensorTemperature));
  writer->writeUShort("heatSensorThresholdLo", static_cast<unsigned short>(heatSensorThresholdLo));
  writer->writeUShort("heatSensorThresholdHi", static_cast<unsigned short>(heatSensorThresholdHi));
  writer->writeInt("globalPhysicalDevicesWriteCachePolicy", globalPhysicalDevicesWriteCachePolicy);
  writer->writeInt("globalMaxSASPhyLinkRate", globalMaxSASPhyLinkRate);
  writer->writeBool("sataNCQSupported", sataNCQSupported);
  // Values the comparisons read that the attributes above leave out.
  writeAdapterText(writer, "deviceVendor", deviceVendor);
  writeAdapterText(writer, "deviceName", deviceName);
  writer->writeU64("dataScrubRate", dataScrubRate);
  // Carries the full signed reading beside the 16-bit attribute. It needs a name of its own
  // because the reader treats the two forms differently.
  writer->writeI64("heatSensorTemperature64", heatSensorTemperature);
  writer->writeI64("heatSensorThresholdHi64", heatSensorThresholdHi);
  writer->writeU64("maxTopLevelLogicalDrives", maxTopLevelLogicalDrives);
  writer->writeU64("maxSimpleVolumes", maxSimpleVolumes);
  writer->writeInt("rescanIndicator", rescanIndicator);
  for (FeatureEnum feature : kStoredFeatures) {
    // The const_cast is there only so that this const method can call getFeature. The value is
    // written as an int, which the reader passes back to setFeature.
    writer->writeInt(featureName(feature), const_cast<NRMAdapter*>(this)->getFeature(feature));
  }
}

// Fills the node from a live controller by copying values and building new child nodes, so later
// changes to the live fields do not show in the snapshot. A null pointer leaves the node as it
// was. LDPath is not among the values copied, and origin.readBack is not set here, unlike in the
// parser route.
void NRMAdapter::build(STORLIB_NS::Adapter* live) {
  if (live == nullptr) return;
  addr2 = live->getAddr2();
  setAdapterType(live->getAdapterType());
  physicalSlot = live->getPhysicalSlot();
  adapterStatus = live->getAdapterStatus();
  // Both sides are the same Adapter member, so the destination's size fits the source as well. All
  // bytes are copied whether or not the text is terminated; writeAdapterText adds the terminator
  // on output.
  std::memcpy(deviceVendor, live->deviceVendor, sizeof(deviceVendor));
  std::memcpy(deviceName, live->deviceName, sizeof(deviceName));
  pciBus = live->pciBus;
  pciDevice = live->pciDevice;
  pciFunction = live->pciFunction;
  batStatus = live->batStatus;
  batTempWarning = live->batTempWarning;
  versionMatchStatus = live->versionMatchStatus;
  std::memcpy(serialNumber, live->serialNumber, sizeof(serialNumber));
  // These seven limits are asked for through getLimit, while the top-level drive and simple volume
  // limits below are plain fields.
  maxLogicalDrives = live->getLimit(STORLIB_NS::LimitMaxLogicalDrives);
  maxArrays = live->getLimit(STORLIB_NS::LimitMaxArrays);
  maxSpannedArrays = live->getLimit(STORLIB_NS::LimitMaxSpannedArrays);
  maxChannels = live->getLimit(STORLIB_NS::LimitMaxChannels);
  maxID = live->getLimit(STORLIB_NS::LimitMaxID);
  maxDevicesPerArray = live->getLimit(STORLIB_NS::LimitMaxDevicesPerArray);
  maxControllers = live->getLimit(STORLIB_NS::LimitMaxControllers);
  maxTopLevelLogicalDrives = live->maxTopLevelLogicalDrives;
  maxSimpleVolumes = live->maxSimpleVolumes;
  blbuPresent = live->blbuPresent;
  blbuStatus = live->blbuStatus;
  alarmState = live->alarmState;
  sataNCQEnabled = live->sataNCQEnabled;
  sataNCQSupported = live->sataNCQSupported;
  automaticFailOver = live->automaticFailOver;
  copyBackEnabled = live->copyBackEnabled;
  dataScrubbingActive = live->dataScrubbingActive;
  ddrCachePreservationEnabled = live->ddrCachePreservationEnabled;
  StatisticDataCollectionEnabled = live->StatisticDataCollectionEnabled;
  pmStayAwakeMainEnabled = live->pmStayAwakeMainEnabled;
  performanceMode = live->performanceMode;
  functionalMode = live->functionalMode;
  pmStayAwakeStart = live->pmStayAwakeStart;
  pmStayAwakeStop = live->pmStayAwakeStop;
  pmSpinupLimitInternal = live->pmSpinupLimitInternal;
  pmSpinupLimitExternal = live->pmSpinupLimitExternal;
  dataScrubRate = live->dataScrubRate;
  defaultLDTaskPriority = live->defaultLDTaskPriority;
  dirtyPageThresholdValue = live->dirtyPageThresholdValue;
  superCapBUStatus = live->superCapBUStatus;
  superCapBUStorageStatus = live->superCapBUStorageStatus;
  superCapBUFuelStatus = live->superCapBUFuelStatus;
  superCapBUFuelCurrentTemp = live->superCapBUFuelCurrentTemp;
  superCapBUFuelTempThreshold = live->superCapBUFuelTempThreshold;
  vandrellFlushAndFetchRate = live->vandrellFlushAndFetchRate;
  vandrellDirty = live->vandrellDirty;
  heatSensorTemperature = live->heatSensorTemperature;
  heatSensorThresholdLo = live->heatSensorThresholdLo;
  heatSensorThresholdHi = live->heatSensorThresholdHi;
  globalPhysicalDevicesWriteCachePolicy = live->globalPhysicalDevicesWriteCachePolicy;
  globalMaxSASPhyLinkRate = live->globalMaxSASPhyLinkRate;
  rescanIndicator = live->rescanIndicator;
  // Only the listed flags are carried over. The same list drives writing and reading, so one new
  // entry there extends all three steps together.
  for (FeatureEnum feature : kStoredFeatures) setFeature(feature, live->getFeature(feature));

  // Builds a snapshot counterpart for each recognised child and attaches it after its own build
  // has run. Child types that match no branch are left out of the snapshot.
  for (STORLIB_NS::RaidObject* child : live->getChildren()) {
    if (child == nullptr) continue;
    if (child->isInstanceOf("Channel")) {
      auto* channel = new NRMChannel(this);
      channel->build(static_cast<STORLIB_NS::Channel*>(child));
      addChild(channel);
    } else if (child->isInstanceOf("LogicalDrive")) {
      auto* drive = new NRMLogicalDrive(this);
      drive->build(static_cast<STORLIB_NS::LogicalDrive*>(child));
      addChild(drive);
    } else if (child->isInstanceOf("Config")) {
      // No node is made for the Config itself: logical drives found by the search are attached
      // straight to this adapter. That fits the reading side, which knows Channel, LogicalDrive
      // and SASPhy elements but no Config.
      std::vector<STORLIB_NS::RaidObject*> drives;
      live->getChildren(drives, "LogicalDrive", true, true);
      for (STORLIB_NS::RaidObject* found : drives) {
        auto* drive = new NRMLogicalDrive(this);
        drive->build(static_cast<STORLIB_NS::LogicalDrive*>(found));
        addChild(drive);
      }
    } else if (child->isInstanceOf("SASPhy")) {
      // Unlike channels and logical drives, a PHY node is constructed without a reference to its
      // adapter.
      auto* phy = new NRMSASPhy();
      phy->build(static_cast<STORLIB_NS::SASPhy*>(child));
      addChild(phy);
    }
  }
}

// Rebuilds the node from XML. The readBack mark belongs to origin, which holdsValue consults
// together with the attribute list.
void NRMAdapter::build(STORLIB_NS::SimpleXmlParser& parser) {
  origin.readBack = true;
  // The callback picks the node type for each child element. It returns true once readChild has
  // dealt with the element and false for a name it does not know.
  snapshot::readElement(parser, "Controller", *this, {"controllerID"}, [this](STORLIB_NS::SimpleXmlParser& p) {
    if (std::strcmp(p.elementName, "Channel") == 0) {
      snapshot::readChild<NRMChannel>(p, *this, this);
      return true;
    }
    if (std::strcmp(p.elementName, "LogicalDrive") == 0) {
      snapshot::readChild<NRMLogicalDrive>(p, *this, this);
      return true;
    }
    if (std::strcmp(p.elementName, "SASPhy") == 0) {
      // Arguments after the parent match the child's constructor: channels and logical drives
      // receive this adapter, a PHY receives nothing.
      snapshot::readChild<NRMSASPhy>(p, *this);
      return true;
    }
    return false;
  });
  // Must follow readElement, because the conversion works from attributeList.
  takeAttributes();
}

// Converts the attribute list into typed fields. Reads without an existence test overwrite the
// field whatever the list holds, while the IfPresent helpers and the Exists tests leave the
// earlier value when an attribute is absent. Order matters where two attributes feed one field,
// since the later read has the last word.
void NRMAdapter::takeAttributes() {
  const STORLIB_NS::XmlAttributeList_C& list = attributeList;
  using namespace snapshot;
  setAdapterType(static_cast<STORLIB_NS::EnumAdapterType>(list.GetLong("controllerType")));
  physicalSlot = static_cast<int32_t>(list.GetLong("physicalSlot"));
  adapterStatus = static_cast<STORLIB_NS::EnumControllerStatus>(list.GetLong("controllerStatus"));
  maxLogicalDrives = static_cast<int32_t>(list.GetLong("maxLogicalDrives"));
  maxArrays = static_cast<int32_t>(list.GetLong("maxArrays"));
  maxSpannedArrays = static_cast<int32_t>(list.GetLong("maxSpannedArrays"));
  maxChannels = static_cast<int32_t>(list.GetLong("maxChannels"));
  maxID = static_cast<int32_t>(list.GetLong("maxID"));
  maxDevicesPerArray = static_cast<int32_t>(list.GetLong("maxDevicesPerArray"));
  maxControllers = static_cast<int32_t>(list.GetLong("maxControllers"));
  takeLongIfPresent(list, "alarmState", alarmState);
  takeLongIfPresent(list, "performanceMode", performanceMode);
  takeLongIfPresent(list, "functionalMode", functionalMode);
  takeULongIfPresent(list, "pmSpinupLimitInternal", pmSpinupLimitInternal);
  takeULongIfPresent(list, "pmSpinupLimitExternal", pmSpinupLimitExternal);
  takeULongIfPresent(list, "pmStayAwakeStart", pmStayAwakeStart);
  takeULongIfPresent(list, "pmStayAwakeStop", pmStayAwakeStop);
  if (list.Exists("defaultLDTaskPriority")) {
    const long priority = list.GetLong("defaultLDTaskPriority");
    // Only 0, 1 and 2 are accepted. A stored 3 or -1 is ignored and the field keeps the value it
    // had.
    if (priority >= 0 && priority <= 2) defaultLDTaskPriority = static_cast<int32_t>(priority);
  }

  takeText(list, "controllerSerial", serialNumber);
  pciBus = static_cast<uint32_t>(list.GetULong("pciBus"));
  pciDevice = static_cast<uint32_t>(list.GetULong("pciDevice"));
  pciFunction = static_cast<uint32_t>(list.GetULong("pciFunction"));
  batStatus = static_cast<int32_t>(list.GetLong("batStatus"));
  batTempWarning = list.GetBool("batTempWarning");
  versionMatchStatus = static_cast<int32_t>(list.GetLong("versionMatchStatus"));
  takeTestedFlag(list, "blbuPresent", blbuPresent);
  takeTestedFlag(list, "sataNCQEnabled", sataNCQEnabled);
  takeTestedFlag(list, "StatisticDataCollectionEnabled", StatisticDataCollectionEnabled);
  takeTestedFlag(list, "dataScrubbingActive", dataScrubbingActive);
  takeTestedFlag(list, "copyBackEnabled", copyBackEnabled);
  takeTestedFlag(list, "pmStayAwakeMainEnabled", pmStayAwakeMainEnabled);
  takeULongIfPresent(list, "dirtyPageThresholdValue", dirtyPageThresholdValue);
  takeLongIfPresent(list, "blbuStatus", blbuStatus);
  // The Exists test keeps a missing attribute from replacing the field's current value; the other
  // superCap readings follow the same pattern.
  if (list.Exists("superCapBUFuelCurrentTemp"))
    superCapBUFuelCurrentTemp = static_cast<int32_t>(list.GetULong("superCapBUFuelCurrentTemp"));
  if (list.Exists("superCapBUFuelStatus")) superCapBUFuelStatus = static_cast<int32_t>(list.GetULong("superCapBUFuelStatus"));
  if (list.Exists("superCapBUFuelTempThreshold"))
    superCapBUFuelTempThreshold = static_cast<int32_t>(list.GetULong("superCapBUFuelTempThreshold"));
  if (list.Exists("superCapBUStatus")) superCapBUStatus = static_cast<int32_t>(list.GetULong("superCapBUStatus"));
  if (list.Exists("superCapBUStorageStatus"))
    superCapBUStorageStatus = static_cast<int32_t>(list.GetULong("superCapBUStorageStatus"));
  takeULongIfPresent(list, "vandrellFlushAndFetchRate", vandrellFlushAndFetchRate);
  // The attribute and the field have different names here; writeTo uses the same pair.
  takeTestedFlag(list, "isVandrellDirtyStatus", vandrellDirty);
  // Written as 16-bit values of a signed reading.
  for (auto [name, field] : {std::pair<const char*, int64_t*>{"heatSensorTemperature", &heatSensorTemperature},
                             {"heatSensorThresholdLo", &heatSensorThresholdLo},
                             {"heatSensorThresholdHi", &heatSensorThresholdHi}}) {
    // Narrowing to 16 bits and then reinterpreting as signed restores negative readings: 65531
    // becomes -5. Assigning the number directly would turn a slight frost into 65531.
    if (list.Exists(name)) *field = static_cast<int16_t>(static_cast<uint16_t>(list.GetLong(name)));
  }
  takeLongIfPresent(list, "globalPhysicalDevicesWriteCachePolicy", globalPhysicalDevicesWriteCachePolicy);
  takeLongIfPresent(list, "globalMaxSASPhyLinkRate", globalMaxSASPhyLinkRate);
  takeTestedFlag(list, "sataNCQSupported", sataNCQSupported);

  // The writer's names and forms, and the names older snapshots used.
  takeText(list, "deviceVendor", deviceVendor);
  takeText(list, "deviceName", deviceName);
  takeULongIfPresent(list, "dataScrubRate", dataScrubRate);
  takeTestedFlag(list, "autoFailoverEnabled", automaticFailOver);
  // Both spellings feed the same field, and this one is read second.
  takeTestedFlag(list, "automaticFailOver", automaticFailOver);
  takeTestedFlag(list, "ddrCachePreservationEnabled", ddrCachePreservationEnabled, true);
  // The signed 64-bit readings, where the 16-bit attributes above cut them.
  takeLongIfPresent(list, "heatSensorTemperature64", heatSensorTemperature);
  // Has to run after the 16-bit loop. A threshold of 40000 comes back from that loop as -25536,
  // and this read then puts 40000 in its place.
  takeLongIfPresent(list, "heatSensorThresholdHi64", heatSensorThresholdHi);
  takeULongIfPresent(list, "maxTopLevelLogicalDrives", maxTopLevelLogicalDrives);
  takeULongIfPresent(list, "maxSimpleVolumes", maxSimpleVolumes);
  takeLongIfPresent(list, "rescanIndicator", rescanIndicator);
  for (FeatureEnum feature : kStoredFeatures) {
    // A flag the snapshot does not mention is not touched, so it stays as the node's own feature
    // table had it.
    if (list.Exists(featureName(feature))) setFeature(feature, static_cast<int>(list.GetLong(featureName(feature))));
  }
}

CIM_NAMESPACE_END
