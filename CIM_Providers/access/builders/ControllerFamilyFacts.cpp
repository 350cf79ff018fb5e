/*
 * Reads facts that exist only on the family's own controller object, partly from its fields and
 * partly from raw records at fixed byte offsets. The accessors that take a controller go through
 * asQelAdapter first and fall back to an empty or zero answer when it returns null, so callers
 * need no family check. The RAID-6 decoding is split in two, so that it also works on record bytes
 * obtained elsewhere.
 */
#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"

#include <cstdio>
#include <cstring>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidLib/Util/ByteRecord.h"

ACCESS_NAMESPACE_BEGIN

namespace {

constexpr size_t kPowerManagementFlags = 2572;
constexpr size_t kWorldWideName = 2728;
constexpr size_t kWorldWideNameSize = 8;
constexpr size_t kRaid6MajorCycle = 8;
constexpr size_t kRaid6EntryCount = 12;
constexpr size_t kRaid6Table = 84;
constexpr size_t kRaid6RsTable = 212;
// Entries take 4 bytes, so the first table covers bytes 84 to 211 and the second 212 to 339,
// ending exactly at the record size of 340. A larger count would make the first table run into the
// second and the second leave the record.
constexpr size_t kRaid6TableEntries = 32;
constexpr size_t kNestedMemberLimit = 228;

// Formats each entry as two single bytes and a 16-bit word: bytes 4 and 16 followed by the word 2
// give "4,16,2". Entry 3 of the table at 84 starts at byte 96. The record's size is not known
// here, so the caller must limit the entries beforehand.
std::vector<std::string> driveCountTexts(const uint8_t* record, size_t table, size_t entries) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < entries; ++i) {
    const size_t at = table + 4 * i;
    char text[32];
    snprintf(text, sizeof text, "%u,%u,%u", static_cast<unsigned>(record[at]), static_cast<unsigned>(record[at + 1]),
             static_cast<unsigned>(STORLIB_NS::recordU16(record, at + 2)));
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

STORLIB_NS::QelAdapter* asQelAdapter(STORLIB_NS::Adapter* controller) {
  if (controller == nullptr || !controller->isInstanceOf("QelAdapter")) return nullptr;
  return static_cast<STORLIB_NS::QelAdapter*>(controller);
}

MemberLimits memberLimits(STORLIB_NS::Adapter* controller) {
  MemberLimits limits;
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  if (qel == nullptr) return limits;
  limits.logicalDrive = qel->maxLogicalDriveMembers;
  limits.configuredDrives = qel->maxConfiguredDrives;
  limits.dedicatedSparesPerLogicalDrive = qel->maxDedicatedSparesPerLogicalDrive;
  limits.raid0 = qel->maxRaid0Members;
  limits.raid1E = qel->maxRaid1EMembers;
  limits.raid5 = qel->maxRaid5Members;
  limits.raid5EE = qel->maxRaid5EEMembers;
  limits.raid6 = qel->maxRaid6Members;
  limits.raidVolume = qel->maxRaidVolumeMembers;
  limits.spannedVolume = qel->maxSpannedVolumeMembers;
  return limits;
}

uint32_t powerManagementFlags(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  return qel != nullptr ? qel->getRezGeneralInfo().u32(kPowerManagementFlags) : 0;
}

std::string worldWideNameText(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  if (qel == nullptr) return "";
  const unsigned char* bytes = qel->getRezGeneralInfo().data() + kWorldWideName;
  std::string text;
  bool any = false;
  for (size_t i = 0; i < kWorldWideNameSize; ++i) {
    char digits[3];
    snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(bytes[i]));
    text += digits;
    any = any || bytes[i] != 0;
  }
  // The digits are built in any case and dropped here if all eight bytes were zero, so an unset
  // name does not show up as sixteen zeros.
  return any ? text : "";
}

bool hasConnectorMap(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  return qel != nullptr && qel->connectorMap != nullptr && qel->connectorMapSize != 0;
}

uint32_t transitMode(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  return qel != nullptr ? qel->transitMode : 0;
}

std::string fruPartNumber(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  if (qel == nullptr) return "";
  // strnlen stops at the end of the field, so a part number that fills it without a terminator is
  // still read within bounds.
  return std::string(qel->vpdFruPn, strnlen(qel->vpdFruPn, sizeof qel->vpdFruPn));
}

Raid6Tables raid6Tables(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  if (qel == nullptr) return Raid6Tables();
  // The offsets above assume this layout, so a change in the field's size stops the build instead
  // of shifting what is read.
  static_assert(sizeof qel->raid6Options == kRaid6RecordSize, "the RAID-6 options record is 340 bytes");
  return raid6TablesOf(qel->raid6Options, sizeof qel->raid6Options);
}

Raid6Tables raid6TablesOf(const uint8_t* record, size_t size) {
  Raid6Tables tables;
  if (record == nullptr || size < kRaid6RecordSize) return tables;
  tables.majorCycle = STORLIB_NS::recordU32(record, kRaid6MajorCycle);
  // Stored before the clamp: a count of 40 stays 40 here, while each list receives 32 texts.
  tables.announcedEntries = STORLIB_NS::recordU32(record, kRaid6EntryCount);
  // The count comes from the controller; each table has room for 32.
  const size_t entries = tables.announcedEntries < kRaid6TableEntries ? tables.announcedEntries : kRaid6TableEntries;
  tables.driveCounts = driveCountTexts(record, kRaid6Table, entries);
  tables.rsDriveCounts = driveCountTexts(record, kRaid6RsTable, entries);
  return tables;
}

uint16_t nestedMemberLimit(STORLIB_NS::Adapter* controller) {
  STORLIB_NS::QelAdapter* qel = asQelAdapter(controller);
  if (qel == nullptr) return 0;
  return STORLIB_NS::recordU16(qel->containerOptions, kNestedMemberLimit);
}

ACCESS_NAMESPACE_END
