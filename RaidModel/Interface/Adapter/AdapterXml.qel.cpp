// The controller's configuration XML: the full and the user attribute sets,
// and reading a "Controller" element with everything inside it.

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Interface/Logical/ChunkPairing.h"
#include "RaidModel/Serialization/Writer.h"

// Writes a controller's own attributes through a Writer, in a full and a shorter set, and rebuilds
// a controller from a stream of parser events. While reading, child elements are built as their
// events arrive, but the controller's attributes are only collected; they are applied together
// once its element has ended. That second step looks every value up by a slot number from one
// shared name table, fills the features and the fields, and then derives one support record per
// offered RAID level. The records use the stripe sizes, so the fields must be set first. Several
// static tables are used by position, so the order of their entries matters as much as their
// content.
STOR_NAMESPACE_BEGIN

namespace {

// Entry i is the attribute name of extendedLimits[i] in writeTo. The order is also that of the
// Limit identifiers 13 to 29, so entry 0 belongs to 13 and entry 16 to 29; a name moved here would
// label another limit's value.
const char* const kExtendedLimitNames[17] = {"maxRaid0PerAdapter",
                                             "maxRaid1PerAdapter",
                                             "maxRaid10PerAdapter",
                                             "maxRaid1EPerAdapter",
                                             "maxRaid5PerAdapter",
                                             "maxRaid50PerAdapter",
                                             "maxRaid6PerAdapter",
                                             "maxRaid60PerAdapter",
                                             "maxRaidCapableDrivesPerAdapter",
                                             "maxDrivesPerAdapter",
                                             "maxRaidConnectorDrives",
                                             "maxHbaConnectorDrives",
                                             "maxExpanders",
                                             "maxSpares",
                                             "maxDedicatedSpares",
                                             "maxPooledSpares",
                                             "maxArraysPerDrive"};

// A slot counts as empty when all eight bytes are zero. The parameter is a reference to an array,
// so the compiler rejects anything but exactly 8 bytes.
bool isEmptySlot(const uint8_t (&slot)[8]) {
  for (uint8_t b : slot) {
    if (b != 0) return false;
  }
  return true;
}

// "0123456789abcdef[,...]" for the non-empty slots; empty when both are empty.
std::string expanderText(const uint8_t (&slots)[2][8]) {
  std::string text;
  for (const auto& slot : slots) {
    // Skipping leaves no gap in the text: if only the second slot is filled, the result is a
    // single entry, which readExpanders then puts in the first slot.
    if (isEmptySlot(slot)) continue;
    if (!text.empty()) text += ',';
    // Sixteen digits and the terminator. Each snprintf writes two digits and a terminating zero,
    // which the next round overwrites; the last one lands in digits[16], and append takes only the
    // 16 digits before it.
    char digits[17];
    for (int i = 0; i < 8; ++i) std::snprintf(digits + 2 * i, 3, "%02x", slot[i]);
    text.append(digits, 16);
  }
  return text;
}

// Gives 0 to 15 for a digit of either case and -1 for any other character, so callers must test
// the sign before they shift the result.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An entry fills its slot only when it is exactly 16 hexadecimal digits.
void readExpanderEntry(const char* entry, size_t length, uint8_t (&slot)[8]) {
  if (length != 16) return;
  // Decoding goes to a local buffer first, so an entry with a bad digit anywhere, even in its last
  // pair, leaves the slot exactly as it was. For the pair "5a", hi is 5 and lo is 10, which gives
  // the byte 0x5a.
  uint8_t bytes[8];
  for (size_t i = 0; i < 8; ++i) {
    const int hi = hexDigit(entry[2 * i]);
    const int lo = hexDigit(entry[2 * i + 1]);
    if (hi < 0 || lo < 0) return;
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  std::memcpy(slot, bytes, sizeof(bytes));
}

// The value up to its 255th character, at most two entries separated by ",".
void readExpanders(const char* value, uint8_t (&slots)[2][8]) {
  // Two full entries with their comma take only 33 characters, so the cut affects overlong values
  // alone. An empty value returns before any slot is touched.
  const std::string text = std::string(value).substr(0, 255);
  if (text.empty()) return;
  size_t start = 0;
  // Entry k goes to slot k, even if the one before it was rejected. With two full entries the
  // comma is at 16, so the first spans 0 to 16 and the second starts at 17 and runs to 33. A value
  // starting with a comma has an empty first entry, which leaves slot 0 alone and still lets the
  // second fill slot 1.
  for (int k = 0; k < 2; ++k) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    readExpanderEntry(text.data() + start, end - start, slots[k]);
    // Stops at the last entry, and also at a comma that ends the text, since nothing follows it.
    // Text after a second comma is never looked at, because the loop makes two rounds.
    if (comma == std::string::npos || comma + 1 >= text.size()) return;
    start = comma + 1;
  }
}

// The null test is needed because the parser can report an event without an attribute name. The
// comparison is exact, including case.
bool isName(const char* name, const char* expected) { return name != nullptr && std::strcmp(name, expected) == 0; }

// One RAID level the reader may offer: its presence attribute, member counts
// and the word its expand and morph attributes are named with.
struct LevelRow {
  EnumRaidLevel level;
  const char* presence;  // null: always offered
  // True gives the level the controller's own minStripeSize and maxStripeSize; false fixes both at
  // 1.
  bool controllerStripes;
  int64_t minMembers;
  const char* maxMembersAttr;  // null: maxMembers below
  int64_t maxMembers;
  // Whether the level receives the controller's count of dedicated spares; otherwise its record
  // gets 0.
  bool spares;
  const char* word;
};

// The row order is the order in which records are added to raidSupportInfo, and the row number
// also indexes ControllerReadTable::rows. A 0 in the maxMembers column is not used where an
// attribute is named. Some rows share an attribute: RAID5 and RAID5EE both take their largest
// member count from maxRaid5Members.
const LevelRow kLevelRows[] = {
    {RAID0, "featRaid0", true, 2, "maxRaid0Members", 0, false, "Raid0"},
    {RAID1, "featRaid1", false, 2, nullptr, 2, true, "Raid1"},
    {RAID5, "featRaid5", true, 3, "maxRaid5Members", 0, true, "Raid5"},
    {RAID10, "featRaid10", true, 4, "maxRaid10Members", 0, true, "Raid10"},
    {RAID50, "featRaid50", true, 6, "maxRaid50Members", 0, true, "Raid50"},
    {SIMPLE_VOLUME, nullptr, false, 1, nullptr, 1, false, "SimpleVolume"},
    {SPANNED_VOLUME, "featSpannedVolume", false, 2, "maxSpannedVolumeMembers", 0, false, "SpannedVolume"},
    {RAID_VOLUME, "featRaidVolume", false, 2, "maxRaidVolumeMembers", 0, true, "RaidVolume"},
    {RAID5EE, "featRaid5EE", true, 3, "maxRaid5Members", 0, true, "Raid5EE"},
    {RAID6, "featRaid6", true, 4, "maxRaid6Members", 0, true, "Raid6"},
    {RAID6RS, "featRaid6RS", true, 4, "maxRaid6Members", 0, true, "Raid6RS"},
    {RAID60, "featRaid60", true, 8, "maxRaid60Members", 0, true, "Raid60"},
    {RAID60RS, "featRaid60RS", true, 8, "maxRaid60Members", 0, true, "Raid60RS"},
    {RAID1E, "featRaid1E", true, 3, "maxRaid1EMembers", 0, true, "Raid1E"},
};

// A level a row can be migrated to, with the word that ends the morph attribute's name after "To".
struct Target {
  EnumRaidLevel level;
  const char* word;
};

// Positions in this table are used as numbers by targetOrder and by RowSlots::morph. An entry
// inserted anywhere but at the end shifts the ones after it, and the lists in targetOrder must be
// changed to match.
const Target kTargets[] = {{RAID0, "Raid0"},
                           {RAID1, "Raid1"},
                           {RAID1E, "Raid1E"},
                           {RAID5, "Raid5"},
                           {RAID5EE, "Raid5EE"},
                           {RAID6, "Raid6"},
                           {RAID6RS, "Raid6RS"},
                           {RAID10, "Raid10"},
                           {RAID50, "Raid50"},
                           {RAID60, "Raid60"},
                           {RAID60RS, "Raid60RS"},
                           {SIMPLE_VOLUME, "SimpleVolume"},
                           {SPANNED_VOLUME, "SpannedVolume"},
                           {RAID_VOLUME, "RaidVolume"}};

// The order in which a record asks for its morph targets (indexes of kTargets).
std::vector<int> targetOrder(EnumRaidLevel level) {
  // Index 4 comes before 3 here, so a RAID0 record lists RAID5EE ahead of RAID5.
  if (level == RAID0) return {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Index 4 is left out, so RAID5EE is never listed as a target of these two levels, whatever the
  // attributes say.
  if (level == RAID6 || level == RAID6RS) return {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}

// The controller's own attributes, read in one pass: each has the slot of
// its position here (CONTROLLER_SLOT gives it by name, checked when compiled).
constexpr const char* kControllerNames[] = {
    "controllerID", "controllerType", "controllerStatus", "biosVersion", "firmwareVersion", "driverVersion",
    "firmwareBootVersion", "hardwareRevision", "physicalSlot", "unattended", "maxLogicalDrives", "maxArrays",
    "maxSpannedArrays", "maxChannels", "maxID", "maxDevicesPerArray", "maxControllers", "maxTopLevelLogicalDrives",
    "reservedInBeginning", "reservedInEnd", "maxSnapshots", "buildNum", "firmwareBuildNum", "biosBuildNum",
    "driverBuildNum", "alarmState", "minStripeSize", "maxStripeSize", "maxGlobalSpares", "deviceVendor",
    "deviceName", "pciVendorID", "pciDevice", "pciDeviceID", "pciSubVendorID", "pciSubDeviceID", "pciBus",
    "pciFunction", "vandrellFlushAndFetchRate", "sataNCQSupported", "sataNCQEnabled", "vandrellDirty",
    "performanceMode", "functionalMode", "globalPhysicalDevicesWriteCachePolicy", "globalMaxSASPhyLinkRate",
    "isClustered", "automaticFailOver", "ddrCachePreservationEnabled", "batStatus", "batTempWarning",
    "batReconditionRequired", "batFullCapacity", "batRemainingCapacity", "batCurrentDraw", "blbuStatus",
    "blbuPresent", "asyncRescanActive", "dataScrubbingActive", "dataScrubRate", "defaultLDTaskPriority",
    "pmSpinupLimitInternal", "pmSpinupLimitExternal", "pmStayAwakeStart", "pmStayAwakeStop",
    "pmStayAwakeMainEnabled", "pmStayAwakeDays", "StatisticDataCollectionEnabled", "copyBackEnabled",
    "versionMatchStatus", "maxNumPhy", "maxSasPorts", "serialNum0", "serialNum1", "serialNumber",
    "heatSensorTemperature", "heatSensorThresholdLo", "heatSensorThresholdHi", "longSerialNum", "rezLongSerialNum",
    "maxSimpleVolumes", "onBoardExpanders", "maxDedicatedSparesPerLogicalDrive", "dirtyPageThresholdValue",
    "vandrellBgCheckEnabled",
};
constexpr unsigned int kControllerNameCount = sizeof(kControllerNames) / sizeof(kControllerNames[0]);

// Compares two C strings in a form that can run at compile time, which std::strcmp is not
// guaranteed to do. The loop stops at the first difference or at the end of a; the last characters
// are then equal only if both strings ended together, so "maxID" and "maxIDs" differ.
constexpr bool sameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

constexpr unsigned int controllerSlot(const char* name) {
  for (unsigned int i = 0; i < kControllerNameCount; ++i) {
    if (sameText(kControllerNames[i], name)) return i;
  }
  // Reaching a throw is not allowed in a constant expression, so a misspelt name given to
  // CONTROLLER_SLOT stops the build instead of yielding a wrong slot at run time.
  throw "not a controller attribute";
}

// As a template argument the slot has to be computed by the compiler; a plain call to
// controllerSlot could also run at run time, where an unknown name would throw. The macro is
// undefined again once the last method has used it.
#define CONTROLLER_SLOT(name) std::integral_constant<unsigned int, controllerSlot(name)>::value

// Every name a controller element is read by: its own attributes in their
// slots, then the feature flags and the RAID-level rows, whose slots are
// found once by name (a name already listed keeps its first slot).
class ControllerReadTable {
 public:
  // Members are initialized in the order they are declared, so made is complete when allNames
  // collects pointers into it, and the table exists before the body asks it for slots.
  ControllerReadTable() : table(allNames()) {
    for (int f = 0; f < featMaxIndex; ++f) featureSlot[f] = slotOf(AdapterFeatures::restoredAttributeName(f));
    for (unsigned int r = 0; r < kRowCount; ++r) {
      const LevelRow& row = kLevelRows[r];
      rows[r].presence = slotOf(row.presence);
      rows[r].maxMembers = slotOf(row.maxMembersAttr);
      rows[r].expand = slotOf(made[expandName(r)].c_str());
      for (unsigned int t = 0; t < kTargetCount; ++t) rows[r].morph[t] = slotOf(made[morphName(r, t)].c_str());
    }
  }

  // The slots of one row of kLevelRows. A slot is -1 where the row has no such attribute, as for
  // the presence and member count of the simple volume.
  struct RowSlots {
    int presence;
    int maxMembers;
    int expand;
    int morph[sizeof(kTargets) / sizeof(kTargets[0])];
  };
  static constexpr unsigned int kRowCount = sizeof(kLevelRows) / sizeof(kLevelRows[0]);
  static constexpr unsigned int kTargetCount = sizeof(kTargets) / sizeof(kTargets[0]);

  // The made names (expand and morph) of all rows; declared before the table,
  // which points at them.
  std::vector<std::string> made = madeNames();
  XmlAttributeTable table;
  int featureSlot[featMaxIndex];
  RowSlots rows[kRowCount];

 private:
  // The made names lie in blocks of 15 per row: the expand name, then the 14 morph names in the
  // order of kTargets. For row 3, RAID10, the block starts at 45, and its morph to target 8,
  // RAID50, is at 45 + 1 + 8 = 54, "featMorphRaid10ToRaid50".
  static unsigned int expandName(unsigned int row) { return row * (kTargetCount + 1); }
  static unsigned int morphName(unsigned int row, unsigned int target) { return expandName(row) + 1 + target; }

  // The pushes must keep the layout that expandName and morphName compute, because the constructor
  // finds each string by that arithmetic alone.
  static std::vector<std::string> madeNames() {
    std::vector<std::string> names;
    for (const LevelRow& row : kLevelRows) {
      names.push_back(std::string("featExpand") + row.word);
      for (const Target& target : kTargets) names.push_back(std::string("featMorph") + row.word + "To" + target.word);
    }
    return names;
  }

  std::vector<const char*> allNames() const {
    // The controller's names go first and in their own order, so that a name's place in the table
    // equals the number CONTROLLER_SLOT computed for it. Anything put before them would make
    // applyAttributes read the wrong attributes.
    std::vector<const char*> names(std::begin(kControllerNames), std::end(kControllerNames));
    // A feature index without an attribute name is skipped here, and the constructor gives it slot
    // -1.
    for (int f = 0; f < featMaxIndex; ++f) {
      if (const char* name = AdapterFeatures::restoredAttributeName(f)) names.push_back(name);
    }
    for (const LevelRow& row : kLevelRows) {
      if (row.presence != nullptr) names.push_back(row.presence);
      if (row.maxMembersAttr != nullptr) names.push_back(row.maxMembersAttr);
    }
    for (const std::string& name : made) names.push_back(name.c_str());
    return names;
  }

  // A null name stands for an attribute that does not exist and gives -1, which users of the slots
  // must check before they look up a value.
  int slotOf(const char* name) const { return name != nullptr ? table.slotOf(name) : -1; }
};

const ControllerReadTable& controllerReadTable() {
  // Built on the first call and shared by all controllers afterwards, so the more than 200 made
  // names are put together once per process. The language makes this first initialization safe
  // between threads.
  static const ControllerReadTable readTable;
  return readTable;
}

}  // namespace

// The full set. The base class writes its part first, and two groups depend on the state: the
// expanders and the extended limits are left out entirely when there is nothing valid to write.
void Adapter::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("controllerType", adapterType);
  writer->writeInt("controllerStatus", adapterStatus);
  writer->writeString("biosVersion", biosVersion);
  writer->writeString("firmwareVersion", firmwareVersion);
  writer->writeString("driverVersion", deviceDriverVersion);
  writer->writeString("firmwareBootVersion", firmwareBootVersion);
  writer->writeString("hardwareRevision", hardwareRevision);
  writer->writeInt("physicalSlot", physicalSlot);
  writer->writeBool("unattended", unattended);
  writer->writeInt("maxLogicalDrives", maxLogicalDrives);
  writer->writeInt("maxArrays", maxArrays);
  writer->writeInt("maxSpannedArrays", maxSpannedArrays);
  writer->writeInt("maxChannels", maxChannels);
  writer->writeInt("maxID", maxID);
  writer->writeInt("maxDevicesPerArray", maxDevicesPerArray);
  writer->writeInt("maxControllers", maxControllers);
  writer->writeInt("maxJBODs", static_cast<int>(maxJBODs));
  writer->writeULong("buildNum", buildNum);
  writer->writeULong("firmwareBuildNum", firmwareBuildNum);
  writer->writeULong("biosBuildNum", biosBuildNum);
  writer->writeULong("driverBuildNum", driverBuildNum);
  writer->writeInt("alarmState", alarmState);
  writer->writeBool("autoFailoverEnabled", automaticFailOver);
  writer->writeInt("sasHDCacheMode", sasHDCacheMode);
  writer->writeInt("sataHDCacheMode", sataHDCacheMode);
  writer->writeInt("defaultLDTaskPriority", defaultLDTaskPriority);
  writer->writeInt("performanceMode", performanceMode);
  writer->writeULong("supportedPerformanceModes", supportedPerformanceModes);
  writer->writeInt("functionalMode", functionalMode);
  writer->writeBool("ddrCachePreservationEnabled", ddrCachePreservationEnabled);
  writer->writeInt("ddrCacheState", ddrCacheState);
  writer->writeUInt("ddrCachePreservedTotalPercentage", ddrCachePreservedTotalPercentage);
  writer->writeULong("pmStayAwakeStart", pmStayAwakeStart);
  writer->writeULong("pmStayAwakeStop", pmStayAwakeStop);
  writer->writeULong("pmSpinupLimitInternal", pmSpinupLimitInternal);
  writer->writeULong("pmSpinupLimitExternal", pmSpinupLimitExternal);
  writer->writeLong("pmUTCtoLocalTimeDiff", pmUTCtoLocalTimeDiff);
  writer->writeInt("pcietype", static_cast<int>(hostBusType));
  writer->writeInt("pciespeed", static_cast<int>(hostBusSpeed));
  writer->writeInt("pcielinkwidth", static_cast<int>(hostBusLinkWidth));
  const std::string expanders = expanderText(onBoardExpanders);
  // With both slots empty the attribute is omitted rather than written as an empty string.
  if (!expanders.empty()) writer->writeString("onBoardExpanders", expanders.c_str());
  // The 17 values have meaning only under version 1, so the version and the values are written
  // together or not at all.
  if (extendedLimitVersion == 1) {
    writer->writeUShort("extendedLimitVersion", 1);
    for (int i = 0; i < 17; ++i) writer->writeUShort(kExtendedLimitNames[i], extendedLimits[i]);
  }
  writer->writeUInt("maxPassthroughBufferSize", maxPassthroughBufferSize);
}

// The shorter set: identity, versions, build numbers, alarm, modes and power management times.
// Status, limits, cache state, bus data and expanders appear only in writeTo.
void Adapter::writeToXML(Writer* writer) const {
  RaidObject::writeToXML(writer);
  writer->writeInt("controllerType", adapterType);
  writer->writeString("biosVersion", biosVersion);
  writer->writeString("firmwareVersion", firmwareVersion);
  writer->writeString("driverVersion", deviceDriverVersion);
  writer->writeString("firmwareBootVersion", firmwareBootVersion);
  writer->writeString("hardwareRevision", hardwareRevision);
  writer->writeULong("buildNum", buildNum);
  writer->writeULong("firmwareBuildNum", firmwareBuildNum);
  writer->writeULong("biosBuildNum", biosBuildNum);
  writer->writeULong("driverBuildNum", driverBuildNum);
  writer->writeInt("alarmState", alarmState);
  writer->writeInt("defaultLDTaskPriority", defaultLDTaskPriority);
  writer->writeInt("performanceMode", performanceMode);
  writer->writeInt("functionalMode", functionalMode);
  writer->writeULong("pmStayAwakeStart", pmStayAwakeStart);
  writer->writeULong("pmStayAwakeStop", pmStayAwakeStop);
  writer->writeULong("pmSpinupLimitInternal", pmSpinupLimitInternal);
  writer->writeULong("pmSpinupLimitExternal", pmSpinupLimitExternal);
  writer->writeLong("pmUTCtoLocalTimeDiff", pmUTCtoLocalTimeDiff);
}

// The parser must already stand on an event of this controller, since the loop handles the current
// event before it asks for the next. If the input ends before the controller's end event, the loop
// stops and whatever was collected is still applied.
void Adapter::build(SimpleXmlParser& parser) {
  // The old feature set is released and replaced, so pointers to it taken earlier are invalid from
  // here on.
  delete features;
  features = new AdapterFeatures();
  // One index of the drive chunks for all logical drives read here; a channel
  // read later adds drives, so the index is made again after it.
  std::unique_ptr<ChunkPairing> pairing;
  do {
    const char* element = parser.elementName;
    // In a do-while loop, continue goes to the condition, so the parser still moves to the next
    // event here and in the other early exits.
    if (element == nullptr) continue;
    const bool start = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0;
    if (isName(element, "Controller")) {
      // Ends the loop on the controller's own end event without reading further, so the parser is
      // left there for the caller.
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (parser.attrName == nullptr) continue;
      // Each event brings at most one attribute, and all are kept in the list until the element
      // ends. Only the two values below are also needed earlier, because descendantAdded copies
      // them from addr2 into each node that enters the tree.
      attributeList.Append(parser.attrName, parser.attrValue);
      // Taken at once, so that children added from here on are stamped with them.
      if (isName(parser.attrName, "storlibType"))
        addr2.storlibType = static_cast<EnumStorLibType>(attributeList.GetULong("storlibType"));
      if (isName(parser.attrName, "controllerID")) addr2.adapterID = attributeList.GetULong("controllerID");
    } else if (isName(element, "Channel")) {
      // A channel is built when its typeName attribute arrives, not at the start of its element;
      // other channel events seen by this loop are passed over.
      if (isName(parser.attrName, "typeName")) {
        buildChannel(parser);
        pairing.reset();
      }
    } else if (start) {
      buildChild(element, parser, pairing);
    }
  } while (parser.parseNext());
  // The order of the steps from here matters. The values are matched to slots once for all users,
  // applyAttributes must precede buildRaidSupportInfo, which copies minStripeSize and
  // maxStripeSize, and the spares are linked last, when all children have been read.
  const ControllerReadTable& readTable = controllerReadTable();
  const XmlAttributeValues values(readTable.table, attributeList);
  features->initFromValues(values, readTable.featureSlot);
  applyAttributes(values);
  buildRaidSupportInfo(values);
  linkDedicatedSpares();
}

// An absent attribute leaves its field as it was, so earlier values survive a partial element. The
// two fields whose names end in Saved are the exception: they record whether an attribute was
// present and are set either way. The small helpers differ in how they convert, so the choice of
// helper is part of each field's format.
void Adapter::applyAttributes(const XmlAttributeValues& v) {
  auto has = [&v](unsigned int slot) { return v.has(slot); };
  auto text = [&v](char* field, size_t size, unsigned int slot) {
    if (v.has(slot)) copyXmlText(field, size, v.text(slot));
  };
  // Exactly "true" or "false"; any other value leaves the field.
  auto trueFalse = [&v](bool& field, unsigned int slot, const char* yes, const char* no) {
    // There is no presence test here, so this relies on text returning a string, not null, for an
    // absent attribute.
    const char* value = v.text(slot);
    if (std::strcmp(value, yes) == 0) field = true;
    if (std::strcmp(value, no) == 0) field = false;
  };
  auto flag = [&trueFalse](bool& field, unsigned int slot) { trueFalse(field, slot, "true", "false"); };
  auto i32 = [&v](int32_t& field, unsigned int slot) {
    if (v.has(slot)) field = static_cast<int32_t>(v.asLong(slot));
  };
  auto u32 = [&v](uint32_t& field, unsigned int slot) {
    if (v.has(slot)) field = static_cast<uint32_t>(v.asULong(slot));
  };
  // Reads a signed number into an unsigned field, so -1 is stored as 4294967295.
  auto s32u = [&v](uint32_t& field, unsigned int slot) {
    if (v.has(slot)) field = static_cast<uint32_t>(v.asLong(slot));
  };
  auto i64 = [&v](int64_t& field, unsigned int slot) {
    if (v.has(slot)) field = v.asLong(slot);
  };
  auto u64 = [&v](uint64_t& field, unsigned int slot) {
    if (v.has(slot)) field = v.asULong(slot);
  };
  // These limits are stored through setLimit by identifier, while the others are assigned to their
  // fields directly.
  auto limit = [this, &v](Limit id, unsigned int slot) {
    if (v.has(slot)) setLimit(id, static_cast<int>(v.asLong(slot)));
  };

  // build has already set this during reading; here it is taken once more from the collected
  // values.
  if (has(CONTROLLER_SLOT("controllerID"))) addr2.adapterID = v.asULong(CONTROLLER_SLOT("controllerID"));
  if (has(CONTROLLER_SLOT("controllerType")))
    adapterType = EnumAdapterType(static_cast<int>(v.asLong(CONTROLLER_SLOT("controllerType"))));
  if (has(CONTROLLER_SLOT("controllerStatus")))
    adapterStatus = EnumControllerStatus(static_cast<int>(v.asLong(CONTROLLER_SLOT("controllerStatus"))));
  text(biosVersion, kVersionTextSize, CONTROLLER_SLOT("biosVersion"));
  text(firmwareVersion, kVersionTextSize, CONTROLLER_SLOT("firmwareVersion"));
  text(deviceDriverVersion, kVersionTextSize, CONTROLLER_SLOT("driverVersion"));
  text(firmwareBootVersion, kVersionTextSize, CONTROLLER_SLOT("firmwareBootVersion"));
  text(hardwareRevision, sizeof(hardwareRevision), CONTROLLER_SLOT("hardwareRevision"));
  i32(physicalSlot, CONTROLLER_SLOT("physicalSlot"));
  if (has(CONTROLLER_SLOT("unattended"))) unattended = v.asBool(CONTROLLER_SLOT("unattended"));
  i32(maxLogicalDrives, CONTROLLER_SLOT("maxLogicalDrives"));
  i32(maxArrays, CONTROLLER_SLOT("maxArrays"));
  i32(maxSpannedArrays, CONTROLLER_SLOT("maxSpannedArrays"));
  limit(LimitMaxChannels, CONTROLLER_SLOT("maxChannels"));
  limit(LimitMaxID, CONTROLLER_SLOT("maxID"));
  limit(LimitMaxDevicesPerArray, CONTROLLER_SLOT("maxDevicesPerArray"));
  limit(LimitMaxControllers, CONTROLLER_SLOT("maxControllers"));
  s32u(maxTopLevelLogicalDrives, CONTROLLER_SLOT("maxTopLevelLogicalDrives"));
  u32(reservedInBeginning, CONTROLLER_SLOT("reservedInBeginning"));
  u32(reservedInEnd, CONTROLLER_SLOT("reservedInEnd"));
  s32u(maxSnapshots, CONTROLLER_SLOT("maxSnapshots"));
  if (has(CONTROLLER_SLOT("buildNum"))) buildNum = static_cast<uint64_t>(v.asLong(CONTROLLER_SLOT("buildNum")));
  u64(firmwareBuildNum, CONTROLLER_SLOT("firmwareBuildNum"));
  u64(biosBuildNum, CONTROLLER_SLOT("biosBuildNum"));
  u64(driverBuildNum, CONTROLLER_SLOT("driverBuildNum"));
  i32(alarmState, CONTROLLER_SLOT("alarmState"));
  s32u(minStripeSize, CONTROLLER_SLOT("minStripeSize"));
  s32u(maxStripeSize, CONTROLLER_SLOT("maxStripeSize"));
  limit(LimitMaxGlobalSpares, CONTROLLER_SLOT("maxGlobalSpares"));
  text(deviceVendor, sizeof(deviceVendor), CONTROLLER_SLOT("deviceVendor"));
  text(deviceName, sizeof(deviceName), CONTROLLER_SLOT("deviceName"));
  u32(pciVendorID, CONTROLLER_SLOT("pciVendorID"));
  u32(pciDevice, CONTROLLER_SLOT("pciDevice"));
  u32(pciDeviceID, CONTROLLER_SLOT("pciDeviceID"));
  u32(pciSubVendorID, CONTROLLER_SLOT("pciSubVendorID"));
  u32(pciSubDeviceID, CONTROLLER_SLOT("pciSubDeviceID"));
  u32(pciBus, CONTROLLER_SLOT("pciBus"));
  u32(pciFunction, CONTROLLER_SLOT("pciFunction"));
  u64(vandrellFlushAndFetchRate, CONTROLLER_SLOT("vandrellFlushAndFetchRate"));
  // Tells a threshold that was given from one that was not. Without the attribute this becomes
  // false, while the threshold itself keeps its previous value.
  dirtyPageThresholdSaved = has(CONTROLLER_SLOT("dirtyPageThresholdValue"));
  u64(dirtyPageThresholdValue, CONTROLLER_SLOT("dirtyPageThresholdValue"));
  // The same record of presence for the background check: false means that the flag below was not
  // given, not that it is off.
  vandrellBgCheckSaved = has(CONTROLLER_SLOT("vandrellBgCheckEnabled"));
  flag(vandrellBgCheckEnabled, CONTROLLER_SLOT("vandrellBgCheckEnabled"));
  flag(sataNCQSupported, CONTROLLER_SLOT("sataNCQSupported"));
  flag(sataNCQEnabled, CONTROLLER_SLOT("sataNCQEnabled"));
  flag(vandrellDirty, CONTROLLER_SLOT("vandrellDirty"));
  i32(performanceMode, CONTROLLER_SLOT("performanceMode"));
  i32(functionalMode, CONTROLLER_SLOT("functionalMode"));
  i32(globalPhysicalDevicesWriteCachePolicy, CONTROLLER_SLOT("globalPhysicalDevicesWriteCachePolicy"));
  i32(globalMaxSASPhyLinkRate, CONTROLLER_SLOT("globalMaxSASPhyLinkRate"));
  flag(isClustered, CONTROLLER_SLOT("isClustered"));
  flag(automaticFailOver, CONTROLLER_SLOT("automaticFailOver"));
  trueFalse(ddrCachePreservationEnabled, CONTROLLER_SLOT("ddrCachePreservationEnabled"), "Enabled", "Disabled");
  i32(batStatus, CONTROLLER_SLOT("batStatus"));
  flag(batTempWarning, CONTROLLER_SLOT("batTempWarning"));
  flag(batReconditionRequired, CONTROLLER_SLOT("batReconditionRequired"));
  i64(batFullCapacity, CONTROLLER_SLOT("batFullCapacity"));
  i64(batRemainingCapacity, CONTROLLER_SLOT("batRemainingCapacity"));
  i64(batCurrentDraw, CONTROLLER_SLOT("batCurrentDraw"));
  i32(blbuStatus, CONTROLLER_SLOT("blbuStatus"));
  flag(blbuPresent, CONTROLLER_SLOT("blbuPresent"));
  flag(asyncRescanActive, CONTROLLER_SLOT("asyncRescanActive"));
  flag(dataScrubbingActive, CONTROLLER_SLOT("dataScrubbingActive"));
  u64(dataScrubRate, CONTROLLER_SLOT("dataScrubRate"));
  if (has(CONTROLLER_SLOT("defaultLDTaskPriority"))) {
    const long priority = v.asLong(CONTROLLER_SLOT("defaultLDTaskPriority"));
    // Only 0, 1 and 2 are accepted. A value such as 3 or -1 is ignored and the previous priority
    // stays. The test is made on the long, before narrowing could turn a large number into an
    // accepted one.
    if (priority >= 0 && priority <= 2) defaultLDTaskPriority = static_cast<int32_t>(priority);
  }
  u64(pmSpinupLimitInternal, CONTROLLER_SLOT("pmSpinupLimitInternal"));
  u64(pmSpinupLimitExternal, CONTROLLER_SLOT("pmSpinupLimitExternal"));
  u64(pmStayAwakeStart, CONTROLLER_SLOT("pmStayAwakeStart"));
  u64(pmStayAwakeStop, CONTROLLER_SLOT("pmStayAwakeStop"));
  flag(pmStayAwakeMainEnabled, CONTROLLER_SLOT("pmStayAwakeMainEnabled"));
  if (has(CONTROLLER_SLOT("pmStayAwakeDays")))
    pmStayAwakeDays = static_cast<uint8_t>(v.asU64(CONTROLLER_SLOT("pmStayAwakeDays")));
  flag(StatisticDataCollectionEnabled, CONTROLLER_SLOT("StatisticDataCollectionEnabled"));
  flag(copyBackEnabled, CONTROLLER_SLOT("copyBackEnabled"));
  i32(versionMatchStatus, CONTROLLER_SLOT("versionMatchStatus"));
  u64(maxNumPhy, CONTROLLER_SLOT("maxNumPhy"));
  u64(maxSasPorts, CONTROLLER_SLOT("maxSasPorts"));
  u64(serialNum0, CONTROLLER_SLOT("serialNum0"));
  u64(serialNum1, CONTROLLER_SLOT("serialNum1"));
  text(serialNumber, sizeof(serialNumber), CONTROLLER_SLOT("serialNumber"));
  i64(heatSensorTemperature, CONTROLLER_SLOT("heatSensorTemperature"));
  i64(heatSensorThresholdLo, CONTROLLER_SLOT("heatSensorThresholdLo"));
  i64(heatSensorThresholdHi, CONTROLLER_SLOT("heatSensorThresholdHi"));
  u64(longSerialNum, CONTROLLER_SLOT("longSerialNum"));
  // A second name for the same field. It is read after longSerialNum, so it wins when both are
  // present.
  u64(longSerialNum, CONTROLLER_SLOT("rezLongSerialNum"));
  u32(maxSimpleVolumes, CONTROLLER_SLOT("maxSimpleVolumes"));
  if (has(CONTROLLER_SLOT("onBoardExpanders")))
    readExpanders(v.text(CONTROLLER_SLOT("onBoardExpanders")), onBoardExpanders);
}

// Adds one record per offered level, in the order of kLevelRows. With featRaid10 at 1 and
// maxRaid10Members at 8, the RAID10 record gets 4 to 8 members, the controller's stripe sizes and
// its dedicated spare count.
void Adapter::buildRaidSupportInfo(const XmlAttributeValues& v) {
  const ControllerReadTable& readTable = controllerReadTable();
  // A slot of -1 reads as 0. The test must come before the cast, which would turn -1 into a huge
  // index.
  auto number = [&v](int slot) { return slot >= 0 ? v.asLong(static_cast<unsigned int>(slot)) : 0; };
  const int64_t spares = static_cast<int64_t>(v.asULong(CONTROLLER_SLOT("maxDedicatedSparesPerLogicalDrive")));
  for (unsigned int r = 0; r < ControllerReadTable::kRowCount; ++r) {
    const LevelRow& row = kLevelRows[r];
    const ControllerReadTable::RowSlots& slots = readTable.rows[r];
    // A row without a presence attribute, the simple volume, is never skipped; for the others a
    // value of 0 means that the level is not offered.
    if (row.presence != nullptr && number(slots.presence) == 0) continue;
    RaidSupportInfo info;
    info.raidLevel = row.level;
    info.minStripeSize = row.controllerStripes ? minStripeSize : 1;
    info.maxStripeSize = row.controllerStripes ? maxStripeSize : 1;
    info.minMemberCount = row.minMembers;
    info.maxMemberCount = row.maxMembersAttr != nullptr ? number(slots.maxMembers) : row.maxMembers;
    info.maxDedicatedSpares = row.spares ? spares : 0;
    // Expanding keeps the level, so it is entered as a migration to itself, ahead of all morph
    // targets.
    if (number(slots.expand) != 0) info.migrationLevels.push_back(row.level);
    // The targets are added in the order targetOrder gives. For RAID0 with its expand attribute
    // and the morphs to RAID5 and RAID5EE all nonzero, the list becomes RAID0, RAID5EE, RAID5.
    for (int t : targetOrder(row.level)) {
      if (number(slots.morph[t]) != 0) info.migrationLevels.push_back(kTargets[t].level);
    }
    raidSupportInfo.push_back(info);
  }
}

#undef CONTROLLER_SLOT

STOR_NAMESPACE_END
