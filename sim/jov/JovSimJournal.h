#pragma once
// The simulated tiering driver's request journal: one row per request (its
// bytes, jov_ioctl's result and the status word), in a bounded space. Rows
// are numbered from the first request after a reset and keep their numbers;
// the journal keeps the latest rows in two segment files ("jovsim.journal"
// and "jovsim.journal.old"), and when the current one grows past its bound
// it replaces the old one, whose rows are gone. A row keeps its bytes up to
// the last non-zero one (a reply request is mostly zeros); reading gives
// them back at the request's length. Callers hold the driver's lock.

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "sim/jov/JovSimControl.h"

namespace jovsim {

struct JournalRow {
  JovSimJournalEntry entry{};
  std::vector<uint8_t> bytes;
};

class JovSimJournal {
 public:
  // Bytes a segment may grow to before it is replaced.
  static constexpr size_t kSegmentBytes = 1u << 20;

  explicit JovSimJournal(std::string directory, size_t segmentBytes = kSegmentBytes);

  bool append(const std::vector<uint8_t>& request, int result, uint32_t status);
  // Rows numbered from 0 since the last clear, including those gone.
  bool count(long& rows) const;
  // False when the row is gone or was never written.
  bool row(size_t index, JournalRow& out) const;
  // Empties both segments; numbering starts again at 0.
  bool clear();

 private:
  struct Segment {
    uint64_t first = 0;  // number of its first row
    std::vector<JournalRow> rows;
  };
  std::string currentPath() const;
  std::string oldPath() const;
  static bool readSegment(const std::string& path, Segment& out, bool& exists);
  static bool startSegment(const std::string& path, uint64_t first);

  std::string directory_;
  size_t segmentBytes_;
};

}  // namespace jovsim
