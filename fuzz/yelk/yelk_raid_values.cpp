// Drives brannet's logical-device printer with RAID-value records as another
// library might fill them: any bytes in any field, texts without their
// terminating zero, any level and controller number. The input gives the
// serial numbers of four devices (8 bytes each) and then up to 32 records of
// 72 bytes. The printer must read every text inside its field and print one
// block per device.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "yelk_zelt/ConfigOut.h"
#include "yelk_zelt/ConfigPrinters.h"
#include "yelk_zelt/LogicalValuesFromQel.h"

namespace {

constexpr size_t kDevices = 4, kSerialBytes = 8;

FILE* discarded() {
  static FILE* sink = [] {
    FILE* file = std::fopen("/dev/null", "w");
    if (file == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    return file;
  }();
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CONFIGOUT = discarded();
  zelt::ZeltAdapter adapter;
  for (size_t i = 0; i < kDevices; ++i) {
    auto* device = new zelt::ZeltLogicalDevice();
    device->deviceNumber = static_cast<uint32_t>(i);
    if (size >= (i + 1) * kSerialBytes) std::memcpy(device->serialNum, data + i * kSerialBytes, kSerialBytes);
    device->serialNum[kSerialBytes] = '\0';
    adapter.addChild(device);
  }
  size_t used = std::min(size, kDevices * kSerialBytes);
  std::vector<TVX_LogicalValues> records;
  for (size_t at = used; at + sizeof(TVX_LogicalValues) <= size && records.size() < kMaxLogicalValuesSerials;
       at += sizeof(TVX_LogicalValues)) {
    TVX_LogicalValues record;
    std::memcpy(&record, data + at, sizeof record);
    records.push_back(record);
  }
  zelt::FilterCollection devices(&adapter);
  devices.apply("LogicalDevice", false);
  if (devices.size() != kDevices) std::abort();
  printLogicalDevices(&devices, records, true);
  adapter.deleteAllChildren();
  std::fflush(CONFIGOUT);
  CONFIGOUT = stdout;
  return 0;
}
