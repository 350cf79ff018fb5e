/*
 * Lays out a statistics block in one zero-filled buffer: a header, then a logical-drive and a
 * physical-drive section, each with a 24-byte head before its fixed-size entries. The version and
 * flags give the sizes, and simBuildStatsBlock derives both the allocation and every write
 * position from them. A size changed in one of the size functions therefore moves everything
 * behind it.
 */
#include "sim/logs_stats/SimStatsBlock.h"

#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

constexpr uint32_t kVersion3 = 0x30000;
constexpr uint32_t kVersion2 = 0x20000;
constexpr size_t kSection = 24;

// Fills the u64 counters of one entry from `from` to `to`; a u32 field reads
// the low half of its slot.
void fillCounters(uint8_t* entry, size_t from, size_t to, size_t index, bool cleared) {
  // A slot that would run past `to` stays zero. Entry 0 holds 1008 at offset 8.
  for (size_t offset = from; offset + 8 <= to; offset += 8) {
    setRecordU64(entry, offset, cleared ? 0 : simStatsCounter(index, offset));
  }
}

void writeSection(uint8_t* section, size_t count, size_t entrySize, uint32_t flags) {
  setRecordU32(section, 0, static_cast<uint32_t>(count));
  setRecordU32(section, 4, static_cast<uint32_t>(entrySize));
  setRecordU32(section, 8, flags);
}

}  // namespace

size_t simStatsHeaderSize(uint32_t version) {
  if (version == kVersion3) return 152;
  if (version == kVersion2) return 144;
  return 104;
}

size_t simStatsLogicalEntrySize(uint32_t version, uint32_t flags) {
  // The larger entry needs flags equal to 1, not just bit 0 set: flags 3 gives 1168.
  if (version == kVersion3) return flags == 1 ? 1304 : 1168;
  if (version == kVersion2) return 1176;
  return 976;
}

size_t simStatsPhysicalEntrySize(uint32_t version, uint32_t flags) {
  return version == kVersion3 && flags == 1 ? 272 : 32;
}

std::vector<uint8_t> simBuildStatsBlock(const SimStatistics& spec) {
  const bool v3 = spec.version == kVersion3;
  const uint32_t ldFlags = v3 ? spec.logicalDriveFlags : 0;
  const uint32_t pdFlags = v3 ? spec.physicalDriveFlags : 0;
  const size_t header = simStatsHeaderSize(spec.version);
  const size_t ldSize = simStatsLogicalEntrySize(spec.version, ldFlags);
  const size_t pdSize = simStatsPhysicalEntrySize(spec.version, pdFlags);
  const size_t lds = spec.logicalDrives.size();
  const size_t pds = spec.physicalDrives.size();
  // Version 0x30000 with flags 1, two logical and three physical drives takes 152 + 24 + 2 * 1304
  // + 24 + 3 * 272 = 3624 bytes.
  std::vector<uint8_t> block(header + kSection + lds * ldSize + kSection + pds * pdSize, 0);
  uint8_t* b = block.data();

  setRecordU32(b, 0, static_cast<uint32_t>(header));
  setRecordU32(b, 8, spec.secondsSinceUpdate);
  setRecordU32(b, 12, spec.version);
  for (size_t k = 0; k < 11; ++k) setRecordU64(b, 16 + 8 * k, spec.cleared ? 0 : k + 1);
  // The histogram ends at byte 104, so a 104-byte header gets nothing here and a 144-byte one gets
  // ten words, each holding its own offset.
  for (size_t offset = 104; offset + 4 <= header; offset += 4) {
    setRecordU32(b, offset, spec.cleared ? 0 : static_cast<uint32_t>(offset));
  }

  uint8_t* ld = b + header;
  writeSection(ld, lds, ldSize, ldFlags);
  for (size_t i = 0; i < lds; ++i) {
    uint8_t* entry = ld + kSection + i * ldSize;
    setRecordU32(entry, 0, spec.logicalDrives[i]);
    fillCounters(entry, 8, ldSize, i, spec.cleared);
  }
  uint8_t* pd = ld + kSection + lds * ldSize;
  writeSection(pd, pds, pdSize, pdFlags);
  for (size_t j = 0; j < pds; ++j) {
    uint8_t* entry = pd + kSection + j * pdSize;
    setRecordU32(entry, 0, spec.physicalDrives[j]);
    for (size_t offset = 4; offset < 28; offset += 4) {
      // With two logical drives the first physical drive is entry 2 and holds 3004 at offset 4.
      setRecordU32(entry, offset, spec.cleared ? 0 : static_cast<uint32_t>(simStatsCounter(lds + j, offset)));
    }
    // A 32-byte entry ends here; the 272-byte form gets 30 more counters.
    fillCounters(entry, 32, pdSize, lds + j, spec.cleared);
  }
  return block;
}

}  // namespace rezsim
STOR_NAMESPACE_END
