// Controller replies as the library parses them: a container command reply
// (single or multi-packet, with continuation and stop replies), container
// records with the logical-device lists, the partition tables behind the
// sorted partition list and the missing containers rebuilt from them, the
// device configuration, and the
// adapter-information replies of the enumeration. The driver answers every
// FIB ioctl with the next bytes of the input; when the input runs out the
// ioctl fails, which ends any transfer.

#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "fuzz/FailingOsDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtMissingContainers.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/vocabulary/RezStatus.h"

using namespace STORLIB_NS;

namespace {

class ReplyDriver : public FailingOsDriver {
 public:
  ReplyDriver(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int ioctl(int, unsigned long request, void* arg) override {
    if (request != REZCTL_SENDFIB && request != REZCTL_SEND_LARGE_FIB) return fail(ENOTTY);
    if (offset_ >= size_) return fail(EIO);
    auto* fib = static_cast<unsigned char*>(arg);
    size_t room = (request == REZCTL_SENDFIB ? 512 : 2048) - 32;
    uint32_t sentCode;
    memcpy(&sentCode, fib + 36, 4);
    // Each answer: a byte that says whether the echo is kept right, a 16-bit
    // length, then that many reply bytes from the transport status on.
    if (size_ - offset_ < 3) return fail(EIO);
    bool rightEcho = (data_[offset_] & 1) != 0;
    size_t length = data_[offset_ + 1] | (static_cast<size_t>(data_[offset_ + 2]) << 8);
    offset_ += 3;
    size_t n = std::min({room, length, size_ - offset_});
    memset(fib + 32, 0, room);
    memcpy(fib + 32, data_ + offset_, n);
    offset_ += n;
    if (rightEcho) memcpy(fib + 36, &sentCode, 4);
    return 0;
  }
 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  const uint8_t mode = data[0];
  ReplyDriver driver(data + 1, size - 1);
  setOsDriver(&driver);

  if ((mode & 0x80) != 0) {
    _tagREZ_ADAPTER_ENUM_INFO info;
    char name[] = "kes0";
    try {
      faux_FillAdapterInfoStruct(3, name, &info);
    } catch (REZ_STATUS) {
    }
  } else if ((mode & 0x30) == 0) {
    REZAPI_CONTEXT ctx;
    ctx.generalInfo.setFibSizes((mode & 1) != 0);
    ctx.generalInfo.setSupportedOptions2((mode & 2) != 0 ? 1u << 13 : 0);
    uint8_t reply[3000];
    uint32_t words[4] = {};
    unsigned int bufferSize = (mode & 4) != 0 ? sizeof reply : (mode & 0x3F);
    try {
      CT_SendReceiveFIB(&ctx, 229, &words[0], &words[1], &words[2], nullptr, 0, (mode & 8) != 0 ? nullptr : reply,
                        bufferSize, 1, VM_ContainerConfig, nullptr, &words[3]);
    } catch (REZ_STATUS) {
    }
  } else {
    // Waits between rebuilds pass at once.
    ManualClock clock;
    setSystemClock(&clock);
    REZAPI_CONTEXT ctx;
    ctx.generalInfo.setFibSizes((mode & 1) != 0);
    ctx.generalInfo.setSupportedOptions2((1u << 9) | ((mode & 2) != 0 ? 1u << 4 : 0));
    ctx.generalInfo.setSupportedOptions3((mode & 4) != 0 ? (1u << 3) | (1u << 4) | (1u << 17) : 0);
    try {
      switch (mode & 0x30) {
        case 0x10: {
          cttype record;
          unsigned type = 0;
          CT_GetContainer(&ctx, 3, &record, &type);
          CT_UpdateContainerLists(&ctx);
          break;
        }
        case 0x20: {
          if ((mode & 8) != 0) {
            // A missing container rebuilt from whatever partitions the
            // replies describe.
            std::vector<unsigned char> info(576 + 8 * 72);
            CT_GetPhantomContainer2(&ctx, 5, info.data(), static_cast<unsigned>(info.size()));
            break;
          }
          unsigned count = 0;
          free(CT_GetSortedPartitionList(&ctx, &count, 0));
          break;
        }
        default:
          ctx.GetQelIoConfig();
          break;
      }
    } catch (REZ_STATUS) {
    }
    releaseContainerCaches(&ctx);
    setSystemClock(nullptr);
  }
  setOsDriver(nullptr);
  setSystemRoot("");
  return 0;
}
