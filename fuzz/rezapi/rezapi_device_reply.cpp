// Device replies as the controller API reads them. The first byte picks the
// reply kind:
//   0  an ATA pass-through reply: the registers read back and the delivered
//      data copied out (bytes 1-2 the data length asked for);
//   1  a self-test answer: action, request status, sense length, then the
//      data buffer of the action and the sense bytes;
//   2  a raw SCSI reply block of the driver, sense bytes included (byte 1
//      the sense buffer size, byte 2 the direction);
//   3  the probe path of the device information and the channel enumeration:
//      byte 1 the controller's option bits, byte 2 the query, then the
//      replies of every FIB it sends (FibReplyDriver);
//   4  the cached path: byte 1 the option bits, 440 bytes of the cached
//      physical-device record, then the replies of its FIBs;
//   5  SMART settings: a current-values and a changeable-values mode page
//      (12 bytes each), then a cached physical-device record;
//   6  a MODE SENSE reply of the SAS phy subpage.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/FailingOsDriver.h"
#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/os/driver/FauxScsi.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

using namespace STORLIB_NS;

namespace {

void ataReply(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const uint32_t asked = data[0] | (static_cast<uint32_t>(data[1]) << 8);
  data += 2;
  size -= 2;
  std::vector<uint8_t> reply(ATA_REPLY_SIZE + asked, 0);
  const uint32_t replyLength = static_cast<uint32_t>(std::min(size, reply.size()));
  memcpy(reply.data(), data, replyLength);
  REZ_ATA_REGISTERS registers{};
  registers.extended = 1;
  rezReadAtaReplyRegisters(reply.data(), registers);
  std::vector<uint8_t> out(asked);
  const uint32_t delivered = rezAtaDeliveredLength(reply.data(), replyLength, asked);
  if (delivered != 0) memcpy(out.data(), reply.data() + ATA_REPLY_SIZE, delivered);
}

void selfTestAnswer(const uint8_t* data, size_t size) {
  if (size < 3) return;
  const unsigned int action = data[0] % 8, requestStatus = data[1];
  const size_t senseLength = std::min<size_t>(data[2], 32);
  data += 3;
  size -= 3;
  std::vector<uint8_t> page(256, 0), sense(32, 0);
  const size_t senseBytes = std::min(size, senseLength);
  memcpy(sense.data(), data, senseBytes);
  memcpy(page.data(), data + senseBytes, std::min(size - senseBytes, page.size()));
  const size_t dataSize = action == REZ_SELFTEST_PROGRESS ? 32 : 256;
  DISK_DIAGNOSTIC_STATE result{};
  rezEvaluateSelfTest(action, requestStatus, page.data(), dataSize, sense.data(), senseBytes, result);
}

// Answers the raw request with the input as the reply block.
class RawReplyDriver : public FailingOsDriver {
 public:
  RawReplyDriver(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int ioctl(int, unsigned long request, void* arg) override {
    if (request != REZCTL_SEND_RAW_SRB) return fail(ENOTTY);
    auto* block = static_cast<unsigned char*>(arg);
    uint32_t requestSize;
    memcpy(&requestSize, block + RAW_SRB_REQUEST_SIZE, 4);
    memset(block + requestSize, 0, RAW_REPLY_SIZE);
    memcpy(block + requestSize, data_, std::min<size_t>(size_, RAW_REPLY_SIZE));
    return 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

void rawScsiReply(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const unsigned int senseSize = data[0];
  const REZ_SCSI_DATA_DIR direction = (data[1] & 1) != 0 ? REZ_SCSI_DATA_IN : REZ_SCSI_DATA_NONE;
  RawReplyDriver driver(data + 2, size - 2);
  setOsDriver(&driver);
  REZAPI_CONTEXT ctx;
  REZ_STORAGE_DEVICE device{};
  unsigned char cdb[6] = {0x03, 0, 0, 0, 32, 0};
  std::vector<unsigned char> buffer(32), sense(senseSize + 1);
  unsigned int transferred = 0, senseLength = 0, scsiStatus = 0, requestStatus = 0;
  faos_SendScsiCommand(&ctx, &device, 6, cdb, &transferred, buffer.data(), 32, direction, 1, &senseLength,
                       sense.data(), senseSize, &scsiStatus, &requestStatus);
  setOsDriver(nullptr);
}

// Option words of a context from one byte: per-drive cache policies,
// candidate spares, the qualifier flag, large handles; device state words,
// drive flags, the cached configuration.
void setOptions(REZAPI_CONTEXT& ctx, uint8_t bits) {
  ctx.generalInfo.setFibSizes(false);
  ctx.generalInfo.setU32(GI_DEVICES_PER_BUS, 15);
  ctx.generalInfo.setSupportedOptions2(((bits & 1) != 0 ? 1u << 2 : 0) | ((bits & 2) != 0 ? 1u << 3 : 0) |
                                       ((bits & 4) != 0 ? 1u << 27 : 0) | ((bits & 8) != 0 ? 1u << 21 : 0));
  ctx.generalInfo.setSupportedOptions3(((bits & 16) != 0 ? 1u << 2 : 0) | ((bits & 32) != 0 ? 1u << 6 : 0) |
                                       ((bits & 64) != 0 ? 1u << 16 : 0));
  ctx.generalInfo.setU32(GI_SUPPLEMENT_OPTIONS3_THIRD_WORD, (bits & 128) != 0 ? 1u << 3 : 0);
  for (uint32_t& mode : ctx.channelModes) mode = REZ_CHANNEL_MODE_RAID;
}

void ignoreChannel(unsigned, const _tagREZ_CHANNEL_ENUM_INFO*, void*) {}

void probeDeviceInfo(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const uint8_t query = data[1];
  REZAPI_CONTEXT ctx;
  setOptions(ctx, data[0]);
  FibReplyDriver driver(data + 2, size - 2, true);
  setOsDriver(&driver);
  REZ_STORAGE_DEVICE device{};
  device.word[REZ_DEVICE_TARGET] = (query >> 4) & 15;
  device.word[REZ_DEVICE_LUN] = (query >> 2) & 3;
  REZ_STORAGE_DEVICE_INFO info{};
  uint32_t budget = 8;  // a shorter bound than the exports' keeps each run quick
  try {
    if ((query & 2) != 0) {
      RezEnumChannelsOf(&ctx, nullptr, ignoreChannel, REZ_CHANNEL_MODE_RAID);
    } else {
      RezProbeStorageDeviceInfo(&ctx, query & 1, (query & 8) != 0 ? &device : nullptr, &info, budget);
    }
  } catch (REZ_STATUS) {
  }
  setOsDriver(nullptr);
}

void releaseConfig(RezQelIoAdapterConfig* config) { delete config; }

void cachedDeviceInfo(const uint8_t* data, size_t size) {
  if (size < 1 + QELIO_PHYDEV_INFO_SIZE) return;
  REZAPI_CONTEXT ctx;
  setOptions(ctx, data[0]);
  ctx.pQelIoConfig = new RezQelIoAdapterConfig(&ctx);
  ctx.fnReleaseQelIoConfig = releaseConfig;
  ctx.pQelIoConfig->phyDevs.push_back(std::make_unique<RezQelIoPhyDevInfo>(data + 1));
  const unsigned char* record = data + 1;
  REZ_STORAGE_DEVICE device{};
  device.word[REZ_DEVICE_BUS] = recordU32(record, 12);
  device.word[REZ_DEVICE_TARGET] = recordU32(record, 16);
  device.word[REZ_DEVICE_LUN] = recordU32(record, 24);
  FibReplyDriver driver(data + 1 + QELIO_PHYDEV_INFO_SIZE, size - 1 - QELIO_PHYDEV_INFO_SIZE, true);
  setOsDriver(&driver);
  REZ_STORAGE_DEVICE_INFO info{};
  try {
    RezCachedStorageDeviceInfo(&ctx, 0, &device, &info);
    RezCachedStorageDeviceInfo(&ctx, 1, nullptr, &info);
  } catch (REZ_STATUS) {
  }
  setOsDriver(nullptr);
}

// Fills a zeroed buffer of the given size with what the input has.
std::vector<unsigned char> padded(const uint8_t*& data, size_t& size, size_t wanted) {
  std::vector<unsigned char> out(wanted, 0);
  const size_t taken = std::min(size, wanted);
  memcpy(out.data(), data, taken);
  data += taken;
  size -= taken;
  return out;
}

void smartPages(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> current = padded(data, size, SMART_PAGE_SIZE);
  const std::vector<unsigned char> changeable = padded(data, size, SMART_PAGE_SIZE);
  const std::vector<unsigned char> record = padded(data, size, 440);
  REZ_SMART_DATA smart{};
  rezSmartFromCurrentPage(current.data(), smart);
  rezSmartFromChangeablePage(changeable.data(), smart);
  rezSmartFromCachedRecord(record.data(), smart);
}

void diskPhyPage(const uint8_t* data, size_t size) {
  const std::vector<unsigned char> reply = padded(data, size, DISK_PHY_BUFFER_SIZE);
  _REZ_SAS_DISK_PHY_INFO first{}, second{};
  rezReadDiskPhyPage(reply.data(), &first, &second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  switch (data[0] % 7) {
    case 0:
      ataReply(data + 1, size - 1);
      break;
    case 1:
      selfTestAnswer(data + 1, size - 1);
      break;
    case 2:
      rawScsiReply(data + 1, size - 1);
      break;
    case 3:
      probeDeviceInfo(data + 1, size - 1);
      break;
    case 4:
      cachedDeviceInfo(data + 1, size - 1);
      break;
    case 5:
      smartPages(data + 1, size - 1);
      break;
    default:
      diskPhyPage(data + 1, size - 1);
      break;
  }
  setSystemRoot("");
  return 0;
}
