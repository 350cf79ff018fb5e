/*
 * Turns a raw statistics block into bounded reads by offset and ordered walks over its drive
 * entries. The section headers are decoded afresh for each walk, and an entry is handed on as its
 * offset from the block start, which callers add to field offsets and pass back to u32() or u64().
 * The block bytes are not copied, so they must outlive the object.
 */
#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsBlock.h"

#include "RaidLib/Util/DebugLog/StorDebug.h"

STOR_NAMESPACE_BEGIN

uint32_t QelStatsBlock::u32(uint64_t offset) const {
  return offset > UINT32_MAX ? 0 : view_.u32(static_cast<size_t>(offset));
}

uint64_t QelStatsBlock::u64(uint64_t offset) const {
  return offset > UINT32_MAX ? 0 : view_.u64(static_cast<size_t>(offset));
}

RezStatsSection QelStatsBlock::logicalSection() const {
  RezStatsSection section;
  // Reset on failure, so that nothing half-filled by the failed call is used.
  if (!view_.logicalDriveSection(section)) section = RezStatsSection();
  return section;
}

RezStatsSection QelStatsBlock::physicalSection() const {
  RezStatsSection section;
  if (!view_.physicalDriveSection(section)) section = RezStatsSection();
  return section;
}

void QelStatsBlock::forEach(const RezStatsSection& section, bool logical,
                            const std::function<void(uint64_t)>& visit) const {
  const char* what = logical ? "logical-drive" : "physical-drive";
  const size_t extent = logical ? view_.logicalDriveEntryExtent(section) : view_.physicalDriveEntryExtent(section);
  // Leaves before the size test, so an empty section is not traced as skipped.
  if (section.count == 0) return;
  if (section.entrySize < extent) {
    QelTracePrintf("statistics: %s entry size %u below %zu, %u entries skipped", what, section.entrySize, extent,
                   section.count);
    return;
  }
  // With a count of 5 and a block that ends inside entry 3, entries 0 to 2 are visited and 3 to 4
  // are traced as skipped.
  for (uint32_t i = 0; i < section.count; ++i) {
    const unsigned char* entry = logical ? view_.logicalDriveEntry(section, i) : view_.physicalDriveEntry(section, i);
    if (entry == nullptr) {
      // Entries lie in order: every later one overruns as well.
      QelTracePrintf("statistics: %s entries %u to %u overrun the block, skipped", what, i, section.count - 1);
      return;
    }
    visit(static_cast<uint64_t>(entry - data_));
  }
}

void QelStatsBlock::forEachLogical(const std::function<void(uint64_t)>& visit) const {
  forEach(logicalSection(), true, visit);
}

void QelStatsBlock::forEachPhysical(const std::function<void(uint64_t)>& visit) const {
  forEach(physicalSection(), false, visit);
}

// On failure offset keeps its old value, so the result must be tested first.
bool QelStatsBlock::logicalEntryAt(uint32_t index, uint64_t& offset) const {
  const unsigned char* entry = view_.logicalDriveEntry(logicalSection(), index);
  if (entry == nullptr) return false;
  offset = static_cast<uint64_t>(entry - data_);
  return true;
}

STOR_NAMESPACE_END
