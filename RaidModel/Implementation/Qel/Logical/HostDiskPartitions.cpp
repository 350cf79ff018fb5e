#include "RaidModel/Implementation/Qel/Logical/HostDiskPartitions.h"

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/driver/FauxSysFiles.h"
#include "rezapi/os/driver/OsDriver.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr int kNoPartition = 0;
constexpr int kPartitioned = 1;
constexpr int kUndetermined = 2;

constexpr size_t kMbrTypeOffsets[] = {450, 466, 482, 498};
constexpr uint8_t kGptProtective = 0xEE;
constexpr size_t kGptHeader = 512;
constexpr size_t kGptEntries = 1024;
constexpr uint32_t kGptRevision = 0x10000;
constexpr size_t kGptCountOffset = 80;
constexpr size_t kGptEntrySizeOffset = 84;
// An entry must at least hold its type GUID.
constexpr uint32_t kGuidSize = 16;

EnumLogicalDriveHasPartition state(int v) { return EnumLogicalDriveHasPartition(v); }

std::string guidText(const unsigned char* g) {
  char text[40];
  snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", g[3], g[2],
           g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

bool isDataPartitionType(const unsigned char* guid) {
  const std::string text = guidText(guid);
  return text != "E3C9E316-0B5C-4DB8-817D-F92DF00215AE" && text != "00000000-0000-0000-0000-000000000000";
}

EnumLogicalDriveHasPartition gptState(const unsigned char* d) {
  const unsigned char* header = d + kGptHeader;
  if (memcmp(header, "EFI PART", 8) != 0 || recordU32(header, 8) != kGptRevision) return state(kUndetermined);
  const uint64_t count = recordU32(header, kGptCountOffset);
  const uint64_t size = recordU32(header, kGptEntrySizeOffset);
  if (size < kGuidSize || count * size + kGptEntries > kHostDiskProbeSize) return state(kUndetermined);
  for (uint64_t i = 0; i < count; ++i) {
    if (isDataPartitionType(d + kGptEntries + i * size)) return state(kPartitioned);
  }
  return state(kNoPartition);
}

// The state of a probe of kHostDiskProbeSize bytes.
EnumLogicalDriveHasPartition probeState(const unsigned char* d) {
  if (d[510] != 0x55 || d[511] != 0xAA) return state(kNoPartition);
  bool anyType = false;
  for (size_t at : kMbrTypeOffsets) {
    if (d[at] == kGptProtective) return gptState(d);
    anyType = anyType || d[at] != 0;
  }
  return state(anyType ? kPartitioned : kNoPartition);
}

}  // namespace

EnumLogicalDriveHasPartition hostDiskPartitionState(const unsigned char* sectors, size_t size) {
  // A zeroed copy: a short read leaves no stale bytes behind it.
  std::vector<unsigned char> d(kHostDiskProbeSize, 0);
  if (sectors != nullptr) memcpy(d.data(), sectors, size < d.size() ? size : d.size());
  return probeState(d.data());
}

EnumLogicalDriveHasPartition readHostDiskPartitionState(const char* devicePath) {
  if (devicePath == nullptr || devicePath[0] == '\0') return state(kNoPartition);
  FauxDescriptor fd(osDriver().open(systemPath(devicePath).c_str(), O_RDONLY, 0));
  if (!fd.valid()) return state(kNoPartition);
  // Not zeroed when made: the read fills it, and only what a short read
  // left is zeroed after it.
  std::unique_ptr<unsigned char[]> sectors(new unsigned char[kHostDiskProbeSize]);
  size_t got = 0;
  while (got < kHostDiskProbeSize) {
    const ssize_t n = osDriver().read(fd.get(), sectors.get() + got, kHostDiskProbeSize - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == 0) return state(kNoPartition);
  memset(sectors.get() + got, 0, kHostDiskProbeSize - got);
  return probeState(sectors.get());
}

STOR_NAMESPACE_END
