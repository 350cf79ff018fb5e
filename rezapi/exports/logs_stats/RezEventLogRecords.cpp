/*
 * Limits a received event log to the records its bytes can hold, and computes the output size that
 * a number of entries needs.
 */
#include "rezapi/exports/logs_stats/RezControllerLogs.h"

#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

RezEventLogRecords::RezEventLogRecords(const unsigned char* data, size_t length) : data_(data) {
  if (data == nullptr || length == 0) return;
  // The count byte is taken off first: 1441 bytes hold 1440 / 144 = 10 records, so a count byte of
  // 12 is lowered to 10. A partial record at the end is dropped.
  const size_t held = (length - 1) / EVENT_LOG_RECORD_SIZE;
  count_ = data[0] < held ? data[0] : held;
}

size_t RezEventLogBytesNeeded(size_t entries) {
  if (entries == 0) return 1;
  // The last entry is counted only to the end of its event record, not for a full stride.
  return (entries - 1) * REZ_EVENT_LOG_ENTRY_SIZE + REZ_EVENT_LOG_ENTRY_EVENT + REZ_EVENT_SIZE;
}

STOR_NAMESPACE_END
