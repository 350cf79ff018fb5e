// The tiering adapter's tree built from four arbitrary driver replies (daemon
// information, logical devices, pools, volumes). This program's jov_ioctl
// stands in for the driver: the input is cut into four equal parts, and each
// reply is the request's own header (status cleared, so the build goes on)
// followed by its part repeated to the end of the buffer, so that even a
// short input reaches the counts at the end of the large replies. Every text of the tree must end inside
// its buffer, and a device text is either printable or "Unknown".

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "RaidLib/Util/ByteRecord.h"
#include "RaidModel/Implementation/Harnoke/JovIoctl.h"
#include "RaidModel/Implementation/Harnoke/ZeltAdapter.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualPool.h"
#include "RaidModel/Implementation/Harnoke/ZeltVirtualVolume.h"
#include "fuzz/TieringFuzzGlobals.h"

using namespace STORLIB_NS;

namespace {

const uint8_t* g_data = nullptr;
size_t g_part = 0;

size_t replySize(uint32_t code) {
  switch (code) {
    case JOV_IOCTL_GET_INFO: return jovinfo::kSize;
    case JOV_IOCTL_GET_DEVICES: return jovdevices::kSize;
    case JOV_IOCTL_GET_TIERS: return jovtiers::kSize;
    case JOV_IOCTL_GET_VDS: return jovvds::kSize;
    default: return 0;
  }
}

size_t partIndex(uint32_t code) {
  switch (code) {
    case JOV_IOCTL_GET_INFO: return 0;
    case JOV_IOCTL_GET_DEVICES: return 1;
    case JOV_IOCTL_GET_TIERS: return 2;
    default: return 3;
  }
}

// Reads every byte of the text up to its terminator inside the buffer.
void checkTerminated(const char* text, size_t size) {
  if (memchr(text, '\0', size) == nullptr) abort();
}

void checkDeviceText(const char* text, size_t size) {
  checkTerminated(text, size);
  for (const char* c = text; *c != '\0'; ++c) {
    if (!isprint(static_cast<unsigned char>(*c))) abort();
  }
}

}  // namespace

extern "C" short jov_ioctl(void* request) {
  uint8_t* bytes = static_cast<uint8_t*>(request);
  uint32_t code = recordU32(bytes, jovheader::kCode);
  size_t size = replySize(code);
  if (size == 0) return -1;
  memset(bytes + jovheader::kSize, 0, size - jovheader::kSize);
  const uint8_t* part = g_data + partIndex(code) * g_part;
  for (size_t at = jovheader::kSize; g_part > 0 && at < size; at += g_part) {
    memcpy(bytes + at, part, std::min(g_part, size - at));
  }
  setRecordU32(bytes, jovheader::kStatus, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_data = data;
  g_part = size / 4;
  ZeltAdapter* adapter = ZeltAdapter::build();
  if (adapter == nullptr) return 0;
  ZeltSystem system;  // owns the tree from here
  system.addChild(adapter);
  checkTerminated(adapter->getQuvexName(), ZeltAdapter::kQuvexNameSize);
  for (LogicalDevice* base : adapter->getLogicalDevices()) {
    auto* device = static_cast<ZeltLogicalDevice*>(base);
    checkDeviceText(device->getLogicalDeviceName(), ZeltLogicalDevice::kNameSize);
    checkDeviceText(device->getSerialNum(), ZeltLogicalDevice::kSerialSize);
    checkDeviceText(device->getWwid(), ZeltLogicalDevice::kWwidSize);
    checkDeviceText(device->getVendor(), ZeltLogicalDevice::kVendorSize);
    checkDeviceText(device->getModel(), ZeltLogicalDevice::kModelSize);
  }
  for (VirtualPool* base : adapter->getVirtualPools()) {
    auto* pool = static_cast<ZeltVirtualPool*>(base);
    checkTerminated(pool->getName(), ZeltVirtualPool::kNameSize);
    checkTerminated(pool->getDescription(), ZeltVirtualPool::kDescriptionSize);
    if (pool->getAvailableCapacity() > pool->getCapacity()) abort();
  }
  for (VirtualVolume* base : adapter->getVirtualVolumes()) {
    auto* volume = static_cast<ZeltVirtualVolume*>(base);
    checkTerminated(volume->getName(), ZeltVirtualVolume::kNameSize);
    checkTerminated(volume->getDescription(), ZeltVirtualVolume::kDescriptionSize);
  }
  return 0;
}
