#pragma once
// What the dumps print of a partition entry and a container: type names and
// letters, the packed creation stamp, the serial groups, and the entry's
// fields that only the dumps read.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/partitions/CtPartition.h"

STOR_NAMESPACE_BEGIN

// The container's firmware type as a name; type 8 is named only on primary lines.
const char* ContainerTypeName(uint32_t type, bool primaryLine);

// Fields of a partition entry printed by the dumps and nowhere else.
struct PartitionDumpFields {
  const Partition& p;
  uint32_t chunkSectors() const { return p.primaryStripe(); }
  uint16_t bn() const { return recordU16(p.bytes, 82); }
  uint8_t a() const { return p.bytes[84]; }
  uint8_t flagByte() const { return p.bytes[85]; }
  uint16_t userFlags() const { return recordU16(p.bytes, 116); }
  uint8_t orphan() const { return p.bytes[118]; }
  uint32_t dirty() const { return recordU32(p.bytes, 120); }
  uint32_t configuration() const { return recordU32(p.bytes, 132); }
  uint16_t entries() const { return recordU16(p.bytes, 136); }
  uint16_t configuredDrives() const { return recordU16(p.bytes, 138); }
  uint16_t diskPartitions() const { return recordU16(p.bytes, 140); }
  // Creation stamp: year modulo 100 and the packed date and time.
  unsigned month() const { return p.creationDateTime() & 0xFu; }
  unsigned day() const { return (p.creationDateTime() >> 4) & 0x1Fu; }
  unsigned hour() const { return (p.creationDateTime() >> 10) & 0x3Fu; }
  unsigned minute() const { return (p.creationDateTime() >> 16) & 0x3Fu; }
  unsigned second() const { return (p.creationDateTime() >> 22) & 0x3Fu; }
  unsigned year() const { return p.creationYear() % 100u; }
  // Serial number groups: high and low half of the second identity word, then of the first.
  unsigned serialGroup(int i) const {
    const uint32_t word = recordU32(p.bytes, i < 2 ? 16 : 12);
    return (i % 2 == 0) ? (word >> 16) : (word & 0xFFFFu);
  }
};

STOR_NAMESPACE_END
