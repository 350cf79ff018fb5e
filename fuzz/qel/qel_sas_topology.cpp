// The controller object's reading of its SAS PHY entities and of its
// connector map from the driver: the input's first bytes are PHY entities
// (80 bytes each, as many as its first byte says, at most four), which become
// PHY objects and then refresh their error counters; the rest is a connector
// map of exactly its length, read against a general-information block whose
// lane bytes are all set. Everything made is written as XML. No controller is
// opened (the enumeration record's availability is 4).

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;
  Ret ret;
  if (size == 0) return 0;

  const size_t phys = std::min<size_t>(data[0] % 5, (size - 1) / sizeof(_REZ_SAS_PHY_ENTITY));
  size_t at = 1;
  for (size_t i = 0; i < phys; ++i, at += sizeof(_REZ_SAS_PHY_ENTITY)) {
    _REZ_SAS_PHY_ENTITY entity;
    memcpy(entity.bytes, data + at, sizeof entity.bytes);
    adapter.addSasPhy(entity, ret);
    adapter.applySasPhyErrorLog(static_cast<uint32_t>(i), entity);
  }

  REZ_GENERAL_INFO2 info;
  info.clear();
  for (size_t b = 2784; b < 2816; ++b) info.setU8(b, 0xA5);
  const size_t mapSize = size - at;
  std::unique_ptr<unsigned char[]> map(new unsigned char[mapSize == 0 ? 1 : mapSize]);
  memcpy(map.get(), data + at, mapSize);
  adapter.addConnectors(map.get(), mapSize, info, ret);

  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeTree(&adapter);
  adapter.deleteAllChildren();
  return 0;
}
