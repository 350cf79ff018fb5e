// The tree build's reading of enclosure and expander replies: the input is a
// SAF-TE configuration reply and all-status reply (as many bytes as the input
// holds, the rest zero), whose slots (as many as the configuration says) are
// looked up among the controller's devices, then an SMP
// response of the input's remaining length, from which an expander record is
// made. No controller is opened (the enumeration record's availability is 4).

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidLib/Util/Buffer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Channels/QelExpanderInfo.h"
#include "RaidModel/Implementation/Qel/Adapter/QelTreeBuild.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;

  size_t at = 0;
  auto take = [&](unsigned char* to, size_t n) {
    const size_t k = std::min(n, size - at);
    memcpy(to, data + at, k);
    at += k;
  };
  {
    QelAdapter::TreeBuild build;
    auto* safte = new RezEnclosureInfo;
    take(safte->config, sizeof safte->config);
    take(safte->status, sizeof safte->status);
    build.safteList.push_back(safte);
    adapter.mapSafteSlots(build);
  }
  const Buffer response(static_cast<unsigned long>(size - at), data + at);
  const unsigned char address[9] = {0x50, 0, 0, 0, 0, 0, 0, 1, 0};
  _Expander_Info* expander = makeExpanderInfo(0, 14, address, response);
  ::operator delete(static_cast<void*>(expander));
  return 0;
}
