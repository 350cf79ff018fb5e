// The controller's configuration XML: the full and the user attribute sets,
// and reading a "Controller" element with everything inside it.

#include <cstdio>
#include <cstring>

#include "RaidLib/Util/SimpleXmlParser.h"
#include "RaidLib/Util/XmlEntities.h"
#include "RaidModel/Interface/Adapter.h"
#include "RaidModel/Interface/AdapterFeatures.h"
#include "RaidModel/Interface/ChunkPairing.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

namespace {

// The position in this table is the index into extendedLimits: writeTo pairs name i with value i.
// Inserting or moving a name without doing the same to the array would write values under the
// wrong attribute.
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

// A slot counts as unused when all eight bytes are zero. Taking the array by reference keeps its
// length in the type, so a buffer of another size does not compile.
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
    // A skipped slot leaves no placeholder or stray comma, so one filled slot gives exactly 16
    // characters and two give 33.
    if (isEmptySlot(slot)) continue;
    if (!text.empty()) text += ',';
    // Each snprintf writes two digits and a terminator, and the next call overwrites that
    // terminator. The last one lands in digits[16], which is why the buffer holds 17 characters
    // while only 16 are appended.
    char digits[17];
    for (int i = 0; i < 8; ++i) std::snprintf(digits + 2 * i, 3, "%02x", slot[i]);
    text.append(digits, 16);
  }
  return text;
}

// Returns 0 to 15 for a digit in either case. The -1 for other characters lets readExpanderEntry
// tell a bad digit from a real zero.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An entry fills its slot only when it is exactly 16 hexadecimal digits.
void readExpanderEntry(const char* entry, size_t length, uint8_t (&slot)[8]) {
  if (length != 16) return;
  // Decoding goes into a local buffer first, so a bad digit halfway through leaves the caller's
  // slot as it was instead of half overwritten.
  uint8_t bytes[8];
  for (size_t i = 0; i < 8; ++i) {
    const int hi = hexDigit(entry[2 * i]);
    const int lo = hexDigit(entry[2 * i + 1]);
    if (hi < 0 || lo < 0) return;
    // The first digit is the high half of the byte: "3f" gives 3 << 4 | 15, which is 63. This
    // mirrors the "%02x" order in expanderText.
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  std::memcpy(slot, bytes, sizeof(bytes));
}

// The value up to its 255th character, at most two entries separated by ",".
void readExpanders(const char* value, uint8_t (&slots)[2][8]) {
  const std::string text = std::string(value).substr(0, 255);
  if (text.empty()) return;
  size_t start = 0;
  for (int k = 0; k < 2; ++k) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string::npos ? text.size() : comma;
    // Entry k belongs to slot k. A malformed first entry leaves slot 0 alone but does not stop the
    // second entry from being read into slot 1.
    readExpanderEntry(text.data() + start, end - start, slots[k]);
    // The loop ends when no comma follows or when the comma is the last character, so a trailing
    // comma does not produce an empty second entry.
    if (comma == std::string::npos || comma + 1 >= text.size()) return;
    start = comma + 1;
  }
}

// The null check comes first because the parser's element and attribute names can be null, and
// strcmp must not be given a null pointer.
bool isName(const char* name, const char* expected) { return name != nullptr && std::strcmp(name, expected) == 0; }

// One RAID level the reader may offer: its presence attribute, member counts
// and the word its expand and morph attributes are named with.
struct LevelRow {
  EnumRaidLevel level;
  const char* presence;  // null: always offered
  // When true, the level takes the controller's minStripeSize and maxStripeSize; when false, both
  // ends of its range are 1.
  bool controllerStripes;
  int64_t minMembers;
  const char* maxMembersAttr;  // null: maxMembers below
  int64_t maxMembers;
  // When false, the level is reported with zero dedicated spares, whatever limit the controller
  // gives.
  bool spares;
  // Inserted into attribute names, so it must match them exactly: "Raid5" leads to
  // "featExpandRaid5" and "featMorphRaid5To...".
  const char* word;
};

// Row order is the order in which levels enter raidSupportInfo. A row takes its upper member count
// either from an attribute or from the fixed number, as RAID1 does with 2 to 2 members. Some rows
// share one attribute: RAID5 and RAID5EE both use maxRaid5Members.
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

// A level a drive may be morphed into, with the word that ends the "featMorph...To..." attribute
// name.
struct Target {
  EnumRaidLevel level;
  const char* word;
};

// targetOrder refers to these entries by index, so a new target belongs at the end, and moving one
// means renumbering the lists there. Index 3 is RAID5 and index 4 is RAID5EE, for example.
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
  // RAID0 asks for index 4 before index 3, so RAID5EE is listed ahead of RAID5 in its migration
  // levels.
  if (level == RAID0) return {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Index 4 is absent here, so a RAID6 or RAID6RS record never looks for a morph to RAID5EE, even
  // if the attribute exists.
  if (level == RAID6 || level == RAID6RS) return {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}

// The attribute is treated as a number, not as a word: 1 and any other non-zero value both switch
// the feature on.
bool counted(const XmlAttributeList_C& attributes, const std::string& name) {
  return attributes.GetLong(name.c_str()) != 0;
}

}  // namespace

// The base class writes its attributes first, then the controller's own follow. Names are the
// contract with applyAttributes and do not always equal the field: deviceDriverVersion travels as
// "driverVersion". Renaming one here needs the same change in the reader.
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
  // With both slots empty the attribute is left out altogether, and a reader then keeps whatever
  // its slots already hold.
  if (!expanders.empty()) writer->writeString("onBoardExpanders", expanders.c_str());
  // The 17 limits are written only for version 1, together with the version number, so their
  // presence and the version attribute go hand in hand.
  if (extendedLimitVersion == 1) {
    writer->writeUShort("extendedLimitVersion", 1);
    for (int i = 0; i < 17; ++i) writer->writeUShort(kExtendedLimitNames[i], extendedLimits[i]);
  }
  writer->writeUInt("maxPassthroughBufferSize", maxPassthroughBufferSize);
}

// This smaller set carries versions, build numbers and adjustable settings. Status, limits, cache
// state, host bus data and expanders appear only in writeTo, so a field added there does not show
// up here by itself.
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

// The parser must already stand on an event of the Controller element. Attributes are collected in
// attributeList while children are created on the way, and the fields are filled from that list
// only after the loop has ended.
void Adapter::build(SimpleXmlParser& parser) {
  delete features;
  features = new AdapterFeatures();
  // One index of the drive chunks for all logical drives read here; a channel
  // read later adds drives, so the index is made again after it.
  std::unique_ptr<ChunkPairing> pairing;
  // The current event is handled before the parser moves on. A continue inside this do-while jumps
  // to the condition, so parseNext still runs and a skipped event cannot stall the loop.
  do {
    const char* element = parser.elementName;
    if (element == nullptr) continue;
    const bool start = (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_START) != 0;
    if (isName(element, "Controller")) {
      // The end event is tested before the attribute name, because an end event without an
      // attribute would otherwise be skipped and reading would run on past this controller.
      if (parser.eventFlags & SimpleXmlParser::EVENT_ELEMENT_END) break;
      if (parser.attrName == nullptr) continue;
      attributeList.Append(parser.attrName, parser.attrValue);
      // Taken at once, so that children added from here on are stamped with them.
      if (isName(parser.attrName, "storlibType"))
        addr2.storlibType = static_cast<EnumStorLibType>(attributeList.GetULong("storlibType"));
      if (isName(parser.attrName, "controllerID")) addr2.adapterID = attributeList.GetULong("controllerID");
    } else if (isName(element, "Channel")) {
      // The channel class depends on the type name, so nothing is created until that attribute
      // arrives; other Channel events reaching this loop are passed over.
      if (isName(parser.attrName, "typeName")) {
        buildChannel(parser);
        pairing.reset();
      }
    } else if (start) {
      // Only start events lead here. Attribute and end events of the same element would otherwise
      // each create another child.
      buildChild(element, parser, pairing);
    }
  } while (parser.parseNext());
  // The order of these steps matters. buildRaidSupportInfo copies the stripe-size fields that
  // applyAttributes sets, and linkDedicatedSpares compares drives with logical drives, so it has
  // to wait until the whole element has been read.
  features->initFromXML(attributeList);
  applyAttributes();
  buildRaidSupportInfo();
  linkDedicatedSpares();
}

// Copies the collected attributes into the fields. The small helpers share one rule: an attribute
// that is absent leaves its field untouched, so defaults survive. They differ in how the text is
// converted and in the width of the field.
void Adapter::applyAttributes() {
  const XmlAttributeList_C& a = attributeList;
  auto has = [&a](const char* name) { return a.Exists(name); };
  // The size passed along is that of the destination buffer, so each call must name the size
  // belonging to its own field.
  auto text = [&a](char* field, size_t size, const char* name) {
    if (a.Exists(name)) copyXmlText(field, size, a.GetValue(name));
  };
  // Exactly "true" or "false"; any other value leaves the field.
  auto trueFalse = [&a](bool& field, const char* name, const char* yes, const char* no) {
    const char* value = a.GetValue(name);
    if (value == nullptr) return;
    if (std::strcmp(value, yes) == 0) field = true;
    if (std::strcmp(value, no) == 0) field = false;
  };
  auto flag = [&trueFalse](bool& field, const char* name) { trueFalse(field, name, "true", "false"); };
  auto i32 = [&a, &has](int32_t& field, const char* name) {
    if (has(name)) field = static_cast<int32_t>(a.GetLong(name));
  };
  auto u32 = [&a, &has](uint32_t& field, const char* name) {
    if (has(name)) field = static_cast<uint32_t>(a.GetULong(name));
  };
  // Reads a signed number and then stores it unsigned, unlike u32: a value of -1 ends up as
  // 4294967295.
  auto s32u = [&a, &has](uint32_t& field, const char* name) {
    if (has(name)) field = static_cast<uint32_t>(a.GetLong(name));
  };
  auto i64 = [&a, &has](int64_t& field, const char* name) {
    if (has(name)) field = a.GetLong(name);
  };
  auto u64 = [&a, &has](uint64_t& field, const char* name) {
    if (has(name)) field = a.GetULong(name);
  };
  // These limits go through setLimit instead of being assigned directly, so whatever setLimit does
  // for a limit also applies to values read from XML.
  auto limit = [this, &a, &has](Limit id, const char* name) {
    if (has(name)) setLimit(id, static_cast<int>(a.GetLong(name)));
  };

  // build has already taken the ID early for the children's sake; here it is set again from the
  // complete list.
  if (has("controllerID")) addr2.adapterID = a.GetULong("controllerID");
  if (has("controllerType")) adapterType = EnumAdapterType(static_cast<int>(a.GetLong("controllerType")));
  if (has("controllerStatus")) adapterStatus = EnumControllerStatus(static_cast<int>(a.GetLong("controllerStatus")));
  text(biosVersion, kVersionTextSize, "biosVersion");
  text(firmwareVersion, kVersionTextSize, "firmwareVersion");
  text(deviceDriverVersion, kVersionTextSize, "driverVersion");
  text(firmwareBootVersion, kVersionTextSize, "firmwareBootVersion");
  text(hardwareRevision, sizeof(hardwareRevision), "hardwareRevision");
  i32(physicalSlot, "physicalSlot");
  if (has("unattended")) unattended = a.GetBool("unattended");
  i32(maxLogicalDrives, "maxLogicalDrives");
  i32(maxArrays, "maxArrays");
  i32(maxSpannedArrays, "maxSpannedArrays");
  limit(LimitMaxChannels, "maxChannels");
  limit(LimitMaxID, "maxID");
  limit(LimitMaxDevicesPerArray, "maxDevicesPerArray");
  limit(LimitMaxControllers, "maxControllers");
  s32u(maxTopLevelLogicalDrives, "maxTopLevelLogicalDrives");
  u32(reservedInBeginning, "reservedInBeginning");
  u32(reservedInEnd, "reservedInEnd");
  s32u(maxSnapshots, "maxSnapshots");
  if (has("buildNum")) buildNum = static_cast<uint64_t>(a.GetLong("buildNum"));
  u64(firmwareBuildNum, "firmwareBuildNum");
  u64(biosBuildNum, "biosBuildNum");
  u64(driverBuildNum, "driverBuildNum");
  i32(alarmState, "alarmState");
  s32u(minStripeSize, "minStripeSize");
  s32u(maxStripeSize, "maxStripeSize");
  limit(LimitMaxGlobalSpares, "maxGlobalSpares");
  text(deviceVendor, sizeof(deviceVendor), "deviceVendor");
  text(deviceName, sizeof(deviceName), "deviceName");
  u32(pciVendorID, "pciVendorID");
  u32(pciDevice, "pciDevice");
  u32(pciDeviceID, "pciDeviceID");
  u32(pciSubVendorID, "pciSubVendorID");
  u32(pciSubDeviceID, "pciSubDeviceID");
  u32(pciBus, "pciBus");
  u32(pciFunction, "pciFunction");
  u64(vandrellFlushAndFetchRate, "vandrellFlushAndFetchRate");
  flag(sataNCQSupported, "sataNCQSupported");
  flag(sataNCQEnabled, "sataNCQEnabled");
  flag(vandrellDirty, "vandrellDirty");
  i32(performanceMode, "performanceMode");
  i32(functionalMode, "functionalMode");
  i32(globalPhysicalDevicesWriteCachePolicy, "globalPhysicalDevicesWriteCachePolicy");
  i32(globalMaxSASPhyLinkRate, "globalMaxSASPhyLinkRate");
  flag(isClustered, "isClustered");
  flag(automaticFailOver, "automaticFailOver");
  // This attribute is spelled with the words "Enabled" and "Disabled" rather than "true" and
  // "false", so flag cannot be used for it.
  trueFalse(ddrCachePreservationEnabled, "ddrCachePreservationEnabled", "Enabled", "Disabled");
  i32(batStatus, "batStatus");
  flag(batTempWarning, "batTempWarning");
  flag(batReconditionRequired, "batReconditionRequired");
  i64(batFullCapacity, "batFullCapacity");
  i64(batRemainingCapacity, "batRemainingCapacity");
  i64(batCurrentDraw, "batCurrentDraw");
  i32(blbuStatus, "blbuStatus");
  flag(blbuPresent, "blbuPresent");
  flag(asyncRescanActive, "asyncRescanActive");
  flag(dataScrubbingActive, "dataScrubbingActive");
  u64(dataScrubRate, "dataScrubRate");
  if (has("defaultLDTaskPriority")) {
    const long priority = a.GetLong("defaultLDTaskPriority");
    // Only 0, 1 and 2 are accepted. A value such as 3 or -1 is ignored and the previous priority
    // stays.
    if (priority >= 0 && priority <= 2) defaultLDTaskPriority = static_cast<int32_t>(priority);
  }
  u64(pmSpinupLimitInternal, "pmSpinupLimitInternal");
  u64(pmSpinupLimitExternal, "pmSpinupLimitExternal");
  u64(pmStayAwakeStart, "pmStayAwakeStart");
  u64(pmStayAwakeStop, "pmStayAwakeStop");
  flag(pmStayAwakeMainEnabled, "pmStayAwakeMainEnabled");
  // The cast keeps the low eight bits: 127 is stored as 127, while 256 would become 0.
  if (has("pmStayAwakeDays")) pmStayAwakeDays = static_cast<uint8_t>(a.GetU64("pmStayAwakeDays"));
  flag(StatisticDataCollectionEnabled, "StatisticDataCollectionEnabled");
  flag(copyBackEnabled, "copyBackEnabled");
  i32(versionMatchStatus, "versionMatchStatus");
  u64(maxNumPhy, "maxNumPhy");
  u64(maxSasPorts, "maxSasPorts");
  u64(serialNum0, "serialNum0");
  u64(serialNum1, "serialNum1");
  text(serialNumber, sizeof(serialNumber), "serialNumber");
  i64(heatSensorTemperature, "heatSensorTemperature");
  i64(heatSensorThresholdLo, "heatSensorThresholdLo");
  i64(heatSensorThresholdHi, "heatSensorThresholdHi");
  u64(longSerialNum, "longSerialNum");
  // Both names feed the same field. When both attributes are present, this later line wins.
  u64(longSerialNum, "rezLongSerialNum");
  u32(maxSimpleVolumes, "maxSimpleVolumes");
  // The existence test also keeps a missing value from reaching readExpanders, which builds a
  // string from the pointer without checking it.
  if (has("onBoardExpanders")) readExpanders(a.GetValue("onBoardExpanders"), onBoardExpanders);
}

// Turns the controller's feature attributes into one record per offered RAID level. Call it after
// applyAttributes, since minStripeSize and maxStripeSize are read from the fields and not from the
// attribute list.
void Adapter::buildRaidSupportInfo() {
  const XmlAttributeList_C& a = attributeList;
  const int64_t spares = static_cast<int64_t>(a.GetULong("maxDedicatedSparesPerLogicalDrive"));
  for (const LevelRow& row : kLevelRows) {
    // A row without a presence attribute skips this test, so SIMPLE_VOLUME is offered by each
    // controller read.
    if (row.presence != nullptr && a.GetLong(row.presence) == 0) continue;
    RaidSupportInfo info;
    info.raidLevel = row.level;
    info.minStripeSize = row.controllerStripes ? minStripeSize : 1;
    info.maxStripeSize = row.controllerStripes ? maxStripeSize : 1;
    info.minMemberCount = row.minMembers;
    // With maxRaid5Members at 16, for example, RAID5 is offered with 3 to 16 members, while
    // SIMPLE_VOLUME always gets 1 to 1.
    info.maxMemberCount = row.maxMembersAttr != nullptr ? a.GetLong(row.maxMembersAttr) : row.maxMembers;
    info.maxDedicatedSpares = row.spares ? spares : 0;
    // Expanding keeps the level, so the record's own level is stored as a migration target, and it
    // comes ahead of the morph targets.
    if (counted(a, std::string("featExpand") + row.word)) info.migrationLevels.push_back(row.level);
    for (int t : targetOrder(row.level)) {
      // For a RAID5 row and target RAID6 this looks up "featMorphRaid5ToRaid6" and adds RAID6 when
      // the value is not 0.
      if (counted(a, std::string("featMorph") + row.word + "To" + kTargets[t].word))
        info.migrationLevels.push_back(kTargets[t].level);
    }
    raidSupportInfo.push_back(info);
  }
}

STOR_NAMESPACE_END
