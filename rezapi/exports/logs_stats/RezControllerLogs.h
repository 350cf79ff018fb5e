#pragma once
// The logs a controller keeps in its non-volatile memory: the event log
// (FIB 900 read, FIB 901 reset), the dead-drive log and the drive error table
// (container commands of VM command 21) and the controller-internal logs
// (FIB 911 information, FIB 912 data), read by number.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"

// What RezGetNvramEventLog writes per event: byte 0 of the first entry holds
// the number of entries; the time stamp at 8; the event record (type,
// details, group record) from 16 on.
enum : size_t {
  REZ_EVENT_LOG_ENTRY_SIZE = 400,
  REZ_EVENT_LOG_ENTRY_TIME = 8,
  REZ_EVENT_LOG_ENTRY_EVENT = 16,
  REZ_DEAD_DRIVE_HEADER_SIZE = 32,
  REZ_INTERNAL_LOG_INFO_SIZE = 23
};

extern "C" {
REZ_EXPORT unsigned int RezGetNvramEventLog(void* handle, unsigned char* out, unsigned int outSize);
REZ_EXPORT unsigned int RezResetNvramEventLog(void* handle);

REZ_EXPORT unsigned int RezGetDeadDriveLog2(void* handle, unsigned char* header, unsigned char* entries,
                                            unsigned int* size);
REZ_EXPORT unsigned int RezGetDeadDriveLog(void* handle, unsigned int* count, unsigned char* entries);
REZ_EXPORT unsigned int RezClearDeadDriveLog(void* handle);

REZ_EXPORT unsigned int RezGetDriveErrorTableSize(void* handle, unsigned int* size);
REZ_EXPORT unsigned int RezGetDriveErrorTable2(void* handle, int size, unsigned char* table);
REZ_EXPORT unsigned int RezGetDriveErrorTable(void* handle, unsigned int* count, unsigned char* entries);
REZ_EXPORT unsigned int RezClearDriveErrorTable(void* handle, unsigned int channel, unsigned int device,
                                                unsigned int counter);

// info receives 23 bytes: a 32-bit value at 2, an 8-bit value at 6 and a
// 16-character name (not terminated) at 7; size must be at least 23.
REZ_EXPORT unsigned int RezGetControllerInternalLogInfo(void* handle, unsigned int logID, unsigned char* info,
                                                        unsigned long size);
REZ_EXPORT unsigned int RezGetControllerInternalLogData(void* handle, unsigned int logID, unsigned char* out,
                                                        unsigned int outSize);
}

STOR_NAMESPACE_BEGIN

enum : uint16_t { FIB_NVRAM_EVENT_LOG = 900, FIB_RESET_NVRAM_EVENT_LOG = 901 };
enum : uint16_t { FIB_INTERNAL_LOG_INFO = 911, FIB_INTERNAL_LOG_DATA = 912 };
enum : uint32_t { EVENT_LOG_ANSWER_NONE = 366, SUPPORTED_OPTIONS2_CONTROLLER_LOGS = 1u << 4 };

class REZAPI_CONTEXT;
// Whether the controller keeps the logs above (options-2 bit 4).
bool keepsControllerLogs(const REZAPI_CONTEXT* ctx);
enum : unsigned int { REZ_STS_INTERNAL_LOG_MALFORMED = 668 };

// Sub-commands of VM command 21.
enum : unsigned int {
  DRV_ERR_CLEAR_COUNTERS = 1,
  DRV_ERR_OLD_COUNT = 2,
  DRV_ERR_OLD_ENTRIES = 3,
  DEAD_DRIVE_CLEAR = 5,
  DEAD_DRIVE_COUNT = 6,
  DEAD_DRIVE_HEADER = 7,
  DEAD_DRIVE_ENTRIES = 8,
  DRV_ERR_TABLE = 12,
  DRV_ERR_TABLE_SIZE = 14
};

enum : size_t {
  EVENT_LOG_RECORD_SIZE = 144,
  EVENT_LOG_RECORD_TIME = 4,
  EVENT_LOG_RECORD_NOTIFY = 8,
  DEAD_DRIVE_ENTRY_V0 = 48,
  DEAD_DRIVE_ENTRY_V1 = 56,
  DRV_ERR_OLD_ENTRY = 12
};

// The 144-byte records of the event log's continued data: a count byte, then
// the records. Yields the records that the count names and the data holds.
class RezEventLogRecords {
 public:
  RezEventLogRecords(const unsigned char* data, size_t length);
  size_t count() const { return count_; }
  const unsigned char* record(size_t i) const { return i < count_ ? data_ + 1 + i * EVENT_LOG_RECORD_SIZE : nullptr; }

 private:
  const unsigned char* data_;
  size_t count_ = 0;
};

// The bytes of out that n entries of the event log need: each event record
// runs 8 bytes into the next entry (its group record ends at 408).
size_t RezEventLogBytesNeeded(size_t entries);

STOR_NAMESPACE_END
