// Statistics blocks from the controller rendered as XML, as the two SSD-cache
// views and as CSV, reading only the bytes delivered. No controller is
// opened (the enumeration record's availability is 4). The first input byte
// is the one-drive view's index; the rest is the block.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Serialization/CSVWriter.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

bool endsWith(const char* text, const char* end) {
  if (text == nullptr) return false;
  const size_t n = strlen(text), m = strlen(end);
  return n >= m && memcmp(text + n - m, end, m) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;
  // An exactly sized copy, so that a read past the delivered bytes is seen.
  std::string block(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* bytes = block.data();
  Ret ret;
  {
    char* text = nullptr;
    XMLWriter writer(&text);
    adapter.GetStatsXml(bytes, block.size(), &writer, ret);
    if (!endsWith(text, "</controllerstats>\n")) __builtin_trap();
  }
  {
    char* text = nullptr;
    XMLWriter writer(&text);
    adapter.GetCacheXmlAllLD(bytes, block.size(), &writer, ret);
    if (!endsWith(text, "</logicaldrivestats>\n</controllerstats>\n")) __builtin_trap();
  }
  {
    char* text = nullptr;
    XMLWriter writer(&text);
    Ret single;
    adapter.GetCacheXmlSingleLD(bytes, block.size(), &writer, data[0], single);
    if (single.getReturn() == 0 && !endsWith(text, "</controllerstats>\n")) __builtin_trap();
  }
  {
    char* text = nullptr;
    CSVWriter writer(&text);
    adapter.GetStatsCSV(bytes, block.size(), &writer, ret);
    if (text == nullptr || strncmp(text, "\nControllerstats \n", 18) != 0) __builtin_trap();
  }
  return 0;
}
