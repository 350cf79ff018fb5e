// A logical drive's structure from its container record: the chunk pairs
// that tie it to its hard drives (placeholders for missing members), nested
// member drives, parity space, bad-block total and the state of a drive
// with failed or rebuilding members.

#include <string.h>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelBasicLogicalDrive.h"
#include "RaidModel/Implementation/Qel/Logical/QelChunk.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/containers/info/RezPartitionInfo.h"
#include "rezapi/vocabulary/RezStatus.h"

// Turns a tree of container records into chunks and nested drives. addMembers walks the drive's
// own components and either descends with createChunks, which recurses until a record's components
// are devices, or builds a child drive with addNestedDrive. At the device level the loop adds
// chunks, counts dead members and then settles parity space and state for that one record. The
// visit tracker in memberVisits is shared with nested drives, so one container is followed only
// once across the whole walk. Redundancy flags, names and cleared addresses are written back into
// the records, so the order of the steps matters.
STOR_NAMESPACE_BEGIN

namespace {

constexpr int kDriveRebuilding = 5;
constexpr uint32_t kNoAddress16 = 0xFFFF;
constexpr STORID_T kNoChannel16 = 0xFFFF;
constexpr STORID_T kNoDevice = 0xFFFFFFFF;
constexpr uint32_t kPartitionRebuild = 3;
constexpr uint32_t kPartitionFailover = 4;
constexpr uint32_t kStripeCountOption = 1u << 24;
constexpr size_t kSupportedOptions2 = 2444;
constexpr size_t kRaid6TableAt = 212;
constexpr size_t kRaid6RSTableAt = 84;
constexpr size_t kRaid6TableRows = 32;
constexpr uint32_t kFirstWordPlaceholder = 1;

// Types that count a member as dead. Type 3, a rebuild, is left out because createChunks treats it
// under its own conditions.
bool isUnusablePartition(uint32_t type) { return type == 2 || type == 4 || type == 5 || type == 7; }

// Sectors of a byte count on a container of the block size.
unsigned long long toBlocks(uint64_t bytes, uint32_t blockSize) { return bytes / (blockSize == 512 ? 512 : 4096); }

// Writes into the record itself, so later readers of this component see 0xFFFF in all three
// address words.
void clearComponentAddress(unsigned char* component) {
  setRecordU32(component, LDC_BUS, kNoAddress16);
  setRecordU32(component, LDC_TARGET, kNoAddress16);
  setRecordU32(component, LDC_LUN, kNoAddress16);
}

// One member is enough to change the drive's words: a single zero clears the first, a single
// nonzero sets the second, and later members cannot undo either.
void addRedundancyWords(QelLogicalDriveInfo& own, const QelLogicalDriveInfo& member) {
  if (member.u32(LDI_RAID5_INITIALLY_REDUNDANT) == 0) own.setU32(LDI_RAID5_INITIALLY_REDUNDANT, 0);
  if (member.u32(LDI_RAID5_NOT_REDUNDANT) != 0) own.setU32(LDI_RAID5_NOT_REDUNDANT, 1);
}

// The type is checked before the cast, so an object of another kind at the address counts as no
// drive.
HardDrive* hardDriveAt(QelAdapter* adapter, const Addr& at) {
  RaidObject* found = adapter->getChild(at, true);
  return found != nullptr && found->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(found) : nullptr;
}

// The drive of a component: the present one when it fits, else a
// placeholder (the component's address is then cleared).
HardDrive* memberDrive(QelAdapter* adapter, const QelLogicalDriveInfo& r, unsigned char* component) {
  // The device ID packs the LUN above the target: LUN 1 with target 5 gives 0x10005.
  Addr at(adapter->getAddr2().getAdapterID());
  at.setChannelID(recordU32(component, LDC_BUS));
  at.setDeviceID((static_cast<STORID_T>(recordU32(component, LDC_LUN)) << 16) | recordU32(component, LDC_TARGET));
  HardDrive* drive = hardDriveAt(adapter, at);
  // Nothing at the recorded address: the placeholder takes that address and the component keeps
  // its words. Only a drive that is present but unfit leads to the clearing below.
  if (drive == nullptr) return addDeadHardDrive(adapter, at);
  // A block size of 0 is one the controller did not report (the device
  // probe of older firmware leaves it out): it does not make a member unfit.
  bool accepted = drive->blockSize == 0 || drive->blockSize == r.u32(LDI_BLOCK_SIZE);
  // A first word of 1 is accepted only if the drive found is itself a dead one without a device
  // ID; a live drive at that address is turned down.
  if (accepted && recordU32(component, 0) == kFirstWordPlaceholder) {
    accepted = drive->getState() == kDriveDead && drive->getAddr2().deviceID == STORID_UNSET;
  }
  if (accepted) return drive;
  clearComponentAddress(component);
  at.setChannelID(kNoChannel16);
  at.setDeviceID(kNoDevice);
  // Unfit members share the no-address position, so a placeholder made for an earlier one is
  // reused instead of adding a second.
  if (HardDrive* earlier = hardDriveAt(adapter, at)) return earlier;
  return addDeadHardDrive(adapter, at);
}

// The parent's channel is preferred and the drive's own is the fallback for a drive without a
// parent. The result is used in trace lines only.
STORID_T channelOf(const HardDrive* drive) {
  const RaidObject* channel = drive->getParent();
  return channel != nullptr ? channel->getAddr2().channelID : drive->getAddr2().channelID;
}

}  // namespace

// r is the record being walked, while info and raidLevel remain those of the whole drive. When the
// components are containers, each one's position becomes the group number for the level below;
// when they are devices, the group passed in goes to every chunk.
void QelBasicLogicalDrive::createChunks(QelLogicalDriveInfo* r, unsigned long group, unsigned long recursionLevel) {
  if (r == nullptr || qelAdapter == nullptr) return;
  const uint32_t n = r->componentCount();
  if (r->u32(CI_DEVICE_MEMBERS) == 0) {
    // addMembers starts at level 0. The limit is tested only on records that lead further down, so
    // a record of devices is handled at whatever depth it is reached.
    if (recursionLevel > kMaxRecursion) {
      QelErrorPrintf(__FILE__, __LINE__, "recursionLevel > %d", static_cast<int>(kMaxRecursion));
      return;
    }
    for (uint32_t k = 0; k < n; ++k) {
      QelLogicalDriveInfo* member = qelAdapter->getLogicalInfoByContainerNum(recordU32(r->component(k), 0));
      // A skipped member leaves a gap in the group numbers, because k stays its position in the
      // record.
      if (member == nullptr || !firstMemberVisit(member)) continue;
      addRedundancyWords(*info, *member);
      // Deeper containers join the same list as the first level, and setState restores every entry
      // of it.
      secondLevel.push_back(member);
      createChunks(member, k, recursionLevel + 1);
    }
    return;
  }

  // The option bit picks the source of the bad-block total: with it, the drive's own record gives
  // the number at once; without it, the partitions' words are summed in the loop. When addMembers
  // is the caller, it replaces the result with its own total.
  const bool stripeCount = (qelAdapter->getRezGeneralInfo().u32(kSupportedOptions2) & kStripeCountOption) != 0;
  if (stripeCount) badBlockCount = static_cast<int>(info->u32(LDI_BAD_STRIPES));
  unsigned int deadCount = 0;
  unsigned long long chunkSize = 0;
  const uint32_t blockSize = r->u32(LDI_BLOCK_SIZE);
  for (uint32_t k = 0; k < n; ++k) {
    unsigned char* component = r->component(k);
    // memberDrive must run before the key is copied, since it may rewrite the component's address.
    HardDrive* drive = memberDrive(qelAdapter, *r, component);
    REZ_PARTITION key;
    memcpy(&key, component, sizeof key);
    REZ_PARTITION_INFO partition{};
    const unsigned int status = RezGetRezPartitionInfo(qelAdapter->getHandle(), 0, &key, &partition);
    if (drive == nullptr) {
      QelTracePrintf("createChunks():hardDrive object is null");
      continue;
    }
    // The record holds bytes. 1048576 bytes become 2048 blocks at block size 512 and 256 at any
    // other value, zero included; a remainder is dropped.
    const unsigned long long start = toBlocks(recordU64(component, LDC_START), blockSize);
    const unsigned long long count = toBlocks(recordU64(component, LDC_LENGTH), blockSize);
    const int ad = static_cast<int>(qelAdapter->getAddr2().getAdapterID());
    // Without partition information the member counts as dead and gets plain Chunk objects, since
    // a QelChunk is built from that information.
    if (status != REZ_STS_SUCCESS) {
      ++deadCount;
      QelTracePrintf("hd ad:%d ch:%d id:%d  (RezGetRezPartitionInfo status == %d)  deadCount:%d", ad,
                     static_cast<int>(channelOf(drive)), static_cast<int>(drive->getAddr2().deviceID),
                     static_cast<int>(status), static_cast<int>(deadCount));
      addChild(new Chunk(drive, this, start, count, EnumChunkType(0), group, EnumChunkState(0), k, n));
      // The logical drive and the hard drive are separate parents in the tree, so each gets a
      // chunk object of its own.
      Chunk* second = new Chunk(drive, this, start, count, EnumChunkType(0), group, EnumChunkState(0), k, n);
      drive->addChild(second);
      // The first nonzero size stands for all members when parity space is worked out after the
      // loop.
      if (chunkSize == 0) chunkSize = second->getNumSector();
      continue;
    }
    const uint32_t type = recordU32(partition.bytes, PI_STATE);
    // With automatic failover off, a drive holding a failover partition is not shown as a member:
    // its address is cleared and a dead placeholder takes its place before the chunks are made.
    if (!qelAdapter->automaticFailOver && type == kPartitionFailover) {
      clearComponentAddress(component);
      Addr at(qelAdapter->getAddr2().getAdapterID());
      at.setChannelID(kNoChannel16);
      at.setDeviceID(kNoDevice);
      drive = addDeadHardDrive(qelAdapter, at);
      if (drive == nullptr) return;
    }
    addChild(new QelChunk(&partition, drive, this, start, count, EnumChunkType(0), group, EnumChunkState(0), k, n));
    QelChunk* second =
        new QelChunk(&partition, drive, this, start, count, EnumChunkType(0), group, EnumChunkState(0), k, n);
    drive->addChild(second);
    if (chunkSize == 0) chunkSize = second->getNumSector();
    if (!stripeCount) badBlockCount += static_cast<int>(recordU32(partition.bytes, PI_WORD_176));
    const int ch = static_cast<int>(channelOf(drive));
    const int id = static_cast<int>(drive->getAddr2().deviceID);
    // The three tests exclude each other, so a member raises deadCount at most once, and a dead
    // drive is never marked as rebuilding here.
    if (drive->getState() == kDriveDead) {
      ++deadCount;
      QelTracePrintf("hd ad:%d ch:%d id:%d  (state == DRIVE_DEAD)  deadCount:%d", ad, ch, id,
                     static_cast<int>(deadCount));
    } else if (isUnusablePartition(type)) {
      ++deadCount;
      QelTracePrintf("hd ad:%d ch:%d id:%d  (partitionType == %d)  deadCount:%d", ad, ch, id, static_cast<int>(type),
                     static_cast<int>(deadCount));
    } else if (type == kPartitionRebuild) {
      // Set even when the member is not counted below, because mergeDeadMembers looks for this
      // state on the drives.
      drive->setStateProperty(EnumPhysicalDeviceState(kDriveRebuilding));
      const int level = raidLevel;
      const bool doubleParity = level >= 16 && level <= 19;
      // A rebuilding member counts as missing only while no redundancy task is flagged. Levels 16
      // to 19 count each one; others count it only if nothing was counted before. With one dead
      // member already found, a rebuilding one leaves the count at 1 on level 5 but raises it to 2
      // on level 16.
      if ((info->u32(LDI_FLAGS) & kFlagRedundancyTask) == 0 && (doubleParity || deadCount == 0)) {
        ++deadCount;
        QelTracePrintf("hd ad:%d ch:%d id:%d  (partitionType == REZ_FPT_REBUILD)  deadCount:%d", ad, ch, id,
                       static_cast<int>(deadCount));
      }
    }
  }
  addParitySpace(raidLevel, n, chunkSize);
  // deadCount covers this record alone, so two spans with one dead member each are judged as two
  // single losses, not as one double loss.
  if (deadCount != 0) mergeDeadMembers(*r, deadCount);
}

bool QelBasicLogicalDrive::firstMemberVisit(const QelLogicalDriveInfo* member) {
  if (memberVisits->firstVisit(member)) return true;
  QelErrorPrintf(__FILE__, __LINE__, "container %u named again as a member of container %u: skipped",
                 static_cast<unsigned>(member->containerNumber()), static_cast<unsigned>(info->containerNumber()));
  return false;
}

// Works from the size of one member. Level 5 gives up one member's sectors; level 2 with 4 members
// of 1000 sectors gives up 2000. Levels not listed add nothing.
void QelBasicLogicalDrive::addParitySpace(EnumRaidLevel level, uint32_t n, unsigned long long chunkSize) {
  switch (static_cast<int>(level)) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 9:
    case 11:
      addToParitySpace(chunkSize);
      return;
    case 2:
      addToParitySpace(n * chunkSize / 2);
      return;
    case 16:
    case 17:
    case 18:
    case 19:
      break;
    default:
      return;
  }
  const bool rs = level == 18 || level == 19;
  // The options table starts at four drives, so smaller counts use the entry for four.
  const uint32_t m = n < 4 ? 4 : n;
  unsigned long long p = 0, d = 0;
  if (!raid6Shares(rs, m, p, d)) {
    QelErrorPrintf(__FILE__, __LINE__, "%s",
                   rs ? "Raid6RS parity and data count error." : "Raid6 parity and data count error.");
    return;
  }
  // Multiplied before dividing to keep precision: 6 members of 1000 sectors with 2 parity and 4
  // data parts give 6 * 2 * 1000 / 6 = 2000.
  addToParitySpace(m * p * chunkSize / (p + d));
}

bool QelBasicLogicalDrive::raid6Shares(bool rs, uint32_t n, unsigned long long& parity,
                                       unsigned long long& data) const {
  // Drive counts outside the options table have no entry: as an empty entry.
  if (n < 4 || n - 4 >= kRaid6TableRows) return false;
  // Entries are four bytes each and cover 4 to 35 drives. Six drives lie 8 bytes into the table,
  // at offset 220, or 92 for the RS table.
  const unsigned char* entry = qelAdapter->raid6Options + (rs ? kRaid6RSTableAt : kRaid6TableAt) + 4 * (n - 4);
  parity = entry[1];
  data = recordU16(entry, 2);
  // An entry of zeros reports false, which keeps callers from dividing by p + d = 0.
  return parity + data != 0;
}

// Takes the RAID level from the record given, not from the drive, so a span is judged by its own
// level. The value 1 remains when the losses exceed what the branches handle: one on levels 1 to 7
// and 9 to 12, two on levels 16 to 19, none elsewhere.
void QelBasicLogicalDrive::mergeDeadMembers(const QelLogicalDriveInfo& r, unsigned int deadCount) {
  REZ_CONTAINER_INFO_EXTND head;
  memcpy(head.bytes, r.bytes(), sizeof head.bytes);
  const int level = getRaidLevelFromRez(&head);
  // The last dead or rebuilding drive in the vector decides: dead then rebuilding gives true,
  // rebuilding then dead gives false. anyRebuilding below ignores the order.
  auto rebuildingMember = [&] {
    bool rebuilding = false;
    for (HardDrive* drive : getHardDriveVector()) {
      if (drive == nullptr) continue;
      if (drive->getState() == kDriveRebuilding) rebuilding = true;
      if (drive->getState() == kDriveDead) rebuilding = false;
    }
    return rebuilding;
  };
  auto anyRebuilding = [&] {
    for (HardDrive* drive : getHardDriveVector()) {
      if (drive != nullptr && drive->getState() == kDriveRebuilding) return true;
    }
    return false;
  };
  int merged = 1;
  if ((level >= 1 && level <= 7) || (level >= 9 && level <= 12)) {
    if (deadCount == 1) merged = rebuildingMember() ? 11 : 3;
  } else if (level >= 16 && level <= 19) {
    if (deadCount == 1) merged = rebuildingMember() ? 13 : 8;
    if (deadCount == 2) merged = anyRebuilding() ? 11 : 3;
  }
  mergeStateProperty(EnumLogicalDeviceState(merged));
}

QelBasicLogicalDrive* QelBasicLogicalDrive::addNestedDrive(QelLogicalDriveInfo* member, unsigned long group,
                                                           unsigned long position, unsigned long groupSize) {
  REZ_CONTAINER_INFO_EXTND head;
  memcpy(head.bytes, member->bytes(), sizeof head.bytes);
  // Passing memberVisits on makes the nested drive share this drive's record of visited
  // containers. The size is converted from bytes to 512-byte sectors.
  auto* nested = new QelBasicLogicalDrive(member, qelAdapter, member->containerNumber(), getRaidLevelFromRez(&head),
                                          recordU64(member->bytes(), CI_SIZE) / 512, 0, EnumLogicalDeviceState(2),
                                          false, memberVisits);
  // Relies on the constructor having added the chunks. Their group is replaced by the position in
  // this drive; the chunk added further down gets it directly.
  for (RaidObject* child : nested->children) {
    if (child->isInstanceOf("Chunk")) static_cast<Chunk*>(child)->setGroup(group);
  }
  addChild(nested);
  const unsigned long long space = nested->getDataSpace();
  // As with hard drives, the link is a pair of chunks, one under the nested drive and one under
  // this drive, both spanning the nested drive's data space.
  nested->addChild(new Chunk(nested, this, 0, space, EnumChunkType(0), group, EnumChunkState(0), position, groupSize));
  addChild(new Chunk(nested, this, 0, space, EnumChunkType(0), group, EnumChunkState(0), position, groupSize));
  addToParitySpace(nested->getParitySpace());
  mergeStateProperty(nested->getState());
  return nested;
}

void QelBasicLogicalDrive::addMembers() {
  const uint32_t n = info->componentCount();
  if (n == 0) {
    badBlockCount = 0;
    return;
  }
  long long total = 0;
  const uint32_t ownType = info->u32(CI_TYPE);
  for (uint32_t i = 0; i < n; ++i) {
    QelLogicalDriveInfo* s = qelAdapter->getLogicalInfoByContainerNum(recordU32(info->component(i), 0));
    if (s == nullptr || !firstMemberVisit(s)) continue;
    // Other levels are flattened: their members' chunks hang directly under this drive, and no
    // child drive is made.
    if (raidLevel != EnumRaidLevel(14)) {
      secondLevel.push_back(s);
      addRedundancyWords(*info, *s);
      // The group is the member's index in secondLevel, so the push has to come first; the first
      // member gets 0.
      createChunks(s, secondLevel.size() - 1, 0);
      total += s->u32(LDI_BAD_STRIPES);
      continue;
    }
    // For these two types the member is only a layer in between: its own components become the
    // nested drives, with i as group and j as position.
    if (ownType == 5 || ownType == 6) {
      const uint32_t sn = s->componentCount();
      for (uint32_t j = 0; j < sn; ++j) {
        QelLogicalDriveInfo* t = qelAdapter->getLogicalInfoByContainerNum(recordU32(s->component(j), 0));
        if (t == nullptr || !firstMemberVisit(t)) continue;
        total += addNestedDrive(t, i, j, sn)->badBlockCount;
      }
      // The layer gets no drive of its own, so its name and stripe move to this drive's record.
      // With several layers the last one's values remain.
      memcpy(info->bytes() + CI_NAME, s->bytes() + CI_NAME, CI_NAME_SIZE);
      info->setU32(CI_STRIPE, s->u32(CI_STRIPE));
      // Copied only when nonzero, so a later member without the value does not erase an earlier
      // one's.
      if (s->u32(LDI_QUICK_INIT) != 0) info->setU32(LDI_QUICK_INIT, s->u32(LDI_QUICK_INIT));
      rezSnapshotTopContainer = s->containerNumber();
      continue;
    }
    QelBasicLogicalDrive* nested = addNestedDrive(s, i, i, n);
    if (s->u32(LDI_QUICK_INIT) != 0) info->setU32(LDI_QUICK_INIT, s->u32(LDI_QUICK_INIT));
    total += nested->badBlockCount;
  }
  // Overwrites whatever createChunks left in the field; the sum is kept in a wider type until
  // here.
  badBlockCount = static_cast<int>(total);
}

STOR_NAMESPACE_END
