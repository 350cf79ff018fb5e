#pragma once
// The SMART history buffer's 64-byte records rendered as the monitor log's
// CSV file and text file. Only format version 1 has records; a record whose
// module the dictionary does not map is left out.

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct QelHistoryDictionary;

constexpr size_t kQelHistoryRecordSize = 64;

// frequency: the controller clock's ticks per second, 0 when unknown.
std::string qelHistoryCsv(const QelHistoryDictionary& dictionary, unsigned int version, const unsigned char* data,
                          size_t length, uint32_t frequency);
std::string qelHistoryText(const QelHistoryDictionary& dictionary, unsigned int version, const unsigned char* data,
                           size_t length, uint32_t frequency);

STOR_NAMESPACE_END
