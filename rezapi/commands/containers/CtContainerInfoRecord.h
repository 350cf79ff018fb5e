#pragma once
// The container information record (REZ_CONTAINER_INFO_EXTND: 584 fixed
// bytes, then 72 bytes per member, never less than 656), its older form
// (REZ_CONTAINER_INFO: members at 488), the converters that fill it from the
// controller's logical-device records, the extended container type and the
// host usage of a container.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerUsage.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
class RezQelIoLogDevInfo;
struct cttype;

// The controller's container types as a partition element gives them.
enum : uint32_t {
  FW_VOLUME = 1,
  FW_MIRROR = 2,
  FW_STRIPE = 3,
  FW_RAID5 = 4,
  FW_SNAPSHOT_RW = 5,
  FW_SNAPSHOT_RO = 6,
  FW_MORPH = 7,
  FW_PASS_THROUGH = 8,
  FW_RAID5EE = 15,
  FW_MIRROR_1E = 17,
  FW_RAID6 = 18
};

// Byte offsets of the extended record.
enum : size_t {
  CI_NUMBER = 0,  // a 12-byte identifier: number, uid, controller serial word
  CI_UID = 4,
  CI_SERIAL = 8,
  CI_NAME = 12,  // 16 narrow characters
  CI_NAME_SIZE = 16,
  CI_TYPE = 28,
  CI_EXTENDED_TYPE = 32,
  CI_MIRROR_STATE = 36,
  CI_USAGE = 40,
  CI_WORD_44 = 44,
  CI_MISSING = 44,  // 1: the controller no longer configures the container
  CI_READ_ONLY = 48,
  CI_LOCKED = 52,
  CI_DRIVE_LETTER = 56,
  CI_DISK_NUMBER = 60,
  CI_DEVICE_MEMBERS = 64,
  CI_SIZE = 72,
  CI_DELAY = 80,
  CI_PARTITION_WORDS = 84,  // two words
  CI_CREATION = 92,         // month, day, year (u16), hour, minute, second, source
  CI_STRIPE = 100,
  CI_MORPH_ROLE = 104,
  CI_MORPH_CONTAINER = 108,
  CI_MORPH_SLOTS = 120,  // five identifiers
  CI_MIRROR_SIDE = 180,
  CI_SPLIT_PARTNER = 184,
  CI_BUSY = 196,
  CI_RELATED = 200,
  // The container a hidden container belongs to during a reconfiguration:
  // the related identifier (number 0xFFFFFFFF when none).
  CI_ASSOCIATED = 200,
  CI_ASSOCIATED_UID = 204,
  CI_WORD_212 = 212,
  CI_FS_EXTENSION = 216,  // u64
  CI_WORD_224 = 224,
  CI_SNAPSHOT_SOURCE = 228,
  CI_NEEDS_BUILD = 240,
  CI_BOOT_DEVICE = 244,
  CI_FS_EXTENSION_OUT = 248,
  CI_FS_NOT_FULL = 252,
  CI_REDUNDANCY = 256,
  CI_FLAG_BIT7 = 260,
  CI_MEMBER_COUNT = 264,
  CI_BLOCK_272 = 272,  // 152 bytes
  CI_BLOCK_272_SIZE = 152,
  CI_SYSTEM_DEVICE = 424,
  CI_SPECIAL_FILE = 428,  // 52 bytes
  CI_SPECIAL_FILE_SIZE = 52,
  CI_WORD_480 = 480,
  CI_WORD_484 = 484,
  CI_SHARED_PARTITIONS = 484,  // 1: the container's partitions also carry other containers
  CI_WORD_488 = 488,
  CI_FLAGS_492 = 492,
  CI_BAD_STRIPES = 496,
  CI_WORD_500 = 500,
  CI_TIMES = 504,  // four words
  CI_WORD_520 = 520,
  CI_BYTE_556 = 556,
  CI_BLOCK_SIZE = 560,
  CI_MEMBERS = 584,
  CI_MEMBER_SIZE = 72,
  CI_MIN_SIZE = 656,
  // A member entry: a container identifier, or an REZ_STORAGE_DEVICE (its
  // serial word at 48), then offset and size in bytes.
  CI_MEMBER_OFFSET = 56,
  CI_MEMBER_LENGTH = 64,
  CI_MEMBER_SERIAL = 48,
  // The older record.
  CI_OLD_MEMBERS = 488,
  CI_OLD_MIN_SIZE = 560,
  CI_OLD_SPECIAL_FILE_SIZE = 51,
  // Callers that know nothing better pass room for 129 members.
  CI_FULL_SIZE = 9872
};

constexpr uint32_t CI_NONE = 0xFFFFFFFFu;
// The members of the largest record: no container has more.
constexpr uint32_t CI_MAX_MEMBERS = (CI_FULL_SIZE - CI_MEMBERS) / CI_MEMBER_SIZE;

// Members a record of `size` bytes has room for (0 below the fixed part).
inline uint32_t CI_MemberRoom(size_t size) {
  return size > CI_MEMBERS ? static_cast<uint32_t>((size - CI_MEMBERS) / CI_MEMBER_SIZE) : 0;
}
inline unsigned char* CI_Member(void* info, uint32_t i) {
  return static_cast<unsigned char*>(info) + CI_MEMBERS + static_cast<size_t>(i) * CI_MEMBER_SIZE;
}
// Writes a 12-byte identifier.
inline void CI_SetIdentifier(void* info, size_t offset, uint32_t number, uint32_t uid, uint32_t serial) {
  setRecordU32(info, offset, number);
  setRecordU32(info, offset + 4, uid);
  setRecordU32(info, offset + 8, serial);
}

// The record's defaults: "no container" in every related identifier, the
// state words cleared, usage 3. Nothing else is touched.
void CI_InitContainerInfo(void* info);

// Fill info from a logical-device record freshly read from the controller
// (members read with CT 249) or from the context's cached configuration. The
// caller zeroes the record; members beyond memberRoom are left out and the
// member count says how many were written.
void CT_ConvertCtrInfo(REZAPI_CONTEXT* ctx, const unsigned char* logDev, void* info, uint32_t memberRoom);
void CT_ConvertOnlineCtrInfo(REZAPI_CONTEXT* ctx, RezQelIoLogDevInfo* logDev, void* info, uint32_t memberRoom);

// The container type that names what a container is built of (a volume of
// mirrors, a stripe of RAID 5s ...); record may be null (it is read then).
uint32_t GetExtendedType(REZAPI_CONTEXT* ctx, unsigned int container, unsigned int firmwareType, const cttype* record);

STOR_NAMESPACE_END
