// Drive health data from the drives: a SMART attribute table rendered in a
// maker's dialect, and the same bytes read as each SCSI log page and as a
// defect list header, reading only the bytes delivered. No controller is
// opened (the enumeration record's availability is 4). The first input byte
// chooses the dialect; the rest is the data.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartAttributeTable.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartLogPages.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QelAdapter* adapter = qelFuzzAdapter();
  // An exactly sized copy, so that a read past the delivered bytes is seen.
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto* page = reinterpret_cast<const unsigned char*>(bytes.data());
  {
    char* text = nullptr;
    XMLWriter writer(&text);
    writeSmartAttributeTable(*adapter, nullptr, static_cast<SmartDialect>(data[0] % 7), page, bytes.size(), writer);
    if (text != nullptr && strstr(text, "<Attribute") != text && strstr(text, "<CalculatedLongevity") != text) {
      __builtin_trap();
    }
  }
  clearLogSensePageSupport();
  getSupportedLogSensePages(page, bytes.size());
  bool valid = false;
  unsigned char a = 0, b = 0;
  processSCSITempLogPage(page, bytes.size(), valid, a, b);
  processSCSIInfoExceptionLogPage(page, bytes.size(), valid, a, b);
  unsigned long long total = 0;
  processSCSIReadWriteErrorCounterLogPage(page, bytes.size(), valid, total);
  unsigned long long cache[kCacheInfoValues] = {};
  unsigned long long factory[kFactoryInfoValues] = {};
  size_t stored = 0;
  processSCSISeagateCacheInfoLogPage(page, bytes.size(), valid, cache, stored);
  if (stored > kCacheInfoValues) __builtin_trap();
  processSCSISeagateFactoryInfoLogPage(page, bytes.size(), valid, factory, stored);
  if (stored > kFactoryInfoValues) __builtin_trap();
  unsigned char format = 0;
  unsigned int count = 0;
  processReadDefectData12(page, bytes.size(), format, count);
  processReadDefectData10(page, bytes.size(), format, count);
  return 0;
}
