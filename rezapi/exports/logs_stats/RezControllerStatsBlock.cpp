/*
 * Works out the buffer size for a statistics block and reads a delivered block within its bounds.
 * A reader obtains a section first and then passes it back to fetch entries one by one. The
 * physical-drive section can be found only through the logical-drive one, since it begins where
 * those entries end. Version and section flags decide how many bytes of an entry must have
 * arrived.
 */
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"

#include <stdio.h>

STOR_NAMESPACE_BEGIN

uint32_t RezControllerStatsBufferSize(uint64_t logicalDrives, uint64_t hardDrives) {
  constexpr uint64_t kLimit = 0xFFFFFFFFu;
  // Limiting both counts to 32 bits keeps the 64-bit sum from wrapping. For 2 logical and 4 hard
  // drives it is 9904 + 2656 + 1184 = 13744.
  if (logicalDrives > kLimit || hardDrives > kLimit) return 0;
  const uint64_t size = 9904 + 1328 * logicalDrives + 296 * hardDrives;
  return size > kLimit ? 0 : static_cast<uint32_t>(size);
}

std::string RezStatsVersionText(uint32_t version) {
  char text[24];
  snprintf(text, sizeof text, "%u.%u", version >> 16, version & 0xFFFFu);
  return text;
}

bool RezControllerStatsView::hasFullHeader() const {
  if (isVersion3()) return size_ >= STATS3_HEADER_END;
  if (isVersion2()) return size_ >= STATS2_HEADER_END;
  // A block too short to hold the version field reads as version 0 and ends here, where hasHeader
  // refuses it.
  return hasHeader();
}

bool RezControllerStatsView::sectionAt(uint64_t offset, RezStatsSection& out) const {
  // The offset is compared first so that the subtraction cannot wrap. With 100 bytes delivered,
  // offset 90 leaves 10, fewer than the 24 of a section header.
  if (offset > size_ || size_ - offset < STATS_SECTION_SIZE) return false;
  out.offset = static_cast<size_t>(offset);
  out.count = recordU32(data_, out.offset + STATS_SECTION_COUNT);
  out.entrySize = recordU32(data_, out.offset + STATS_SECTION_ENTRY_SIZE);
  out.flags = isVersion3() ? recordU32(data_, out.offset + STATS_SECTION_FLAGS) : 0;
  return true;
}

bool RezControllerStatsView::logicalDriveSection(RezStatsSection& out) const {
  if (!hasHeader()) return false;
  return sectionAt(u32(STATS_LD_SECTION_OFFSET), out);
}

bool RezControllerStatsView::physicalDriveSection(RezStatsSection& out) const {
  RezStatsSection ld;
  if (!logicalDriveSection(ld)) return false;
  // 64-bit arithmetic: count x entry size may exceed 32 bits.
  const uint64_t offset = static_cast<uint64_t>(ld.offset) + STATS_SECTION_SIZE +
                          static_cast<uint64_t>(ld.count) * ld.entrySize;
  // A logical section at 104 with 2 entries of 1304 bytes puts this header at 104 + 24 + 2608 =
  // 2736.
  return sectionAt(offset, out);
}

size_t RezControllerStatsView::logicalDriveEntryExtent(const RezStatsSection& section) const {
  if (isVersion3()) return section.flags == 1 ? LD_STATS3_FLAGS1_END : LD_STATS3_END;
  if (isVersion2()) return LD_STATS2_END;
  return LD_STATS_COMMON_END;
}

size_t RezControllerStatsView::physicalDriveEntryExtent(const RezStatsSection& section) const {
  return isVersion3() && section.flags == 1 ? PD_STATS3_FLAGS1_END : PD_STATS_COMMON_END;
}

const unsigned char* RezControllerStatsView::entry(const RezStatsSection& section, uint32_t i, size_t extent) const {
  if (i >= section.count) return nullptr;
  const uint64_t start = static_cast<uint64_t>(section.offset) + STATS_SECTION_SIZE +
                         static_cast<uint64_t>(i) * section.entrySize;
  // Entries are stepped by the firmware's entrySize but checked against extent, the part that
  // readers use. The last entry is thus still accepted when only its unused tail is cut off.
  if (start > size_ || size_ - start < extent) return nullptr;
  return data_ + start;
}

const unsigned char* RezControllerStatsView::logicalDriveEntry(const RezStatsSection& section, uint32_t i) const {
  return entry(section, i, logicalDriveEntryExtent(section));
}

const unsigned char* RezControllerStatsView::physicalDriveEntry(const RezStatsSection& section, uint32_t i) const {
  return entry(section, i, physicalDriveEntryExtent(section));
}

STOR_NAMESPACE_END
