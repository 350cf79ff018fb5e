#pragma once
// The controller's partition-table entry (Partition, 420 bytes, with the
// 196- and 160-byte forms of older controllers), the drive's SliceMBR and the
// host-side element of the sorted partition list (656 bytes). The records are
// the controller's bytes; the accessors read and write the fields by offset.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

constexpr uint32_t PARTITION_SIZE = 420;
constexpr uint32_t PARTITION_SIZE_2 = 196;
constexpr uint32_t PARTITION_SIZE_OLD = 160;
constexpr uint32_t PARTITION_ELEMENT_SIZE = 656;
constexpr uint64_t REZDATASTART = 128;

enum : unsigned int { REZ_STS_CT_NO_MEMORY = 91 };

// Kinds of a sorted-list element: where the entry came from.
enum : uint32_t {
  PCE_IN_MEMORY = 1,         // in-memory partition not confirmed by the drive
  PCE_ON_DISK = 2,           // found only in a drive's own table
  PCE_CONFIRMED = 3,         // in memory and on the drive
  PCE_ON_CONTAINER = 4,      // in-memory partition starting at sector 0
  PCE_FREE = 5,              // free space on a drive with the controller's MBR
  PCE_PLACED = 6,            // only while the list is built
  PCE_NO_MBR = 7,            // partition on a drive without a readable MBR
  PCE_FREE_NO_MBR = 8        // free space on such a drive
};

enum : uint32_t { PARTITION_FLAG_RUNNING = 1u << 0, PARTITION_FLAG_NO_MERGE = 1u << 7, PARTITION_FLAG_LOCKED = 1u << 31 };

struct Partition {
  unsigned char bytes[PARTITION_SIZE];

  uint32_t Index() const { return recordU32(bytes, 0); }
  void setIndex(uint32_t v) { setRecordU32(bytes, 0, v); }
  uint8_t creationYear() const { return bytes[7]; }
  uint32_t creationDateTime() const { return recordU32(bytes, 8); }
  uint64_t creationIdentity() const { return recordU64(bytes, 12); }
  uint32_t Age() const { return recordU32(bytes, 20); }
  uint32_t SS() const { return recordU32(bytes, 24); }
  uint32_t SC() const { return recordU32(bytes, 28); }
  uint32_t OwnerId() const { return recordU32(bytes, 32); }
  uint32_t OwnerId2() const { return recordU32(bytes, 36); }
  uint32_t Device() const { return recordU32(bytes, 40); }
  void setDevice(uint32_t v) { setRecordU32(bytes, 40, v); }
  uint32_t SliceNumber() const { return recordU32(bytes, 44); }
  void setSliceNumber(uint32_t v) { setRecordU32(bytes, 44, v); }
  uint32_t PrimaryType() const { return recordU32(bytes, 48); }
  uint16_t PrimaryContainer() const { return recordU16(bytes, 52); }
  uint8_t PairContainerA() const { return bytes[54]; }
  uint8_t PairContainerB() const { return bytes[55]; }
  uint16_t pairWord() const { return recordU16(bytes, 54); }
  uint16_t PrimaryMembers() const { return recordU16(bytes, 56); }
  uint8_t PairParentA() const { return bytes[58]; }
  uint8_t PairParentB() const { return bytes[59]; }
  uint16_t MemberIndex() const { return recordU16(bytes, 60); }
  uint32_t DeadMembers() const { return recordU32(bytes, 64); }
  uint32_t SecondaryType() const { return recordU32(bytes, 68); }
  uint16_t SecondaryContainer() const { return recordU16(bytes, 72); }
  uint16_t SecondaryMembers() const { return recordU16(bytes, 76); }
  uint8_t chunkCode() const { return bytes[78]; }
  uint8_t ThirdContainer() const { return bytes[79]; }
  uint16_t SecondaryIndex() const { return recordU16(bytes, 80); }
  uint16_t DeadKey() const { return recordU16(bytes, 88); }
  uint8_t NoMergeFlag() const { return bytes[90]; }
  uint8_t ThirdBase() const { return bytes[91]; }
  uint32_t primaryStripe() const { return recordU32(bytes, 92); }
  uint32_t secondaryStripe() const { return recordU32(bytes, 96); }
  uint32_t mirrorState() const { return recordU32(bytes, 100); }
  // The container information's mirror state for this element's code:
  // 1→4, 2→1, 3→3, 4→2, anything else 0.
  uint32_t containerMirrorState() const {
    switch (mirrorState()) {
      case 1:
        return 4;
      case 2:
        return 1;
      case 3:
        return 3;
      case 4:
        return 2;
      default:
        return 0;
    }
  }
  uint16_t primaryPartner() const { return recordU16(bytes, 104); }
  uint8_t relation106() const { return bytes[106]; }
  uint16_t secondaryPartner() const { return recordU16(bytes, 108); }
  uint32_t Flags() const { return recordU32(bytes, 112); }
  uint32_t readOnly() const { return recordU32(bytes, 128); }
  uint8_t relation142() const { return bytes[142]; }
  uint8_t ThirdBaseAlt() const { return bytes[143]; }
  uint32_t ppiKey() const { return recordU32(bytes, 164); }
  uint64_t SS64() const { return recordU64(bytes, 256); }
  void setSS64(uint64_t v) { setRecordU64(bytes, 256, v); }
  uint64_t SC64() const { return recordU64(bytes, 264); }
  void setSC64(uint64_t v) { setRecordU64(bytes, 264, v); }

  bool isLocked() const { return (Flags() & PARTITION_FLAG_LOCKED) != 0; }
  bool isRunning() const { return (Flags() & PARTITION_FLAG_RUNNING) != 0; }
  bool neverMerged() const { return NoMergeFlag() != 0 || (Flags() & PARTITION_FLAG_NO_MERGE) != 0; }
  // A partition at sector 0 that is not a pass-through drive lies on another
  // container, whose number is its Device.
  bool liesOnContainer() const { return SS64() == 0 && PrimaryType() != 8; }
  // Without the large-disk option the controller leaves the 64-bit fields to us.
  void widenSectors() {
    setSS64(SS());
    setSC64(SC());
  }
};
static_assert(sizeof(Partition) == PARTITION_SIZE, "the controller's partition entry");

struct SliceMBR {
  unsigned char bytes[48];
  uint32_t REZCookie() const { return recordU32(bytes, 0); }
  uint32_t PartitionCount() const { return recordU32(bytes, 4); }
};
static_assert(sizeof(SliceMBR) == 48, "the large-disk form of the slice record");

struct REZ_PARTITION_CACHE_ELEMENT {
  Partition partition;
  unsigned char tail[PARTITION_ELEMENT_SIZE - PARTITION_SIZE];

  uint32_t kind() const { return recordU32(tail, 0); }
  void setKind(uint32_t v) { setRecordU32(tail, 0, v); }
  // The 152 bytes at element offset 424, copied into container information.
  unsigned char* block424() { return tail + 4; }
  const unsigned char* block424() const { return tail + 4; }
  void setWord576(uint32_t v) { setRecordU32(tail, 576 - PARTITION_SIZE, v); }
  uint32_t word576() const { return recordU32(tail, 576 - PARTITION_SIZE); }
  bool isFree() const { return kind() == PCE_FREE || kind() == PCE_FREE_NO_MBR; }
};
static_assert(sizeof(REZ_PARTITION_CACHE_ELEMENT) == PARTITION_ELEMENT_SIZE, "the sorted-list element");

STOR_NAMESPACE_END
