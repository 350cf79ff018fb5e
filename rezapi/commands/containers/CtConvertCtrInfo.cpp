// Container information from the controller's logical-device records: a
// record read now (members by CT 249) or one of the cached configuration
// (members from its segments, morph partners from the other cached devices).

#include <string.h>

#include <initializer_list>

#include <algorithm>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/vocabulary/CtLogCommands.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// The taskType value under which both converters treat a device as migrating.
constexpr uint32_t kMorphTask = 3;
// Gates the 0x200, 0x400 and 0x800 bits in commonFlags.
constexpr uint32_t OPTIONS2_FORCE_ONLINE_FLAGS = 1u << 10;
// Gates the copy of the five words from offset 328 in fillCommon.
constexpr uint32_t OPTIONS3_EXTENSION_WORDS = 1u << 2;

// Fields of a QELIO_LOGDEV_INFO_S record.
struct LogDev {
  // Borrowed, not copied: a later write to the record shows in the next read.
  // CT_ConvertOnlineCtrInfo relies on this when it patches the morph words after building its
  // LogDev.
  const unsigned char* b;
  uint32_t u32(size_t o) const { return recordU32(b, o); }
  uint32_t hLogDev() const { return u32(16); }
  uint32_t containerNum() const { return u32(20); }
  uint32_t uidLow() const { return u32(24); }
  uint32_t raidType() const { return u32(48); }
  uint32_t hParentLogDev() const { return u32(52); }
  uint32_t numChildren() const { return u32(56); }
  uint64_t numBlocks() const { return recordU64(b, 64); }
  uint32_t blockSize() const { return u32(80); }
  uint32_t stripeSize() const { return u32(84); }
  uint32_t flags1() const { return u32(88); }
  uint32_t faultState() const { return u32(96); }
  uint32_t performanceFlags() const { return u32(104); }
  uint32_t forceOnlineFlags() const { return u32(108); }
  uint32_t taskType() const { return u32(120); }
  uint32_t taskState() const { return u32(128); }
  uint32_t taskPriority() const { return u32(132); }
  uint32_t ssFlags() const { return u32(192); }
  uint32_t ssHOriginal() const { return u32(196); }
  uint32_t hMorphSource() const { return u32(224); }
  uint32_t hMorphDestination() const { return u32(228); }
  uint32_t badUnitCount() const { return u32(264); }
  // The shift binds tighter than the mask, so this tests one bit; bit must stay below 32.
  bool flag(unsigned bit) const { return (flags1() >> bit & 1u) != 0; }
};

// Segment of a member list (reply of CT 249 and the cached segments).
struct Segment {
  const unsigned char* b;
  uint32_t hPhyDev() const { return recordU32(b, 0); }
  uint32_t hLogDev() const { return recordU32(b, 4); }
  uint16_t memberIndex() const { return recordU16(b, 10); }
  uint64_t startBlock() const { return recordU64(b, 16); }
  uint64_t numBlocks() const { return recordU64(b, 24); }
  // CI_NONE in the drive handle marks a member that is itself a logical device; hLogDev then names
  // it.
  bool isLogical() const { return hPhyDev() == CI_NONE; }
};

uint32_t serialWord(const REZAPI_CONTEXT* ctx) { return ctx->relatedHandles[0].serialWord1; }
uint32_t bit(uint32_t word, unsigned n) { return word >> n & 1u; }

// The fields both converters fill the same way (or as told by `online`).
void fillCommon(REZAPI_CONTEXT* ctx, const LogDev& d, unsigned char* info, bool online) {
  const uint32_t serial = serialWord(ctx);
  setRecordU32(info, CI_NUMBER, d.containerNum());
  setRecordU32(info, CI_UID, d.hLogDev());
  setRecordU32(info, CI_SERIAL, serial);
  // strncpy pads a short name with zeros but adds no terminator when the name fills all
  // CI_NAME_SIZE bytes.
  strncpy(reinterpret_cast<char*>(info + CI_NAME), reinterpret_cast<const char*>(d.b + 296), CI_NAME_SIZE);
  setRecordU32(info, CI_BLOCK_SIZE, d.blockSize());
  setRecordU32(info, CI_MIRROR_STATE, 0);
  // Fault state 3 is answered without asking the host. Otherwise the question may throw, which
  // leaves info partly filled.
  setRecordU32(info, CI_USAGE,
               d.faultState() == 3 ? REZ_CU_NOT_AVAILABLE : CT_GetContainerUsage(ctx, d.containerNum()));
  setRecordU32(info, CI_WORD_44, d.flag(2));
  setRecordU32(info, CI_READ_ONLY, d.flag(0));
  setRecordU32(info, CI_LOCKED, d.flag(1));
  // The host has no drive letters or disk numbers.
  info[CI_DRIVE_LETTER] = 0;
  setRecordU32(info, CI_DISK_NUMBER, CI_NONE);
  // The size is in bytes: 2097152 blocks of 512 give 1073741824.
  setRecordU64(info, CI_SIZE, static_cast<uint64_t>(d.blockSize()) * d.numBlocks());
  setRecordU32(info, CI_DELAY, d.taskPriority());
  setRecordU32(info, CI_PARTITION_WORDS, serial);
  // One word holds several bit fields: bits 0-3, 4-8, 10-15, 16-21 (read through byte 242) and
  // 22-27; bit 9 is dropped. A low byte of 0x5C gives 12 in info[92] and, with bit 8 clear, 5 in
  // info[93].
  const uint32_t packed = d.u32(240);
  info[92] = static_cast<unsigned char>(packed & 0xFu);
  info[93] = static_cast<unsigned char>(packed >> 4 & 0x1Fu);
  // The record counts from 1900, so 124 is stored as 2024.
  setRecordU16(info, 94, static_cast<uint16_t>(recordU16(d.b, 244) + 1900));
  info[96] = static_cast<unsigned char>(packed >> 10 & 0x3Fu);
  info[97] = static_cast<unsigned char>(d.b[242] & 0x3Fu);
  info[98] = static_cast<unsigned char>(packed >> 22 & 0x3Fu);
  info[99] = d.b[248];
  // The stripe unit is 512 bytes for 512-byte blocks and 4096 for any other block size: a stripe
  // size of 128 becomes 65536 or 524288.
  setRecordU32(info, CI_STRIPE, d.stripeSize() * (d.blockSize() == 512 ? 512u : 4096u));
  // Each entry is a number, a handle and a serial. CT_ConvertCtrInfo later overwrites the serial
  // words of these three, at 152, 164 and 176, for a migrating device.
  for (size_t entry : {144, 156, 168}) CI_SetIdentifier(info, entry, CI_NONE, 0, 0);
  setRecordU32(info, CI_MIRROR_SIDE, 0);
  CI_SetIdentifier(info, CI_SPLIT_PARTNER, CI_NONE, 0, 0);
  setRecordU32(info, CI_BUSY, d.taskType() != 0 ? 1 : 0);
  memset(info + CI_WORD_212, 0, 12);
  // The raw flag word is passed on for cached devices; a freshly read record reports 0 here.
  setRecordU32(info, CI_WORD_224, online ? d.flags1() : 0);
  setRecordU32(info, CI_NEEDS_BUILD, d.faultState() != 0 ? 1 : 0);
  memset(info + CI_BOOT_DEVICE, 0, 20);
  setRecordU32(info, CI_SYSTEM_DEVICE, 0);
  info[428] = 0;
  setRecordU32(info, CI_WORD_480, bit(d.performanceFlags(), 2));
  setRecordU32(info, CI_WORD_484, d.flag(7));
  setRecordU32(info, CI_WORD_488, d.flag(2));
  setRecordU32(info, CI_BAD_STRIPES, d.badUnitCount());
  setRecordU32(info, CI_WORD_500, d.forceOnlineFlags());
  // Without the option bit the words at 328 are not read, and CI_WORD_520 is zeroed instead.
  if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_EXTENSION_WORDS) != 0) {
    for (size_t i = 0; i < 5; ++i) setRecordU32(info, CI_TIMES + 4 * i, d.u32(328 + 4 * i));
  } else {
    setRecordU32(info, CI_WORD_520, 0);
  }
  // Pairs of output offset and flags1 bit; each output word becomes 0 or 1. Bit 22 is the one
  // LogDevInfo::isCachePoolMember tests.
  static const unsigned kWordBits[][2] = {{524, 13}, {528, 14}, {532, 15}, {536, 16},
                                          {540, 23}, {544, 24}, {548, 25}, {552, 22}};
  for (const auto& wb : kWordBits) setRecordU32(info, wb[0], d.flag(wb[1]));
  // The first match wins, in the order 17, 19, 18, 20, so bits 18 and 19 together give 2. With
  // none of the four set the byte keeps the value the caller left there.
  if (d.flag(17)) {
    info[CI_BYTE_556] = 1;
  } else if (d.flag(19)) {
    info[CI_BYTE_556] = 2;
  } else if (d.flag(18)) {
    info[CI_BYTE_556] = 3;
  } else if (d.flag(20)) {
    info[CI_BYTE_556] = 4;
  }
}

// Flag word 492 without the RAID 6 bit, which each converter decides.
uint32_t commonFlags(const REZAPI_CONTEXT* ctx, const LogDev& d) {
  uint32_t f = 0;
  // A task type adds its bit while the task state is nonzero. Type 8 with state 1 and flag 7 gives
  // 0x84; with state 0 it gives just 0x80.
  if (d.taskState() != 0) {
    if (d.taskType() == 8) f |= 0x4;
    if (d.taskType() == 9) f |= 0x1;
    if (d.taskType() == 7) f |= 0x8;
  }
  if (d.flag(9)) f |= 0x2;
  if (bit(d.ssFlags(), 0)) f |= 0x10;
  if (bit(d.ssFlags(), 1)) f |= 0x20;
  if (d.flag(8)) f |= 0x40;
  if (d.flag(7)) f |= 0x80;
  if (d.flag(4)) f |= 0x2000;
  // 0x200 is set whenever the controller has the option, so a reader can tell clear 0x400 and
  // 0x800 bits from a controller that does not report them.
  if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_FORCE_ONLINE_FLAGS) != 0) {
    f |= 0x200;
    if (d.flag(11)) f |= 0x400;
    if (d.flag(12)) f |= 0x800;
  }
  if (bit(d.performanceFlags(), 0)) f |= 0x1000;
  return f;
}

// The type of a freshly read record and whether its members are drives.
uint32_t convertedType(uint32_t raidType, bool* clearsDeviceMembers) {
  struct Row {
    uint32_t raid, type;
    bool clear;
  };
  // Columns are the record's raid type, the container type and whether the members are not drives.
  // Raid type 10 gives type 13 and makes the caller start CI_DEVICE_MEMBERS at 0.
  static const Row kRows[] = {{1, 3, false},   {2, 1, false},   {3, 2, false},   {4, 4, false},  {5, 5, true},
                              {6, 6, true},    {7, 16, false},  {8, 21, false},  {9, 9, false},  {10, 13, true},
                              {11, 14, true},  {12, 15, true},  {13, 11, false}, {14, 26, true}, {15, 34, false},
                              {16, 35, true},  {17, 40, false}, {18, 45, false}, {19, 50, true}, {20, 55, false}};
  for (const Row& r : kRows) {
    if (r.raid != raidType) continue;
    *clearsDeviceMembers = r.clear;
    return r.type;
  }
  *clearsDeviceMembers = false;
  // A raid type outside the table becomes 22, and its members still count as drives.
  return 22;
}

// Stores a migration end as an identifier: the handle goes in as the uid and is also looked up to
// get the container number.
void morphEntry(REZAPI_CONTEXT* ctx, unsigned char* info, size_t offset, uint32_t handle, uint32_t serial) {
  CI_SetIdentifier(info, offset, CT_FindCtrNumFromHandle(ctx, handle), handle, serial);
}

// A drive member from a drive handle: bits 0-15 target, 16-23 lun, 24-31 bus.
void driveMemberFromHandle(unsigned char* member, uint32_t handle, uint32_t serial) {
  // For handle 0x02010005 this stores bus 2, target 5 and lun 1. The word at 4 is not written and
  // keeps the 0xFF fill from readMembers.
  setRecordU32(member, 0, 3);
  setRecordU32(member, 8, handle >> 24);
  setRecordU32(member, 12, handle & 0xFFFFu);
  setRecordU32(member, 16, handle >> 16 & 0xFFu);
  setRecordU32(member, CI_MEMBER_SERIAL, serial);
}

// Asks the controller for the member segments and files each under its own member index. If
// memory, the transport or the command fails it returns before touching the member area, while
// CI_MEMBER_COUNT has already been set by the caller.
void readMembers(REZAPI_CONTEXT* ctx, const LogDev& d, unsigned char* info, uint32_t members) {
  const uint32_t serial = serialWord(ctx);
  // The list is sized for the children the record names, but no record
  // holds more members than the largest one: a larger count is the
  // controller's fault and must not size the buffer.
  const uint32_t listed = std::min(d.numChildren(), CI_MAX_MEMBERS);
  std::vector<unsigned char> buffer;
  try {
    // Eight header bytes, then 32 for each segment: four children need 136 bytes.
    buffer.assign(static_cast<size_t>(listed) * 32 + 8, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The words travel both ways: w0 takes the device handle out and brings the command's status
  // back, where 218 is the value accepted as success.
  uint32_t w0 = d.hLogDev();
  uint32_t w1 = 0;
  uint32_t w2 = 218;
  const unsigned int status = CT_SendReceiveFIB(ctx, CT_GET_LOGDEV_SEGMENT64_LIST, &w0, &w1, &w2, nullptr, 0,
                                                buffer.data(), static_cast<unsigned int>(buffer.size()), 0);
  RezDebugPrintf("CT_GET_LOGDEV_SEGMENT64_LIST  rezStatus:%d  status:%d", status, w0);
  if (status != REZ_STS_SUCCESS || w0 != 218) return;
  // The reply's count is the controller's; the buffer holds `listed`.
  const uint32_t count = std::min(recordU32(buffer.data(), 4), listed);
  RezDebugPrintf("number of segments:%d", count);
  // Slots that no segment names keep this 0xFF pattern, which marks them as unfilled.
  memset(CI_Member(info, 0), 0xFF, static_cast<size_t>(members) * CI_MEMBER_SIZE);
  for (uint32_t i = 0; i < count; ++i) {
    const Segment s{buffer.data() + 8 + 32 * static_cast<size_t>(i)};
    // The index comes from the reply and may exceed the caller's room. With room for 2 members,
    // indexes 2 and 3 are dropped; without the test they would be written past the reserved
    // members.
    if (s.memberIndex() >= members) continue;
    unsigned char* member = CI_Member(info, s.memberIndex());
    if (s.isLogical()) {
      // A nested container is stored as an identifier, so its first words mean number and handle
      // rather than the kind and address of a drive.
      CI_SetIdentifier(member, 0, CT_FindCtrNumFromHandle(ctx, s.hLogDev()), s.hLogDev(), serial);
    } else {
      driveMemberFromHandle(member, s.hPhyDev(), serial);
    }
    // Segments count in blocks of the parent device, the record in bytes: start block 2048 at 512
    // bytes gives offset 1048576.
    setRecordU64(member, CI_MEMBER_OFFSET, static_cast<uint64_t>(d.blockSize()) * s.startBlock());
    setRecordU64(member, CI_MEMBER_LENGTH, static_cast<uint64_t>(d.blockSize()) * s.numBlocks());
    RezDebugPrintf("index:%d  hPhyDev:%x   hLogDev:%x", s.memberIndex(), s.hPhyDev(), s.hLogDev());
    RezDebugPrintf("startBlock:%llu  numBlocks:%llu", static_cast<unsigned long long>(s.startBlock()),
                   static_cast<unsigned long long>(s.numBlocks()));
  }
}

// Searches the top-level list first, then the members. The configuration keeps ownership of the
// result; a null configuration or an unknown handle gives null.
RezQelIoLogDevInfo* findCached(RezQelIoAdapterConfig* config, uint32_t hLogDev) {
  if (config == nullptr) return nullptr;
  for (auto* list : {&config->topLogDevs, &config->memberLogDevs}) {
    for (auto& device : *list) {
      if (device->id() == hLogDev) return device.get();
    }
  }
  return nullptr;
}

// The morph partner of a top-level device: another cached device that is
// migrating from or to it.
const RezQelIoLogDevInfo* findMorphPartner(RezQelIoAdapterConfig* config, const RezQelIoLogDevInfo* self) {
  if (config == nullptr) return nullptr;
  const uint32_t handle = recordU32(self->bytes, 16);
  for (auto* list : {&config->topLogDevs, &config->memberLogDevs}) {
    for (auto& device : *list) {
      // A device can name itself as source or destination, so it must not be taken for its own
      // partner.
      if (device.get() == self) continue;
      const LogDev other{device->bytes};
      // The two handle words are compared just for devices whose task is a migration; the first
      // match in list order is returned.
      if (other.taskType() == kMorphTask && (other.hMorphSource() == handle || other.hMorphDestination() == handle)) {
        return device.get();
      }
    }
  }
  return nullptr;
}

// Translates the cached location kind to the record's numbering: 1 becomes 0, while 2, 3 and 4
// stay the same. Anything else, including 0, becomes 1.
uint32_t memberKind(uint8_t cachedKind) {
  switch (cachedKind) {
    case 2:
      return 2;
    case 1:
      return 0;
    case 3:
      return 3;
    case 4:
      return 4;
    default:
      return 1;
  }
}

// Extended type of a type 3 container built on other containers, chosen by the raid type of the
// child: a child of raid type 5 gives 44, an unlisted one 15.
uint32_t childCombinedType(uint32_t raidType) {
  switch (raidType) {
    case 1:
      return 20;
    case 2:
      return 17;
    case 5:
      return 44;
    case 7:
      return 19;
    case 9:
      return 39;
    default:
      return 15;
  }
}

}  // namespace

// Fills out from a raw logical-device record and then queries the controller for the members. The
// caller must initialise out first, because word 492 is merged into and byte 556 may stay
// unwritten, and must provide space for memberRoom members.
void CT_ConvertCtrInfo(REZAPI_CONTEXT* ctx, const unsigned char* record, void* out, uint32_t memberRoom) {
  RezApiEntryExit trace("CT_ConvertCtrInfo");
  const LogDev d{record};
  unsigned char* info = static_cast<unsigned char*>(out);
  const uint32_t serial = serialWord(ctx);
  RezDebugPrintf("Converting container hLogDev:%x  containerNum:%d", d.hLogDev(), d.containerNum());
  fillCommon(ctx, d, info, false);

  bool clears = false;
  uint32_t type = convertedType(d.raidType(), &clears);
  uint32_t deviceMembers = clears ? 0 : 1;
  // Raid type 1 alone does not tell whether the members are drives or containers, so the container
  // record is consulted. An extended type other than 3 or 22 means they are not drives; if the
  // container is not found the answer stays 1.
  if (d.raidType() == 1) {
    cttype container;
    unsigned int firmwareType = 0;
    if (CT_GetContainer(ctx, d.containerNum(), &container, &firmwareType) != 0) {
      const uint32_t extended = GetExtendedType(ctx, d.containerNum(), firmwareType, &container);
      if (extended != 3 && extended != 22) deviceMembers = 0;
    }
  }
  setRecordU32(info, CI_DEVICE_MEMBERS, deviceMembers);

  // Bits already in the caller's record survive here, whereas CT_ConvertOnlineCtrInfo replaces the
  // word.
  uint32_t flags = recordU32(info, CI_FLAGS_492) | commonFlags(ctx, d);
  if (d.flag(10)) flags |= 0x100;
  setRecordU32(info, CI_FLAGS_492, flags);

  // Saved before a migration replaces type with 16: a migrating raid type 5 device reports type 16
  // and extended type 5.
  uint32_t combined = type;
  uint32_t relation = 0;
  if (d.taskType() == kMorphTask) {
    relation = 1;
    type = 16;
    CI_SetIdentifier(info, CI_MORPH_CONTAINER, d.containerNum(), d.uidLow(), serial);
  } else {
    CI_SetIdentifier(info, CI_MORPH_CONTAINER, CI_NONE, 0, 0);
  }
  const uint32_t relatedSerial = relation != 0 ? serial : 0;
  // Both handles are looked up even without a migration; the entries then carry serial 0.
  morphEntry(ctx, info, 120, d.hMorphSource(), relatedSerial);
  morphEntry(ctx, info, 132, d.hMorphDestination(), relatedSerial);
  if (relation != 0) {
    // Must follow fillCommon, which sets these serial words to 0.
    for (size_t word : {152, 164, 176}) setRecordU32(info, word, serial);
  }
  setRecordU32(info, CI_TYPE, type);
  setRecordU32(info, CI_EXTENDED_TYPE, combined);
  setRecordU32(info, CI_MORPH_ROLE, relation);
  CI_SetIdentifier(info, CI_RELATED, CI_NONE, 0, relatedSerial);
  // A migrating device has type 16 by now, so it takes the other branch and gets a zero source.
  if (type == 5 || type == 6) {
    CI_SetIdentifier(info, CI_SNAPSHOT_SOURCE, CT_FindCtrNumFromHandle(ctx, d.ssHOriginal()), d.ssHOriginal(), serial);
  } else {
    CI_SetIdentifier(info, CI_SNAPSHOT_SOURCE, 0, 0, 0);
  }

  // The reported count is cut to the caller's room: 40 children with room for 16 give 16.
  // readMembers still requests the longer list and skips indexes beyond this limit.
  const uint32_t members = std::min(d.numChildren(), memberRoom);
  setRecordU32(info, CI_MEMBER_COUNT, members);
  if (d.numChildren() != 0) readMembers(ctx, d, info, members);
}

// Fills out from the cached configuration, taking members from the cached segments instead of a
// segment list command. It may also write migration words into the cached device record. A null
// configuration is tolerated: the lookups then find neither partner nor child.
void CT_ConvertOnlineCtrInfo(REZAPI_CONTEXT* ctx, RezQelIoLogDevInfo* device, void* out, uint32_t memberRoom) {
  RezApiEntryExit trace("CT_ConvertOnlineCtrInfo");
  unsigned char* info = static_cast<unsigned char*>(out);
  RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
  const uint32_t serial = serialWord(ctx);
  const LogDev d{device->bytes};
  RezDebugPrintf("Converting container hLogDev:%x  containerNum:%d", d.hLogDev(), d.containerNum());

  // A top-level device takes its morph state from the device migrating
  // from or to it.
  const RezQelIoLogDevInfo* partner = nullptr;
  // Nested devices are not searched for a partner; they fall back to their parent further down.
  if (d.hParentLogDev() == CI_NONE) {
    partner = findMorphPartner(config, device);
    if (partner != nullptr) {
      // These writes change the cached record itself and outlast the call. They must come before
      // fillCommon, because d reads the same bytes: the device is then reported as busy and enters
      // the migration branch below.
      setRecordU32(device->bytes, 120, kMorphTask);
      setRecordU32(device->bytes, 224, recordU32(partner->bytes, 224));
      setRecordU32(device->bytes, 228, recordU32(partner->bytes, 228));
    }
  }
  fillCommon(ctx, d, info, true);

  uint32_t type = CT_ConvertQelIoLogDevType(d.raidType());
  uint32_t combined = type;
  // The cached path reports raid type 14 as type 2 with extended type 50, where convertedType
  // gives 26 for a freshly read record.
  if (d.raidType() == 14) {
    type = 2;
    combined = 50;
  }
  uint32_t flags = commonFlags(ctx, d);
  if (d.raidType() == 13 || d.raidType() == 14) flags |= 0x100;
  setRecordU32(info, CI_FLAGS_492, flags);

  uint32_t relation = 0;
  if (d.taskType() == kMorphTask) {
    // Role 2 is the source and 3 the destination, with the source tested first. A top-level device
    // that is neither gets 1, and a nested one gets 0.
    if (d.hMorphSource() == d.hLogDev()) {
      relation = 2;
    } else if (d.hMorphDestination() == d.hLogDev()) {
      relation = 3;
    } else {
      relation = d.hParentLogDev() == CI_NONE ? 1 : 0;
    }
    // The order matters: the plain type has to be saved before 16 replaces it. For raid type 14
    // this turns the extended type from 50 into 2.
    combined = type;
    type = 16;
    if (relation == 1) {
      CI_SetIdentifier(info, CI_MORPH_CONTAINER, d.containerNum(), d.hLogDev(), serial);
    } else {
      // For the other roles the migration container is the partner if one was found, otherwise the
      // parent.
      const uint32_t h = partner != nullptr ? recordU32(partner->bytes, 16) : d.hParentLogDev();
      CI_SetIdentifier(info, CI_MORPH_CONTAINER, CT_FindCtrNumFromHandle(ctx, h), h, serial);
    }
    morphEntry(ctx, info, 120, d.hMorphSource(), serial);
    morphEntry(ctx, info, 132, d.hMorphDestination(), serial);
  } else {
    for (size_t entry : {108, 120, 132}) CI_SetIdentifier(info, entry, CI_NONE, 0, 0);
  }
  setRecordU32(info, CI_TYPE, type);
  setRecordU32(info, CI_EXTENDED_TYPE, combined);
  setRecordU32(info, CI_MORPH_ROLE, relation);
  CI_SetIdentifier(info, CI_RELATED, CI_NONE, 0, relation != 0 ? serial : 0);
  // The snapshot source is recognised by the record's own snapshot words rather than by container
  // type, so it is also kept while the device migrates.
  if (d.ssFlags() != 0 || d.ssHOriginal() != 0) {
    CI_SetIdentifier(info, CI_SNAPSHOT_SOURCE, CT_FindCtrNumFromHandle(ctx, d.ssHOriginal()), d.ssHOriginal(), serial);
  } else {
    CI_SetIdentifier(info, CI_SNAPSHOT_SOURCE, 0, 0, 0);
  }

  const uint32_t members = std::min(d.numChildren(), memberRoom);
  setRecordU32(info, CI_MEMBER_COUNT, members);
  // Starts at 0 and turns to 1 at the first drive member within range; logical members do not
  // reset it.
  setRecordU32(info, CI_DEVICE_MEMBERS, 0);
  if (d.numChildren() == 0) return;
  memset(CI_Member(info, 0), 0xFF, static_cast<size_t>(members) * CI_MEMBER_SIZE);
  const uint64_t blockSize = recordU32(info, CI_BLOCK_SIZE);
  for (const auto& cached : device->segments) {
    const Segment s{cached->bytes};
    if (s.memberIndex() >= members) continue;
    unsigned char* member = CI_Member(info, s.memberIndex());
    // Written before the handle checks, so a member that is missing or not in the cache still
    // reports its position and length.
    setRecordU64(member, CI_MEMBER_OFFSET, blockSize * s.startBlock());
    setRecordU64(member, CI_MEMBER_LENGTH, blockSize * s.numBlocks());
    // Both handles empty means there is no device behind this slot; its identifying words keep the
    // 0xFF fill.
    if (s.isLogical() && s.hLogDev() == CI_NONE) continue;
    if (s.isLogical()) {
      const RezQelIoLogDevInfo* child = findCached(config, s.hLogDev());
      if (child == nullptr) continue;
      const LogDev c{child->bytes};
      CI_SetIdentifier(member, 0, c.containerNum(), c.uidLow(), serial);
      // The local combined stays 3, so each child found rewrites the field and the last one
      // decides.
      if (combined == 3) setRecordU32(info, CI_EXTENDED_TYPE, childCombinedType(c.raidType()));
      continue;
    }
    setRecordU32(info, CI_DEVICE_MEMBERS, 1);
    const RezQelIoPhyDevInfo* drive = cached->phyDev();
    // With no cached drive the address is derived from the handle, and the kind word at 0 keeps
    // its 0xFF fill.
    if (drive == nullptr) {
      const int handle = static_cast<int>(s.hPhyDev());
      setRecordU32(member, 8, RezApiGetBusFromDeviceHandle(ctx, handle));
      setRecordU32(member, 12, RezApiGetTargetFromDeviceHandle(ctx, handle));
      setRecordU32(member, 16, RezApiGetLunFromDeviceHandle(ctx, handle));
    } else {
      setRecordU32(member, 0, memberKind(drive->locationKind()));
      setRecordU32(member, 8, drive->bus());
      setRecordU32(member, 12, drive->target());
      setRecordU32(member, 16, drive->lun());
    }
    setRecordU32(member, CI_MEMBER_SERIAL, serial);
  }
}

STOR_NAMESPACE_END
