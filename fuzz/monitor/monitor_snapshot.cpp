// The monitor's snapshot file with arbitrary content: reading it must give
// a tree (empty for text that is not one whole document) and never crash;
// the tree read is then searched the way the task code searches it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"

namespace {

// The run's snapshot file, kept as plain characters so that it outlives the
// destructors that run before the exit handler.
char g_path[64];

void removeSnapshot() { unlink(g_path); }

const char* snapshotPath() {
  if (g_path[0] == '\0') {
    char pattern[] = "/tmp/monitorsnapshot.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    snprintf(g_path, sizeof g_path, "%s", pattern);
    atexit(removeSnapshot);
  }
  return g_path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = snapshotPath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return 0;
  fwrite(data, 1, size, file);
  fclose(file);

  CIM_NS::NRMConfigBuilder builder(path);
  const bool whole = builder.readXML();
  if (builder.nrmSystem == nullptr) abort();
  // Text that is not one whole document is no snapshot at all.
  if (!whole && builder.nrmSystem->getChildCount() != 0) abort();
  std::vector<STORLIB_NS::RaidObject*> found;
  builder.nrmSystem->getChildren(found, "Progress", true, true);
  builder.nrmSystem->getChildren(found, "Adapter", true, true);
  return 0;
}
