// A SAF-TE enclosure's controller replies and OEM FRU pages: the
// configuration-information and all-status replies turned into records and
// items, the rest of the input split into a configuration page and an element
// descriptor page for the FRU walk, then every attribute written.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelEnclosure.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setSystemRoot("/nonexistent-qel-fuzz-root");
  auto* info = new RezEnclosureInfo;
  const size_t replies = RezEnclosureInfo::kConfigSize + RezEnclosureInfo::kStatusSize;
  memcpy(info->config, data, std::min(size, RezEnclosureInfo::kConfigSize));
  if (size > RezEnclosureInfo::kConfigSize) {
    memcpy(info->status, data + RezEnclosureInfo::kConfigSize,
           std::min(size - RezEnclosureInfo::kConfigSize, RezEnclosureInfo::kStatusSize));
  }
  QelEnclosure enclosure(info, nullptr, nullptr, 0);
  enclosure.buildEnclosureBase();
  enclosure.buildEnclosureItems();
  if (size > replies) {
    const uint8_t* pages = data + replies;
    const size_t rest = size - replies;
    // The first byte gives the number of type headers the configuration
    // page holds after its 48 bytes.
    const size_t split = std::min<size_t>(rest, 1 + 48 + 4 * static_cast<size_t>(pages[0]));
    enclosure.applyOemFruPages(Buffer(split - 1, pages + 1), Buffer(rest - split, pages + split));
  }
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeTree(&enclosure);
  enclosure.deleteAllChildren();
  return 0;
}
