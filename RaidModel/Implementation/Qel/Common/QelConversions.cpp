// Conversions between the controller API's values (container types, delays,
// stripe sizes, device types, task functions) and the object model's enums.

#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

// Tested in the 32-bit word at byte 492 of the container record; it separates the RS variants of
// RAID 6 and RAID 60 from the plain ones.
constexpr uint32_t kRaid6RsFlag = 0x100;
constexpr size_t kContainerFlags = 492;

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> list) {
  for (uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

// Several container types collapse into one level, so the exact type cannot be recovered from the
// result. A null record or an unlisted type gives RAID_UNKNOWN.
EnumRaidLevel getRaidLevelFromRez(const REZ_CONTAINER_INFO_EXTND* info) {
  if (info == nullptr) return RAID_UNKNOWN;
  const uint32_t extended = recordU32(info->bytes, CI_EXTENDED_TYPE);
  // A non-zero extended type takes precedence over the basic one. With extended type 0 and basic
  // type 4 the result is RAID5; with extended type 34 it is RAID5EE whatever the basic type says.
  const uint32_t type = extended != 0 ? extended : recordU32(info->bytes, CI_TYPE);
  const bool rsVariant = (recordU32(info->bytes, kContainerFlags) & kRaid6RsFlag) != 0;
  // These types do not tell simple from spanned, so the member count decides: 1 gives a simple
  // volume, 2 a spanned one.
  if (isOneOf(type, {0, 3, 21})) return recordU32(info->bytes, CI_MEMBER_COUNT) > 1 ? SPANNED_VOLUME : SIMPLE_VOLUME;
  if (isOneOf(type, {1, 23, 28, 29})) return RAID1;
  if (isOneOf(type, {2, 14})) return RAID0;
  if (isOneOf(type, {4, 7, 8, 30})) return RAID5;
  if (isOneOf(type, {9, 10})) return RAID4;
  if (isOneOf(type, {11, 12})) return RAID3;
  if (isOneOf(type, {13, 25, 31})) return RAID10;
  if (isOneOf(type, {15, 17, 18, 19, 20, 24, 33, 39, 44})) return RAID_VOLUME;
  if (isOneOf(type, {26, 27, 32})) return RAID50;
  if (isOneOf(type, {34, 35, 36})) return RAID5EE;
  if (isOneOf(type, {40, 41, 42})) return RAID1E;
  if (isOneOf(type, {45, 46, 47, 48})) return rsVariant ? RAID6RS : RAID6;
  if (isOneOf(type, {49, 50, 51, 52, 53})) return rsVariant ? RAID60RS : RAID60;
  return RAID_UNKNOWN;
}

// The level selects a row and the method a column. RAID5 with method 1 gives 8, and with method 7
// falls back to the last column and gives 4.
unsigned int getRezRaidLevel(EnumRaidLevel level, EnumInitMethod method) {
  // Columns: initialisation methods 0 to 4; any other method takes the last.
  struct Row {
    unsigned int byMethod[6];
  };
  static const Row kRaid0{{2, 54, 2, 2, 2, 2}};
  static const Row kRaid1{{1, 23, 29, 28, 29, 1}};
  static const Row kRaid1E{{40, 41, 43, 42, 43, 40}};
  static const Row kRaid5{{4, 8, 30, 7, 30, 4}};
  static const Row kRaid5EE{{34, 35, 38, 36, 38, 34}};
  static const Row kRaid10{{13, 25, 31, 13, 31, 13}};
  static const Row kRaid50{{26, 27, 32, 26, 32, 26}};
  static const Row kVolume{{3, 3, 3, 3, 3, 3}};
  static const Row kRaid6{{45, 46, 48, 47, 48, 45}};
  static const Row kRaid60{{50, 51, 53, 50, 53, 50}};
  const Row* row = nullptr;
  switch (level) {
    case RAID0: row = &kRaid0; break;
    case RAID1: row = &kRaid1; break;
    case RAID1E: row = &kRaid1E; break;
    case RAID5: row = &kRaid5; break;
    case RAID5EE: row = &kRaid5EE; break;
    case RAID10: row = &kRaid10; break;
    case RAID50: row = &kRaid50; break;
    case SPANNED_VOLUME:
    case RAID_VOLUME:
    case SIMPLE_VOLUME: row = &kVolume; break;
    case RAID6:
    // The RS variants share the plain rows, so the returned type alone does not carry the
    // difference.
    case RAID6RS: row = &kRaid6; break;
    case RAID60:
    case RAID60RS: row = &kRaid60; break;
    case RAID3:
    case RAID4:
    case RAID5E:
    case RAID00:
    case RAID1E0:
    case RAID5E0:
    case RAID_UNKNOWN: return 0;
  }
  // The switch has no default, so a level outside the listed enumerators arrives here with no row.
  if (row == nullptr) return 0;
  const int m = static_cast<int>(method);
  return row->byMethod[m >= 0 && m <= 4 ? m : 5];
}

// A higher delay means a lower priority. The three results, 100, 50 and 0, are read back by
// priorityFromRezDelay as low, medium and high.
unsigned int getRezDelay(EnumPriorityLevel priority) {
  switch (static_cast<int>(priority)) {
    case 0: return 100;
    case 1: return 50;
    default: return 0;
  }
}

// The limits lie between the delays that getRezDelay produces, so intermediate values also get a
// priority: 29 is high, 30 and 79 are medium, 80 is low.
EnumPriorityLevel priorityFromRezDelay(uint32_t delay) {
  if (delay < 30) return PRIORITY_HIGH;
  if (delay < 80) return PRIORITY_MEDIUM;
  return PRIORITY_LOW;
}

// Enum values 0 to 3 give 0; larger ones are multiplied by 1024, so 64 becomes 65536.
unsigned int getRezStripeSize(EnumStripeSize size) {
  const unsigned int value = static_cast<unsigned int>(size);
  return value > 3 ? value << 10 : 0;
}

// Types 10, 11 and everything from 16 up become 10; the others keep their number.
EnumPhysicalDeviceType GetDeviceTypeFromRez(unsigned int type) {
  if (type <= 9 || (type >= 12 && type <= 15)) return EnumPhysicalDeviceType(type);
  return EnumPhysicalDeviceType(10);
}

// The task function is the 32-bit word at byte 4 of the descriptor. Related functions share one
// task type, such as the three scrubs, and a null descriptor gives the same 0 as an unlisted
// function.
EnumTaskType QelGetTaskType(const REZ_TASK_DESCRIPTOR* descriptor) {
  if (descriptor == nullptr) return EnumTaskType(0);
  switch (recordU32(descriptor->bytes, 4)) {
    case REZ_TF_SD_ZERO:
    case REZ_TF_CTR_ZERO: return EnumTaskType(1);
    case REZ_TF_CTR_FORMAT_NTFS:
    case REZ_TF_CTR_FORMAT_FAT:
    case REZ_TF_CTR_FORMAT_FAT32: return EnumTaskType(2);
    case REZ_TF_SD_VERIFY_REPLACE: return EnumTaskType(3);
    case REZ_TF_CTR_MSCRUB:
    case REZ_TF_CTR_R5SCRUB:
    case REZ_TF_CTR_R6SCRUB: return EnumTaskType(4);
    case REZ_TF_SD_VERIFY: return EnumTaskType(5);
    case REZ_TF_CTR_MCREATE:
    case REZ_TF_CTR_R5REBUILD:
    case REZ_TF_CTR_MREBUILD:
    case REZ_TF_CTR_R6REBUILD: return EnumTaskType(6);
    case REZ_TF_CTR_MORPH: return EnumTaskType(7);
    case REZ_TF_CTR_COPYBACK: return EnumTaskType(9);
    case REZ_TF_CTR_R5EECOMPACT: return EnumTaskType(10);
    case REZ_TF_CTR_R5EEEXPAND: return EnumTaskType(11);
    case REZ_TF_CTR_SS_BACKUP: return EnumTaskType(12);
    case REZ_TF_SD_SECURE_ERASE: return EnumTaskType(13);
    case REZ_TF_CTR_VANDRELL_FLUSH: return EnumTaskType(16);
    case REZ_TF_CTR_VANDRELL_VERIFY: return EnumTaskType(17);
    case REZ_TF_SD_ATA_SECURE_ERASE: return EnumTaskType(18);
    default: return EnumTaskType(0);
  }
}

// Only listed functions qualify, and the order of the list does not matter. Function 21 gives
// true, while 19, 20 and 28 give false.
bool taskSupportsSettingItsPriority(REZ_TASK_FUNCTION function) {
  static const uint32_t kContainerTasks[] = {3, 4, 5, 7, 8, 9, 14, 15, 16, 17, 18, 21, 25, 26, 22, 23, 24, 27, 29, 30};
  for (uint32_t task : kContainerTasks) {
    if (task == function) return true;
  }
  return false;
}

STOR_NAMESPACE_END
