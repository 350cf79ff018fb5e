// The controller object's translations of controller replies into its
// callers' records: a SerDes reply (value width by sub-command), an
// equaliser reply and an internal log's description. Each copy must stay
// within its record; the log name gets no terminator and must not run past
// its 16 bytes.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ::_REZ_SERDES_REQ_RESP_STRUCT serdes{};
  memcpy(serdes.bytes, data, std::min(size, sizeof serdes.bytes));
  _SERDES_REQ_RESP_STRUCT rec;
  QelAdapter::populatePCISerdesInfoFromRezVersion1(serdes, rec);
  ::_REZ_SERDES_REQ_RESP_STRUCT back{};
  QelAdapter::createSetPCISerdesInfoForREZVersion1(rec, back);
  if (memcmp(rec.value, back.bytes + 16, 8) != 0) __builtin_trap();  // what is read is what a set sends

  ::REZ_DFE_RESP_STRUCT dfe{};
  memcpy(dfe.bytes, data, std::min(size, sizeof dfe.bytes));
  _DFE_RESP_STRUCT out;
  QelAdapter::populateDfeInfo(dfe, out);
  if (out.values[100] != dfe.bytes[116]) __builtin_trap();

  unsigned char info[23] = {};
  memcpy(info, data, std::min(size, sizeof info));
  int first = 0;
  int second = 0;
  char name[17];
  name[16] = '\x7f';
  QelAdapter::splitInternalLogInfo(info, &first, &second, name);
  if (name[16] != '\x7f' || second < 0 || second > 255) __builtin_trap();
  return 0;
}
