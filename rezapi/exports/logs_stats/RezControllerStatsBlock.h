#pragma once
// REZ_CONTROLLER_STATS: the block of I/O counters the firmware returns for
// RezGetControllerStats. A controller header, then a logical-drive section
// and a physical-drive section, each a 24-byte section header followed by
// entries a given distance apart. Versions 3.0 and 2.0 are known in full;
// any other version is read through the fields every version shares.
//
// The firmware chooses the section offset, the counts and the entry sizes;
// RezControllerStatsView hands out only what lies wholly inside the bytes
// that actually arrived.

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

enum : uint32_t { REZ_STATS_VERSION_3_0 = 0x30000, REZ_STATS_VERSION_2_0 = 0x20000 };

// Bucket counts of the histograms (one u64 per bucket).
enum : size_t {
  REZ_STATS_INTER_COMMAND_BUCKETS = 17,
  REZ_STATS_COMPLETION_BUCKETS = 15,
  REZ_STATS_DISPLACEMENT_BUCKETS = 22,
  REZ_STATS_TRANSFER_BUCKETS = 12,
  REZ_STATS_OUTSTANDING_BUCKETS = 11
};

// Controller header.
enum : size_t {
  STATS_LD_SECTION_OFFSET = 0,
  STATS_SECONDS_SINCE_UPDATE = 8,
  STATS_VERSION = 12,
  STATS_CMD_CNT = 16,  // 11 x u64: 0, 1, 2, 4, ... 512 outstanding
  STATS_SSD_CACHE_PAGES = 104,
  STATS_PAGES_ON_FETCH_LIST = 108,
  STATS_COMMON_HEADER_END = 104,
  // 3.0
  STATS3_PAGES_ON_DIRTY_LIST = 112,
  STATS3_PAGES_ON_FAILED_LIST = 116,
  STATS3_FETCH_CANDIDATES = 120,
  STATS3_CANDIDATE_REPLACEMENTS = 128,
  STATS3_MAX_SECTORS_PER_SEC = 136,
  STATS3_MAX_IOS_PER_SEC = 140,
  STATS3_CONFIG_AGE = 144,
  STATS3_HEADER_END = 148,
  // 2.0
  STATS2_FETCH_CANDIDATES = 112,
  STATS2_CANDIDATE_REPLACEMENTS = 120,
  STATS2_MAX_SECTORS_PER_SEC = 128,
  STATS2_MAX_IOS_PER_SEC = 132,
  STATS2_CONFIG_AGE = 136,
  STATS2_HEADER_END = 140
};

// Section header REZ_STATS_SECTION.
enum : size_t {
  STATS_SECTION_COUNT = 0,
  STATS_SECTION_ENTRY_SIZE = 4,
  STATS_SECTION_FLAGS = 8,
  STATS_SECTION_SIZE = 24
};

// Logical-drive entry REZ_LD_STATS.
enum : size_t {
  LD_STATS_HANDLE = 0,
  LD_STATS_INTER_COMMAND = 8,  // all commands; reads only at 3.0 with flags 1
  LD_STATS_READ_COMPLETION = 144,
  LD_STATS_WRITE_COMPLETION = 264,
  LD_STATS_READ_DISPLACEMENT = 384,
  LD_STATS_WRITE_DISPLACEMENT = 560,
  LD_STATS_READ_TRANSFER = 736,
  LD_STATS_WRITE_TRANSFER = 832,
  LD_STATS_NUM_READS = 928,
  LD_STATS_NUM_WRITES = 936,
  LD_STATS_BLOCKS_READ = 944,
  LD_STATS_BLOCKS_WRITTEN = 952,
  LD_STATS_DISK_FAILURES = 960,
  LD_STATS_PWR_MGT_STATE1 = 968,
  LD_STATS_PWR_MGT_STATE2 = 972,
  LD_STATS_COMMON_END = 976,
  LD_STATS_UNCACHED_READS = 976,
  LD_STATS_UNCACHED_WRITES = 984,
  LD_STATS_DRAM = 992,  // 6 x u64
  // 3.0
  LD_STATS3_SSD = 1040,  // 10 x u64
  LD_STATS3_SSD_VALID_PAGES = 1120,
  LD_STATS3_SSD_DIRTY_PAGES = 1124,
  LD_STATS3_SSD_PAGES_HIT = 1128,  // 10 x u32
  LD_STATS3_WRITE_INTER_COMMAND = 1168,
  LD_STATS3_END = 1168,
  LD_STATS3_FLAGS1_END = 1304,
  // 2.0
  LD_STATS2_SSD_HIT_READS = 1040,
  LD_STATS2_SSD = 1056,  // 6 x u64
  LD_STATS2_SSD_VALID_PAGES = 1104,
  LD_STATS2_SSD_PAGES_HIT = 1108,  // 17 x u32
  LD_STATS2_END = 1176
};

// Physical-drive entry REZ_PD_STATS.
enum : size_t {
  PD_STATS_HANDLE = 0,
  PD_STATS_SENSE_KEY4 = 4,
  PD_STATS_MEDIUM_ERRORS = 8,
  PD_STATS_PARITY_ERRORS = 12,
  PD_STATS_LINK_FAILURES = 16,
  PD_STATS_ABORTED_COMMANDS = 20,
  PD_STATS_SMART_WARNINGS = 24,
  PD_STATS_COMMON_END = 28,
  PD_STATS3_READ_COMPLETION = 32,
  PD_STATS3_WRITE_COMPLETION = 152,
  PD_STATS3_FLAGS1_END = 272
};

// The capacity every reader allocates for the block: 9904 bytes, 1328 per
// logical drive and 296 per hard drive; 0 when that does not fit 32 bits.
uint32_t RezControllerStatsBufferSize(uint64_t logicalDrives, uint64_t hardDrives);

// "3.0" for 0x30000: the decimal major and minor numbers.
std::string RezStatsVersionText(uint32_t version);

struct RezStatsSection {
  size_t offset = 0;  // of the section header from the start of the block
  uint32_t count = 0;
  uint32_t entrySize = 0;
  uint32_t flags = 0;  // 0 below version 3.0
};

// A read-only walk over the bytes of one delivered block.
class RezControllerStatsView {
 public:
  RezControllerStatsView(const unsigned char* data, size_t delivered) : data_(data), size_(data ? delivered : 0) {}

  // Whether the fields every version shares arrived.
  bool hasHeader() const { return size_ >= STATS_COMMON_HEADER_END; }
  uint32_t version() const { return u32(STATS_VERSION); }
  bool isVersion3() const { return version() == REZ_STATS_VERSION_3_0; }
  bool isVersion2() const { return version() == REZ_STATS_VERSION_2_0; }
  // Whether this version's whole controller header arrived.
  bool hasFullHeader() const;

  // A header field; 0 when it lies past the delivered bytes.
  uint32_t u32(size_t offset) const { return offset + 4 <= size_ ? recordU32(data_, offset) : 0; }
  uint64_t u64(size_t offset) const { return offset + 8 <= size_ ? recordU64(data_, offset) : 0; }

  // The two section headers; false when a header lies past the data.
  bool logicalDriveSection(RezStatsSection& out) const;
  bool physicalDriveSection(RezStatsSection& out) const;

  // The bytes of entry i of a section as far as this version and the
  // section's flags define them; null when i is at or above the count or the
  // entry does not lie wholly inside the delivered bytes.
  const unsigned char* logicalDriveEntry(const RezStatsSection& section, uint32_t i) const;
  const unsigned char* physicalDriveEntry(const RezStatsSection& section, uint32_t i) const;
  // How many bytes of an entry the readers use.
  size_t logicalDriveEntryExtent(const RezStatsSection& section) const;
  size_t physicalDriveEntryExtent(const RezStatsSection& section) const;

 private:
  bool sectionAt(uint64_t offset, RezStatsSection& out) const;
  const unsigned char* entry(const RezStatsSection& section, uint32_t i, size_t extent) const;

  const unsigned char* data_;
  size_t size_;
};

STOR_NAMESPACE_END
