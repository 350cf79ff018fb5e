/*
 * Copies a logical drive from the live model, writes it with its name, creation time and cache
 * settings, and restores it from the file. The live overload takes each field directly, while the
 * parser overload first collects the attributes and then converts them in takeAttributes. Some
 * attributes are converted unconditionally; others are taken only when present, so that a snapshot
 * lacking them leaves the member's initial value in place. The unique identifier is written in
 * full as a separate attribute, which the reader prefers over the shorter form.
 */
#include "CIM_Providers/monitor/snapshot/NRMLogicalDrive.h"

#include <cstdio>
#include <cstring>

#include "CIM_Providers/monitor/snapshot/SnapshotReading.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Serialization/Writer.h"

CIM_NAMESPACE_BEGIN

namespace {

// Works on a local copy because the callers' members are const inside writeTo, while the copy
// gives the writer a writable buffer. Embedded use of the members is therefore unaffected by the
// call.
void writeDriveText(STORLIB_NS::Writer* writer, const char* name, const std::string& text) {
  std::string copy = text;
  writer->writeASCIIString(name, copy.data());
}

}  // namespace

NRMLogicalDrive::NRMLogicalDrive(STORLIB_NS::Adapter* owner) : LogicalDrive(owner, STORLIB_NS::STORID_UNSET) {
  // Zero stands for an identifier that was not supplied: the live overload sets one only for a
  // "QelBasicLogicalDrive".
  uniqueID = 0;
}

NRMLogicalDrive::~NRMLogicalDrive() = default;

bool NRMLogicalDrive::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "NRMLogicalDrive") == 0) return true;
  return LogicalDrive::isInstanceOf(name);
}

void NRMLogicalDrive::writeTo(STORLIB_NS::Writer* writer) const {
  // The base writes first; the lines below add the members this class declares and the values the
  // comparisons need. The names must match those in takeAttributes, which looks attributes up by
  // exact text.
  LogicalDrive::writeTo(writer);
  writeDriveText(writer, "logicalName", logicalName);
  writeDriveText(writer, "LDPath", LDPath);
  writeDriveText(writer, "secondaryLogicals", secondaryLogicals);
  writer->writeInt("createDay", createDay);
  writer->writeInt("createMonth", createMonth);
  writer->writeInt("createYear", createYear);
  writer->writeInt("createHour", createHour);
  writer->writeInt("createMinute", createMinute);
  writer->writeInt("createSecond", createSecond);
  writer->writeInt("createMilliSec", createMilliSec);
  writer->writeBool("bTaskInProgress", bTaskInProgress);
  writer->writeInt("readCacheMode", readCacheMode);
  writer->writeInt("writeCacheSetting", writeCacheSetting);
  writer->writeInt("readCacheSetting", readCacheSetting);
  // Read by the comparisons, left out by the attributes above: the bad
  // block count and the whole 64-bit unique identifier.
  writer->writeInt("badBlockCount", badBlockCount);
  char unique[24];
  // Sixteen digits and the terminator take 17 of the 24 bytes. The value 0x1A2B3C4D5 becomes
  // "00000001A2B3C4D5"; eight digits could not hold it.
  std::snprintf(unique, sizeof(unique), "%016llX", static_cast<unsigned long long>(uniqueID));
  writer->writeString("uniqueID64", unique);
}

// A null drive changes nothing. LDPath and secondaryLogicals are not taken from the live drive, so
// they keep what they held before the call.
void NRMLogicalDrive::build(STORLIB_NS::LogicalDrive* live) {
  if (live == nullptr) return;
  // The whole address is taken from the live drive, unlike in the parser overload, where the
  // controller number comes from the owning adapter.
  addr2 = live->getAddr2();
  state = live->state;
  raidLevel = live->raidLevel;
  blockedAccess = live->blockedAccess;
  writeCacheMode = live->writeCacheMode;
  OSPartition = live->OSPartition;
  badBlockCount = live->badBlockCount;
  snapshotType = live->snapshotType;
  snapshotPartnerID = live->snapshotPartnerID;
  snapshotCapacityUsed = live->snapshotCapacityUsed;
  vandrellPreferredSetting = live->vandrellPreferredSetting;
  vandrellWriteCachePreferredSetting = live->vandrellWriteCachePreferredSetting;
  writeCacheSetting = live->writeCacheSetting;
  // This mode and the data space come through getters, while most neighbouring values are read as
  // plain fields.
  readCacheMode = live->getReadCacheMode();
  dataSpace = live->getDataSpace64();
  hasPartition = live->hasPartition;
  // Also kept: what the SSD-cache checks, the size and mount-point texts and
  // the spurious-drive filter read.
  isVandrell = live->isVandrell;
  blockSize = live->blockSize;
  // Both buffers must exist. The copy goes into this object's own buffer and is cut to
  // kUnixMountPointSize - 1 characters, always with a terminator.
  if (live->unixmountpoint && unixmountpoint)
    std::snprintf(unixmountpoint.get(), kUnixMountPointSize, "%s", live->unixmountpoint.get());
  pmEnabled = live->pmEnabled;
  pmStandbyTimer = live->pmStandbyTimer;
  pmOffTimer = live->pmOffTimer;
  pmVerifyTimer = live->pmVerifyTimer;
  pmState = live->pmState;
  vandrellWriteCachePolicySetting = live->vandrellWriteCachePolicySetting;
  // The creation time is split into plain numbers, one attribute each, so that it can be stored
  // without a date format. The milliseconds come from the field called closing.
  const STORLIB_NS::LogicalDriveDateTime& created = live->creationDateTime;
  createDay = static_cast<int32_t>(created.day);
  createMonth = static_cast<int32_t>(created.month);
  createYear = static_cast<int32_t>(created.year);
  createHour = static_cast<int32_t>(created.hour);
  createMinute = static_cast<int32_t>(created.minute);
  createSecond = static_cast<int32_t>(created.second);
  createMilliSec = static_cast<int32_t>(created.closing);
  // Only drives of this type supply an identifier, a name and a task flag here. On a newly made
  // object the others stay at 0, empty and false.
  if (live->isInstanceOf("QelBasicLogicalDrive")) {
    uniqueID = live->getUniqueID();
    const char* name = live->getName();
    // A std::string must not be assigned from a null pointer, so a missing name becomes an empty
    // one.
    logicalName = name != nullptr ? name : "";
    bTaskInProgress = live->getTaskInProgress();
  }
}

void NRMLogicalDrive::build(STORLIB_NS::SimpleXmlParser& parser) {
  // Marks the values as coming from the file, which holdsValue takes into account; the live
  // overload does not touch the mark.
  origin.readBack = true;
  // Only the logical drive number is named as an address attribute, and no callback is given
  // because this class takes no child elements.
  snapshot::readElement(parser, "LogicalDrive", *this, {"logicalDriveID"}, nullptr);
  takeAttributes();
}

// Must run after readElement, since it works only on the attribute list filled there.
void NRMLogicalDrive::takeAttributes() {
  const STORLIB_NS::XmlAttributeList_C& list = attributeList;
  using namespace snapshot;
  // The element supplies no controller number to this reader, so it comes from the owning adapter;
  // without one, the address keeps its earlier value.
  if (adapter != nullptr) addr2.adapterID = adapter->getAddr2().adapterID;
  state = static_cast<STORLIB_NS::EnumLogicalDeviceState>(list.GetLong("state"));
  raidLevel = static_cast<STORLIB_NS::EnumRaidLevel>(list.GetLong("raidLevel"));
  blockedAccess = list.GetBool("blockedAccess");
  writeCacheMode = static_cast<STORLIB_NS::EnumLogicalDriveCacheMode>(list.GetLong("writeCacheMode"));
  OSPartition = list.GetBool("OSPartition");
  snapshotType = static_cast<int>(list.GetLong("snapshotType"));
  snapshotPartnerID = static_cast<uint64_t>(list.GetLong("snapshotPartnerID"));
  LDPath = snapshot::textValue(list, "LDPath");
  secondaryLogicals = snapshot::textValue(list, "secondaryLogicals");
  createMonth = static_cast<int32_t>(list.GetLong("createMonth"));
  createDay = static_cast<int32_t>(list.GetLong("createDay"));
  createYear = static_cast<int32_t>(list.GetLong("createYear"));
  createHour = static_cast<int32_t>(list.GetLong("createHour"));
  createMinute = static_cast<int32_t>(list.GetLong("createMinute"));
  createSecond = static_cast<int32_t>(list.GetLong("createSecond"));
  createMilliSec = static_cast<int32_t>(list.GetLong("createMilliSec"));
  // The whole identifier when the snapshot holds it; else the eight (or
  // sixteen) digits of "uniqueID".
  uniqueID = list.Exists("uniqueID64") ? hexValue(list.GetValue("uniqueID64")) : hexValue(list.GetValue("uniqueID"));
  logicalName = snapshot::textValue(list, "logicalName");
  vandrellPreferredSetting = static_cast<int>(list.GetULong("vandrellPreferredSetting"));
  writeCacheSetting = static_cast<int>(list.GetULong("writeCacheSetting"));
  readCacheMode = static_cast<STORLIB_NS::EnumLogicalDriveCacheMode>(list.GetULong("readCacheMode"));
  dataSpace = list.GetU64("dataSpace");
  // From here on most values are guarded: a missing attribute leaves the member alone instead of
  // overwriting it with whatever the list returns for an absent name.
  if (list.Exists("vandrellWriteCachePreferredSetting"))
    vandrellWriteCachePreferredSetting = static_cast<int>(list.GetULong("vandrellWriteCachePreferredSetting"));
  if (list.Exists("hasPartition"))
    hasPartition = static_cast<STORLIB_NS::EnumLogicalDriveHasPartition>(list.GetLong("hasPartition"));
  if (list.Exists("pmEnabled")) pmEnabled = list.GetBool("pmEnabled");
  takeULongIfPresent(list, "pmStandbyTimer", pmStandbyTimer);
  takeULongIfPresent(list, "pmOffTimer", pmOffTimer);
  takeULongIfPresent(list, "pmVerifyTimer", pmVerifyTimer);
  if (list.Exists("pmState")) pmState = static_cast<STORLIB_NS::EnumLogicalDevicePMState>(list.GetULong("pmState"));
  if (list.Exists("vandrellWriteCachePolicySetting"))
    vandrellWriteCachePolicySetting = static_cast<int>(list.GetULong("vandrellWriteCachePolicySetting"));
  // The writer's values the specified reader left out.
  takeLongIfPresent(list, "badBlockCount", badBlockCount);
  // The attribute is spelled with a capital B, unlike the member; the look-up name has to keep
  // that spelling.
  takeULongIfPresent(list, "BlockSize", blockSize);
  takeULongIfPresent(list, "snapshotCapacityUsed", snapshotCapacityUsed);
  takeTestedFlag(list, "isVandrell", isVandrell);
  // Needs both the attribute and an allocated buffer, and passes the buffer's size to bound the
  // copy.
  if (list.Exists("unixmountpoint") && unixmountpoint)
    takeText(list, "unixmountpoint", unixmountpoint.get(), kUnixMountPointSize);
}

CIM_NAMESPACE_END
