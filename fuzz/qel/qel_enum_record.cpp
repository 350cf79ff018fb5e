// The controller object's reading of an enumeration record from the driver:
// adapter name, type text split into vendor and model, availability and the
// seeded identity words; and the text helpers over the same bytes. The
// record's availability is forced to 4, so no open is tried.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "rezapi/vocabulary/ByteRecord.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setSystemRoot("/nonexistent-qel-fuzz-root");
  _tagREZ_ADAPTER_ENUM_INFO record{};
  memcpy(record.bytes, data, std::min(size, sizeof record.bytes));
  setRecordU32(record.bytes, ENUM_INFO_AVAILABILITY, 4);
  {
    QelAdapter adapter(&record, nullptr, 0, nullptr, nullptr);
    if (strlen(adapter.deviceVendor) >= sizeof adapter.deviceVendor) __builtin_trap();
    if (strlen(adapter.deviceName) >= sizeof adapter.deviceName) __builtin_trap();
  }

  // The text helpers bounded by their sizes.
  const int n = static_cast<int>(std::min<size_t>(size, 64));
  std::vector<char> copy(static_cast<size_t>(n) + 1, '\0');
  SafeAsciiCopy(copy.data(), data, n);
  RemoveEndWS(copy.data());
  std::vector<char> narrow(17, '\0');
  std::vector<wchar_t> wide(16, L'\0');
  for (size_t i = 0; i < wide.size() && 4 * i + 3 < size; ++i) wide[i] = static_cast<wchar_t>(recordU32(data, 4 * i));
  WCharToBuff(narrow.data(), wide.data(), 16);
  return 0;
}
