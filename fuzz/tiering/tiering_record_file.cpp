// A record-queue file with arbitrary content: reading it, adding to it and
// copying records out must stay within the records.
#include <cstddef>
#include <cstdint>

#include "RaidLib/Util/ShMem.h"
#include "fuzz/TieringFuzzGlobals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = tieringfuzz::writeInput("records", data, size);
  zelt::ShMem queue(path.c_str());
  const int count = queue.getRecordCount();
  zelt::GenericRecord record;
  queue.getFirstRecord(&record);
  queue.getLastRecord(&record);
  for (int index : {-1, 0, count / 2, count - 1, count}) queue.getRecord(&record, index);
  record.clear();
  queue.addRecord(&record);
  queue.getRecordCount();
  return 0;
}
