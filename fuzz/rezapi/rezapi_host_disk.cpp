// Input the OS layer takes from the host about a container's disk: the
// driver's query-disk record (its 10-character name field) and the mount
// table, fed in pieces of the sizes the input gives.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/os/host/FauxMountTable.h"
#include "rezapi/vocabulary/KernelDriver.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char record[QUERY_DISK_RECORD_SIZE] = {};
  memcpy(record, data, size < sizeof record ? size : sizeof record);
  char name[FAUX_DISK_NAME_SIZE];
  faux_QueryDiskName(record, name);
  if (strlen(name) >= FAUX_DISK_NAME_SIZE) __builtin_trap();

  // The first byte picks the piece size, the rest is the table.
  if (size == 0) return 0;
  const size_t piece = data[0] % 64 + 1;
  FauxMountTableScan scan(name[0] != '\0' ? std::string(name) : std::string("sdb"));
  const char* table = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  for (size_t at = 0; at < length; at += piece) scan.feed(table + at, length - at < piece ? length - at : piece);
  scan.finish();
  return 0;
}
