#pragma once
// Readers of the drive health data a SAS drive returns: the SCSI log pages
// (supported pages, temperature, read and write error counters,
// informational exceptions, the cache and factory vendor pages) and the
// header of the defect list. Each takes the bytes as delivered and how many
// of them there are; nothing past the page's own length or past the
// delivered bytes is read, whatever the length fields claim.

#include <stddef.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Which log pages the drive last asked lists. Each thread gathering drive
// statistics has its own set.
struct LogSensePageSupport {
  bool supportWriteErrCountLogPage = false;         // 0x02
  bool supportReadErrCountLogPage = false;          // 0x03
  bool supportTempLogPage = false;                  // 0x0D
  bool supportProtocolSpecificPortLogPage = false;  // 0x18, recorded only
  bool supportInfoExceptionLogPage = false;         // 0x2F
  bool supportSeagateCacheInfoLogPage = false;      // 0x37
};
LogSensePageSupport& logSensePageSupport();
void clearLogSensePageSupport();

// Room the callers keep for the vendor pages' values.
constexpr size_t kCacheInfoValues = 5;
constexpr size_t kFactoryInfoValues = 2;

// Sets the support flag of every page code the list names.
void getSupportedLogSensePages(const unsigned char* page, size_t size);
void processSCSITempLogPage(const unsigned char* page, size_t size, bool& valid, unsigned char& current,
                            unsigned char& trip);
void processSCSIReadWriteErrorCounterLogPage(const unsigned char* page, size_t size, bool& valid,
                                             unsigned long long& totalUncorrected);
void processSCSIInfoExceptionLogPage(const unsigned char* page, size_t size, bool& valid, unsigned char& asc,
                                     unsigned char& ascq);
// values: room for kCacheInfoValues; stored: how many were filled.
void processSCSISeagateCacheInfoLogPage(const unsigned char* page, size_t size, bool& valid, unsigned long long* values,
                                        size_t& stored);
// values: room for kFactoryInfoValues (hours powered up, then minutes to the
// next internal test, in the order the drive lists them).
void processSCSISeagateFactoryInfoLogPage(const unsigned char* page, size_t size, bool& valid,
                                          unsigned long long* values, size_t& stored);
// The defect list header: true when the list format is one the count can be
// derived from (0, 3, 4, 5); count is the number of entries.
bool processReadDefectData12(const unsigned char* data, size_t size, unsigned char& format, unsigned int& count);
bool processReadDefectData10(const unsigned char* data, size_t size, unsigned char& format, unsigned int& count);

STOR_NAMESPACE_END
