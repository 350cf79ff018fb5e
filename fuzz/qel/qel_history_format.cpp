// Dictionary formats and history records from the controller, rendered as
// the monitor log's texts. Input byte 0 chooses: even formats the rest
// (32 bytes of parameters, then the format); odd builds a dictionary of one
// module (byte 1: its number of messages below 8, then their 80-byte
// formats) and renders the remaining bytes as history records with the
// clock frequency of byte 2.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryFormat.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryRows.h"

using namespace STORLIB_NS;

namespace {

void formatOne(const uint8_t* data, size_t size) {
  uint32_t params[kQelHistoryParams] = {};
  const size_t paramBytes = std::min(size, sizeof params);
  memcpy(params, data, paramBytes);
  // An exact copy, so that reading past the format is caught.
  const std::vector<char> format(data + paramBytes, data + size);
  const std::string text = qelFormatHistoryMessage(format.data(), format.size(), params);
  // Every conversion is bounded: nothing grows past its largest field.
  if (text.size() > format.size() * 300 + 1) __builtin_trap();
}

void renderRecords(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t messages = data[0] % 8;
  const uint32_t frequency = data[1];
  data += 2;
  size -= 2;
  QelHistoryDictionary dictionary;
  std::vector<unsigned char> formats(messages * kQelDictionaryEntrySize, 0);
  const size_t formatBytes = std::min(size, formats.size());
  if (formatBytes != 0) memcpy(formats.data(), data, formatBytes);
  dictionary.entries.assign(formats.size(), 0);
  dictionary.addModule(0, 0, formats.data(), messages);
  const std::vector<unsigned char> records(data + formatBytes, data + size);
  qelHistoryCsv(dictionary, 1, records.data(), records.size(), frequency);
  qelHistoryText(dictionary, 1, records.data(), records.size(), frequency);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    formatOne(data + 1, size - 1);
  } else {
    renderRecords(data + 1, size - 1);
  }
  return 0;
}
