/*
 * Stores request rows in two files and finds them again by number. append adds to the current
 * file; when the next row would not fit, it renames that file over the old one and starts another
 * whose header carries the numbering on. count and row read whole segments again through
 * readSegment on each call, as the object keeps only the directory and the size bound. A row's
 * number is its segment's first number plus its place in that file.
 */
#include "sim/jov/JovSimJournal.h"

#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <utility>

#include "RaidLib/Util/ByteRecord.h"
#include "sim/jov/JovSimDriver.h"

namespace jovsim {

namespace {

// A segment starts with the number of its first row; a row is its request
// length, result, status and kept byte count, then the kept bytes.
constexpr size_t kSegmentHeader = 8, kRowHeader = 16;
constexpr uint32_t kLongestRequest = 1u << 20;

size_t keptLength(const std::vector<uint8_t>& request) {
  // The header is kept even when it ends in zeros, because readSegment takes the code, object and
  // declared length from it. A 1000-byte request whose last non-zero byte is at index 299 keeps
  // 300 bytes.
  size_t kept = request.size();
  while (kept > kHeaderSize && request[kept - 1] == 0) --kept;
  return kept;
}

off_t fileSize(const std::string& path) {
  struct stat st {};
  // -1 for a file that cannot be examined falls below the header size, so append treats it like an
  // empty one.
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

}  // namespace

JovSimJournal::JovSimJournal(std::string directory, size_t segmentBytes)
    : directory_(std::move(directory)), segmentBytes_(segmentBytes) {}

std::string JovSimJournal::currentPath() const { return directory_ + "/jovsim.journal"; }
std::string JovSimJournal::oldPath() const { return directory_ + "/jovsim.journal.old"; }

bool JovSimJournal::startSegment(const std::string& path, uint64_t first) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  uint8_t header[kSegmentHeader];
  zelt::setRecordU64(header, 0, first);
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  return static_cast<bool>(file);
}

bool JovSimJournal::readSegment(const std::string& path, Segment& out, bool& exists) {
  std::ifstream file(path, std::ios::binary);
  exists = static_cast<bool>(file);
  out = Segment();
  // No file counts as an empty segment starting at 0, not as a failure.
  if (!exists) return true;
  uint8_t header[kSegmentHeader];
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  out.first = zelt::recordU64(header, 0);
  uint8_t head[kRowHeader];
  while (file.read(reinterpret_cast<char*>(head), sizeof head)) {
    JournalRow row;
    const uint32_t length = zelt::recordU32(head, 0);
    const uint32_t kept = zelt::recordU32(head, 12);
    // Checked before the length is used: the upper bound limits the allocation a damaged row can
    // ask for, and 56 kept bytes cover the header fields read below.
    if (length < kHeaderSize || length > kLongestRequest || kept > length || kept < kHeaderSize) return false;
    row.entry.length = length;
    row.entry.result = static_cast<int32_t>(zelt::recordU32(head, 4));
    row.entry.status = zelt::recordU32(head, 8);
    // The zero fill restores the tail that append cut off.
    row.bytes.assign(length, 0);
    if (!file.read(reinterpret_cast<char*>(row.bytes.data()), kept)) return false;
    row.entry.code = zelt::recordU32(row.bytes.data(), 0x08);
    row.entry.objectId = zelt::recordU32(row.bytes.data(), 0x10);
    row.entry.declaredLength = zelt::recordU32(row.bytes.data(), 0x14);
    out.rows.push_back(std::move(row));
  }
  return true;
}

bool JovSimJournal::append(const std::vector<uint8_t>& request, int result, uint32_t status) {
  const size_t kept = keptLength(request);
  const off_t size = fileSize(currentPath());
  if (size < static_cast<off_t>(kSegmentHeader)) {
    if (!startSegment(currentPath(), 0)) return false;
  } else if (size > static_cast<off_t>(kSegmentHeader) &&
             static_cast<size_t>(size) + kRowHeader + kept > segmentBytes_) {
    // An over-full segment is read only to learn the next number: first 100 with 40 rows makes the
    // new segment start at 140.
    Segment full;
    bool exists = false;
    if (!readSegment(currentPath(), full, exists)) return false;
    // Must come before startSegment, which truncates the current path and would lose these rows.
    if (rename(currentPath().c_str(), oldPath().c_str()) != 0) return false;
    if (!startSegment(currentPath(), full.first + full.rows.size())) return false;
  }
  std::ofstream file(currentPath(), std::ios::binary | std::ios::app);
  uint8_t head[kRowHeader];
  zelt::setRecordU32(head, 0, static_cast<uint32_t>(request.size()));
  zelt::setRecordU32(head, 4, static_cast<uint32_t>(result));
  zelt::setRecordU32(head, 8, status);
  zelt::setRecordU32(head, 12, static_cast<uint32_t>(kept));
  file.write(reinterpret_cast<const char*>(head), sizeof head);
  file.write(reinterpret_cast<const char*>(request.data()), static_cast<std::streamsize>(kept));
  return static_cast<bool>(file);
}

bool JovSimJournal::count(long& rows) const {
  Segment current;
  bool exists = false;
  if (!readSegment(currentPath(), current, exists)) return false;
  rows = static_cast<long>(current.first + current.rows.size());
  return true;
}

bool JovSimJournal::row(size_t index, JournalRow& out) const {
  for (const std::string& path : {currentPath(), oldPath()}) {
    Segment segment;
    bool exists = false;
    if (!readSegment(path, segment, exists)) return false;
    // The first test keeps the unsigned subtraction from wrapping. With first 140, index 145 is
    // rows[5], while index 139 is looked for in the old segment.
    if (!exists || index < segment.first || index - segment.first >= segment.rows.size()) continue;
    out = std::move(segment.rows[index - segment.first]);
    return true;
  }
  return false;
}

bool JovSimJournal::clear() {
  // An old segment left behind would answer for low numbers with rows from before the reset.
  remove(oldPath().c_str());
  return startSegment(currentPath(), 0);
}

}  // namespace jovsim
