/*
 * Fixes the byte layout of the driver's requests and replies at compile time. The offsets of a
 * buffer count from its start, header included, while those of a device, pool, volume, member or
 * event record count from the start of that record, so a nested field is reached by adding the
 * offsets of each level. Static assertions tie many of the arrays, counts and trailing fields to
 * the declared sizes, and the buffer types at the end take their sizes from the same constants.
 */
#pragma once
// The tiering driver's request buffers: a 56-byte header in front of every
// request and one record per operation code. Records are packed and
// little-endian with many fields at odd offsets, so they are kept as byte
// arrays of their exact size and reached through the offsets below with the
// byte accessors of RaidLib/Util/ByteRecord.h.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum JovIoctlCode : uint32_t {
  // The fixed uint32_t type matches the four bytes between kCode (0x08) and kStatus (0x0C) in the
  // header.
  JOV_IOCTL_GET_DEVICES = 0x1002,
  JOV_IOCTL_CREATE_TIER = 0x1006,
  JOV_IOCTL_DELETE_TIER = 0x1008,
  JOV_IOCTL_CREATE_VD = 0x1009,
  JOV_IOCTL_DELETE_VD = 0x100B,
  JOV_IOCTL_GET_TIERS = 0x100C,
  JOV_IOCTL_GET_VDS = 0x100D,
  JOV_IOCTL_MODIFY_TIER = 0x100E,
  JOV_IOCTL_MODIFY_VD = 0x100F,
  JOV_IOCTL_GET_INFO = 0x1011,
  JOV_IOCTL_FLUSH_VD = 0x1014,
  JOV_IOCTL_VD_STATS = 0x1017,
  JOV_IOCTL_GET_EVENTS = 0x1024,
  JOV_IOCTL_CLEAR_METADATA = 0x1025,
  JOV_IOCTL_RESET_VD_STATS = 0x1031,
};

// The header's status word as the driver writes it.
enum JovDriverStatus : uint32_t {
  // Zero is success, so a freshly zeroed buffer already reads as successful; the status says
  // something only after jov_ioctl has returned 0.
  JOV_STATUS_SUCCESS = 0,
  JOV_STATUS_FAILED = 1,
  JOV_STATUS_UNSUPPORTED_CODE = 2,
  JOV_STATUS_BAD_PARAMETERS = 3,
  JOV_STATUS_PENDING = 4,
  JOV_STATUS_INVALID_DEVICE = 5,
  JOV_STATUS_BUSY = 6,
};

// _JOV_IOCTL_HEADER
namespace jovheader {
constexpr size_t kSignature = 0x00;  // "Zelt" and a NUL
constexpr size_t kCode = 0x08;
constexpr size_t kStatus = 0x0C;
constexpr size_t kObjectId = 0x10;  // pool, volume or device; a create's new id
constexpr size_t kDeclaredLength = 0x14;
// 56 is 0x38, the offset at which many of the buffers below place their first field of their own.
constexpr size_t kSize = 56;
}  // namespace jovheader

// _JOV_IOCTL_INFO_BUFFER (reply)
namespace jovinfo {
// The name fills 0x38 to 0x77, directly before the major number at 0x78.
constexpr size_t kProductName = 0x38, kProductNameWidth = 64;
constexpr size_t kMajor = 0x78, kMinor = 0x7A, kBuild = 0x7C;
constexpr size_t kFeatures = 0xC0, kAdjustments = 0xC4, kChunkSizes = 0xC8;
constexpr size_t kMaxLevels = 0xCC, kMaxVolumes = 0xCD, kMaxPools = 0xCE;
// kLimit1 starts at an odd offset, so a plain aligned 16-bit load does not suit it.
constexpr size_t kLimit1 = 0xCF, kLimit2 = 0xD1, kEnabled = 0xD3;
constexpr size_t kSize = 272;
}  // namespace jovinfo

// _JOV_IOCTL_DEVICES_BUFFER (reply) and its logical-device record
namespace jovdevices {
// Record i starts at kRecords + i * kRecordSize. The capacity of record 2 is therefore at 56 + 2 *
// 184 + 168 = 592 in the buffer.
constexpr size_t kRecords = 0x38, kRecordSize = 184, kMaxRecords = 256;
// The count comes after the full array of 256 records, however few are filled: 56 + 256 * 184 =
// 47160, which is 0xB838. In the pool, volume and event buffers it comes before the records.
constexpr size_t kCount = 0xB838;
constexpr size_t kSize = 47164;
static_assert(kRecords + kMaxRecords * kRecordSize == kCount, "device records end at the count");
static_assert(kCount + 4 == kSize, "the count ends the devices buffer");
}  // namespace jovdevices
namespace jovdevice {
// The text fields follow each other without gaps: 0x00 + 32 = 0x20, + 64 = 0x60, + 8 = 0x68, + 32
// = 0x88, + 32 = 0xA8, where the capacity begins.
constexpr size_t kName = 0x00, kNameWidth = 32;
constexpr size_t kSerial = 0x20, kSerialWidth = 64;
constexpr size_t kWwid = 0x60, kWwidWidth = 8;
constexpr size_t kVendor = 0x68, kVendorWidth = 32;
constexpr size_t kModel = 0x88, kModelWidth = 32;
constexpr size_t kCapacity = 0xA8, kDeviceNumber = 0xB0, kType = 0xB2, kProperties = 0xB3;
constexpr size_t kInterface = 0xB4, kStatus = 0xB5;
static_assert(kStatus + 3 == jovdevices::kRecordSize, "device record size");
}  // namespace jovdevice

// _JOV_IOCTL_TIERS_BUFFER (reply), its pool record and the pool's member record
namespace jovtiers {
// The count takes the single byte at 0x38, which puts the records at the odd offset 0x39; 57 + 4 *
// 1153 = 4669.
constexpr size_t kCount = 0x38, kRecords = 0x39, kRecordSize = 1153, kMaxRecords = 4;
constexpr size_t kSize = 4669;
static_assert(kRecords + kMaxRecords * kRecordSize == kSize, "pool records fill the buffer");
}  // namespace jovtiers
namespace jovpool {
// The name's width is 32 although the next named field is at 0x40. Bytes 0x20 to 0x3F have no
// constant, so the width must not be derived from the following offset.
constexpr size_t kName = 0x000, kNameWidth = 32;
constexpr size_t kStatus = 0x040;
constexpr size_t kDescription = 0x041, kDescriptionWidth = 64;
constexpr size_t kPoolId = 0x081;
// Room for eight members is always present, and kMemberCount follows it: 133 + 8 * 121 = 1101,
// which is 0x44D.
constexpr size_t kMembers = 0x085, kMemberSize = 121, kMaxMembers = 8;
constexpr size_t kMemberCount = 0x44D, kVolumeCount = 0x44E;
constexpr size_t kCapacity = 0x44F, kFurther = 0x457, kChunkSize = 0x45F;
constexpr size_t kLevel = 0x467, kFlags = 0x468;
constexpr uint8_t kFlagInternal = 0x10;  // internal pool of a cached logical drive
static_assert(kMembers + kMaxMembers * kMemberSize == kMemberCount, "members end at their count");
// The 24 bytes after the flags have no named field but belong to the record; leaving them out
// would shift each pool after the first.
static_assert(kFlags + 1 + 24 == jovtiers::kRecordSize, "pool record size");
}  // namespace jovpool
namespace jovpoolmember {
// Offsets within a member add to those of its pool: the first start of the third member in the
// second pool is at 57 + 1153 + 133 + 2 * 121 + 64 = 1649.
constexpr size_t kSerial = 0x00, kSerialWidth = 64;
constexpr size_t kFirstStart = 0x40, kFirstEnd = 0x50, kRangeCount = 0x60;
static_assert(kRangeCount + 1 + 24 == jovpool::kMemberSize, "pool member size");
}  // namespace jovpoolmember

// _JOV_IOCTL_VDS_BUFFER (reply), its volume record and the volume's member
namespace jovvds {
// Same arrangement as the pools, with 57 + 2 * 336 = 729.
constexpr size_t kCount = 0x38, kRecords = 0x39, kRecordSize = 336, kMaxRecords = 2;
constexpr size_t kSize = 729;
static_assert(kRecords + kMaxRecords * kRecordSize == kSize, "volume records fill the buffer");
}  // namespace jovvds
namespace jovvolume {
constexpr size_t kName = 0x000, kNameWidth = 32;
constexpr size_t kDescription = 0x040, kDescriptionWidth = 64;
constexpr size_t kCapacity = 0x080, kVolumeId = 0x090;
constexpr size_t kMembers = 0x094, kMemberSize = 60, kMaxMembers = 2;
constexpr size_t kMemberCount = 0x10C;
constexpr size_t kFeatures = 0x10E, kMaxMoveChunks = 0x112, kMoveThreshold = 0x116;
constexpr size_t kStatsSetting = 0x11A, kPoolsSupported = 0x11E;
constexpr size_t kState = 0x126, kKnob = 0x127;
// Each feature is a single bit of the features word and is tested with a mask: 0x220 holds
// kFeatureCached and kFeatureWriteBack.
constexpr uint32_t kFeatureTiered = 0x100, kFeatureCached = 0x200;
constexpr uint32_t kFeatureWriteBack = 0x20, kFeatureWriteThrough = 0x40;
static_assert(kMembers + kMaxMembers * kMemberSize == kMemberCount, "members end at their count");
// 295 + 1 + 40 = 336: the last 40 bytes of the record have no named field.
static_assert(kKnob + 1 + 40 == jovvds::kRecordSize, "volume record size");
}  // namespace jovvolume
namespace jovvolumemember {
constexpr size_t kPoolId = 0x00, kMaxChunks = 0x04, kUsedSize = 0x1C;
static_assert(kUsedSize + 8 + 24 == jovvolume::kMemberSize, "volume member size");
}  // namespace jovvolumemember

// _JOV_TIER_IOCTL_CREATE_BUFFER
namespace jovcreatetier {
// The End constants are the offsets of a field's last byte, not of the byte after it: 0x38 + 32 -
// 1 = 0x57, and for the description 0x58 + 64 - 1 = 0x97.
constexpr size_t kName = 0x38, kNameWidth = 32, kNameEnd = 0x57;
constexpr size_t kDescription = 0x58, kDescriptionWidth = 64, kDescriptionEnd = 0x97;
constexpr size_t kMembers = 0x98, kMemberSize = 36, kMaxMembers = 8;
// The one-byte count leaves the capacity and the chunk size at odd offsets, eight bytes apart.
constexpr size_t kMemberCount = 0x1B8, kCapacity = 0x1B9, kChunkSize = 0x1C1;
constexpr size_t kLevel = 0x1C9, kFlags = 0x1CA;
constexpr size_t kSize = 467;
static_assert(kMembers + kMaxMembers * kMemberSize == kMemberCount, "members end at their count");
static_assert(kFlags + 1 + 8 == kSize, "create-pool buffer size");
}  // namespace jovcreatetier

// _JOV_IOCTL_TIER_MOD_PROP_BUFFER and _JOV_IOCTL_VD_MOD_PROP_BUFFER share
// their first fields.
namespace jovmodify {
// The name starts at 0x39, one byte later than in the create buffers, so the offsets of the two
// kinds must not be mixed. Byte 0x38 has no constant here.
constexpr size_t kName = 0x39, kNameWidth = 32;
constexpr size_t kDescription = 0x59, kDescriptionWidth = 64;
}  // namespace jovmodify
namespace jovmodifytier {
// The shared fields end at 0x99 (0x59 + 64). Here that byte is the level and the last of the 154;
// in a volume's buffer the same offset begins kMaxMoveChunks.
constexpr size_t kLevel = 0x99;
constexpr size_t kSize = 154;
}  // namespace jovmodifytier
namespace jovmodifyvd {
constexpr size_t kMaxMoveChunks = 0x99, kMoveThreshold = 0x9D, kStatsSetting = 0xA1, kKnob = 0xA5;
constexpr size_t kSize = 166;
}  // namespace jovmodifyvd

// _JOV_VD_IOCTL_CREATE_BUFFER
namespace jovcreatevd {
constexpr size_t kName = 0x38, kNameWidth = 32;
constexpr size_t kDescription = 0x58, kDescriptionWidth = 64;
constexpr size_t kCapacity = 0x98;
constexpr size_t kMembers = 0xA0, kMemberSize = 48, kMaxMembers = 2;
// These offsets belong to the 48-byte member of a create request. The member in a volume reply has
// 60 bytes and its used size at 0x1C, so neither layout can be copied over the other.
constexpr size_t kMemberPoolId = 0x00, kMemberUsedSize = 0x24;
constexpr size_t kMemberCount = 0x100;
constexpr size_t kKind = 0x101, kKindWidth = 64;
constexpr size_t kKnob = 0x141;
constexpr size_t kSize = 336;
static_assert(kMembers + kMaxMembers * kMemberSize == kMemberCount, "members end at their count");
// 257 + 64 = 321, which is 0x141; widening the kind text would move the knob and the end of the
// buffer.
static_assert(kKind + kKindWidth == kKnob, "the knob follows the kind text");
static_assert(kKnob + 1 + 14 == kSize, "create-volume buffer size");
}  // namespace jovcreatevd

// _JOV_IOCTL_VD_USER_STAT_BUFFER: the statistics record at 0x38
namespace jovstats {
constexpr size_t kRecord = 0x38, kRecordSize = 160;
constexpr size_t kSize = 216;
static_assert(kRecord + kRecordSize == kSize, "statistics buffer size");
}  // namespace jovstats

// _JOV_IOCTL_EVENTS_BUF (reply) and its event record
namespace jovevents {
// Two bytes lie between the count and the records, enough for a count of 256, which one byte could
// not hold; 58 + 256 * 280 = 71738.
constexpr size_t kCount = 0x38, kRecords = 0x3A, kRecordSize = 280, kMaxRecords = 256;
constexpr size_t kSize = 71738;
static_assert(kRecords + kMaxRecords * kRecordSize == kSize, "event records fill the buffer");
}  // namespace jovevents
namespace jovevent {
constexpr size_t kTime = 0x000, kCode = 0x008;
constexpr size_t kText = 0x00A, kTextWidth = 256;
constexpr size_t kEventId = 0x10A, kActionId = 0x10E, kValue = 0x110;
static_assert(kValue + 1 + 7 == jovevents::kRecordSize, "event record size");
}  // namespace jovevent

// One request buffer type per operation, each exactly the size the request
// builder zeroes and fills.
struct _JOV_IOCTL_HEADER { uint8_t bytes[jovheader::kSize]; };
// Arrays of uint8_t have alignment 1 and bring no padding, so odd sizes such as 729 stay exact.
struct _JOV_IOCTL_INFO_BUFFER { uint8_t bytes[jovinfo::kSize]; };
struct _JOV_IOCTL_DEVICES_BUFFER { uint8_t bytes[jovdevices::kSize]; };
struct _JOV_IOCTL_TIERS_BUFFER { uint8_t bytes[jovtiers::kSize]; };
struct _JOV_IOCTL_VDS_BUFFER { uint8_t bytes[jovvds::kSize]; };
struct _JOV_TIER_IOCTL_CREATE_BUFFER { uint8_t bytes[jovcreatetier::kSize]; };
// The remove and flush requests are a bare header, with the object they act on given in kObjectId.
struct _JOV_TIER_IOCTL_REMOVE_BUFFER { uint8_t bytes[jovheader::kSize]; };
struct _JOV_IOCTL_TIER_MOD_PROP_BUFFER { uint8_t bytes[jovmodifytier::kSize]; };
struct _JOV_VD_IOCTL_CREATE_BUFFER { uint8_t bytes[jovcreatevd::kSize]; };
struct _JOV_VD_IOCTL_REMOVE_BUFFER { uint8_t bytes[jovheader::kSize]; };
struct _JOV_IOCTL_VD_MOD_PROP_BUFFER { uint8_t bytes[jovmodifyvd::kSize]; };
struct _JOV_IOCTL_VD_FLUSH_BUFFER { uint8_t bytes[jovheader::kSize]; };
struct _JOV_IOCTL_VD_USER_STAT_BUFFER { uint8_t bytes[jovstats::kSize]; };
struct _JOV_IOCTL_EVENTS_BUF { uint8_t bytes[jovevents::kSize]; };

// The sizes are repeated as plain numbers so that changing a kSize constant alone stops the build.
// For the information and modify buffers, whose fields have no assertion of their own, this is the
// only check on the layout.
static_assert(sizeof(_JOV_IOCTL_HEADER) == 56, "request header size");
static_assert(sizeof(_JOV_IOCTL_INFO_BUFFER) == 272, "daemon-information buffer size");
static_assert(sizeof(_JOV_IOCTL_DEVICES_BUFFER) == 47164, "devices buffer size");
static_assert(sizeof(_JOV_IOCTL_TIERS_BUFFER) == 4669, "pools buffer size");
static_assert(sizeof(_JOV_IOCTL_VDS_BUFFER) == 729, "volumes buffer size");
static_assert(sizeof(_JOV_TIER_IOCTL_CREATE_BUFFER) == 467, "create-pool buffer size");
static_assert(sizeof(_JOV_IOCTL_TIER_MOD_PROP_BUFFER) == 154, "modify-pool buffer size");
static_assert(sizeof(_JOV_VD_IOCTL_CREATE_BUFFER) == 336, "create-volume buffer size");
static_assert(sizeof(_JOV_IOCTL_VD_MOD_PROP_BUFFER) == 166, "modify-volume buffer size");
static_assert(sizeof(_JOV_IOCTL_VD_USER_STAT_BUFFER) == 216, "statistics buffer size");
static_assert(sizeof(_JOV_IOCTL_EVENTS_BUF) == 71738, "events buffer size");

STOR_NAMESPACE_END
