// A message catalogue with arbitrary content: loading, looking up and filling
// placeholders must stay within every field and buffer.
#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/Properties.h"
#include "fuzz/TieringFuzzGlobals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = tieringfuzz::writeInput("catalogue.properties", data, size);
  zelt::Properties catalogue(path.c_str());
  // Keys taken from the input itself, so that lookups find entries.
  const char* keys[] = {"", "k", "EVT_1", "a", "alpha"};
  for (const char* key : keys) {
    zelt::Property* property = catalogue.getProperty(key);
    property->sub("text").sub(7).sub('c').sub(0xFFFFFFFFFFUL);
    char buffer[64] = "";
    property->cat(buffer, sizeof buffer);
  }
  if (size > 0) {
    std::string key(reinterpret_cast<const char*>(data), size < 60 ? size : 60);
    char buffer[200] = "";
    catalogue.getProperty(key.c_str())->write(buffer, sizeof buffer);
  }
  return 0;
}
