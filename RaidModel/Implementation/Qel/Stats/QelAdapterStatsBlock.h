#pragma once
// The renderers' walk over a delivered statistics block: the controller
// header fields (0 past the delivered bytes), the two sections, and each
// section's entries that lie whole inside the block. An entry that would run
// past the block is skipped and traced; a section whose entries are closer
// together than the bytes read of each is not walked at all (this also
// bounds a walk over a count the firmware got wrong).

#include <cstddef>
#include <cstdint>
#include <functional>

#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"

STOR_NAMESPACE_BEGIN

class QelStatsBlock {
 public:
  QelStatsBlock(const char* data, size_t size)
      : data_(reinterpret_cast<const unsigned char*>(data)), view_(data_, size) {}

  uint32_t version() const { return view_.version(); }
  bool isV3() const { return view_.isVersion3(); }
  bool isV2() const { return view_.isVersion2(); }
  uint32_t u32(uint64_t offset) const;
  uint64_t u64(uint64_t offset) const;

  // The sections; count 0 when a section header did not arrive.
  RezStatsSection logicalSection() const;
  RezStatsSection physicalSection() const;

  // Calls visit(offset of the entry) for each whole entry, in order.
  void forEachLogical(const std::function<void(uint64_t)>& visit) const;
  void forEachPhysical(const std::function<void(uint64_t)>& visit) const;
  // The offset of logical-drive entry index; false when index is not below
  // the count or the entry is not whole inside the block.
  bool logicalEntryAt(uint32_t index, uint64_t& offset) const;

 private:
  void forEach(const RezStatsSection& section, bool logical, const std::function<void(uint64_t)>& visit) const;

  const unsigned char* data_;
  RezControllerStatsView view_;
};

STOR_NAMESPACE_END
