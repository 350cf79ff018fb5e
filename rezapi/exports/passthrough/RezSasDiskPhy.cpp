// The SAS phys of a disk: MODE SENSE(6) of the Phy Control And Discover
// subpage through the SCSI pass-through, or the two descriptors of the
// controller's cached device record.

#include <string.h>

#include <memory>
#include <new>

#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

using namespace STORLIB_NS;

namespace {

// Leaves the page code without the two flag bits above it: a reply byte of 0x59, subpage format
// set, still reads as page 0x19.
constexpr uint8_t kPageCodeMask = 0x3F;
constexpr uint8_t kPhyPage = 0x19;
constexpr uint8_t kPhySubpage = 1;
constexpr size_t kDescriptorSize = sizeof(_REZ_SAS_DISK_PHY_INFO);
constexpr size_t kSenseSize = 255;
constexpr unsigned int kRequestShort = 18;       // fewer bytes than the buffer
constexpr unsigned int kRequestShortSense = 35;  // the same, with sense data

// A drive may return less than the buffer holds, so the two short-transfer codes pass as well. The
// codes can be compared whole because RezSendScsiCommand has already removed its sense flag from
// the status.
bool isAcceptedRequestStatus(unsigned int status) {
  return status == REZ_SCSI_REQUEST_SUCCESS || status == kRequestShort || status == kRequestShortSense;
}

// Fetches the page from the drive and hands the buffer to rezReadDiskPhyPage. It does not clear
// the two outputs itself; the caller must, since a disk with one phy fills only the first.
unsigned int modeSenseDiskPhys(void* handle, const REZ_STORAGE_DEVICE* disk, _REZ_SAS_DISK_PHY_INFO* first,
                               _REZ_SAS_DISK_PHY_INFO* second) {
  // Both buffers start zeroed, so an empty reply shows page code 0 and fails the page check
  // instead of being read as descriptors. A failed allocation gives null rather than an exception
  // and is reported as a status.
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[DISK_PHY_BUFFER_SIZE]());
  std::unique_ptr<unsigned char[]> sense(new (std::nothrow) unsigned char[kSenseSize]());
  if (!data || !sense) return REZ_STS_ALLOCATION_FAILED;
  // Page control 0 in the third byte asks for the current values, and 0xFF allows a reply of up to
  // 255 bytes.
  unsigned char cdb[6] = {0x1A, 0x00, kPhyPage, kPhySubpage, 0xFF, 0x00};
  unsigned int length = DISK_PHY_BUFFER_SIZE;
  unsigned int senseLength = 0, scsiStatus = 0, requestStatus = 0;
  const unsigned int status =
      RezSendScsiCommand(handle, disk, sizeof cdb, cdb, &length, data.get(), DISK_PHY_BUFFER_SIZE, REZ_SCSI_DATA_IN,
                         1, &senseLength, sense.get(), kSenseSize, &scsiStatus, &requestStatus);
  // Two separate results: the status tells whether the command could be sent, the request status
  // how it ended.
  if (status != REZ_STS_SUCCESS) return status;
  if (!isAcceptedRequestStatus(requestStatus)) return REZ_STS_DEVICE_REQUEST_REFUSED;
  return rezReadDiskPhyPage(data.get(), first, second);
}

}  // namespace

STOR_NAMESPACE_BEGIN

unsigned int rezReadDiskPhyPage(const unsigned char* data, _REZ_SAS_DISK_PHY_INFO* first,
                                _REZ_SAS_DISK_PHY_INFO* second) {
  // Page and subpage must both match before any offset is used, as the layout below holds for this
  // subpage alone. On a mismatch neither output is touched. The buffer must hold
  // DISK_PHY_BUFFER_SIZE bytes, because no length is passed in.
  if ((data[DISK_PHY_PAGE] & kPageCodeMask) != kPhyPage || data[DISK_PHY_PAGE + 1] != kPhySubpage) {
    return REZ_STS_GENERAL_FAILURE;
  }
  // Two descriptors end at byte 116, well inside the buffer.
  static_assert(DISK_PHY_FIRST + 2 * kDescriptorSize <= DISK_PHY_BUFFER_SIZE, "both descriptors fit the buffer");
  // The count comes from the drive and only selects copies: 0 copies nothing, 1 fills the first
  // output, and 2 or more fill both, with further phys ignored.
  const unsigned int phys = data[DISK_PHY_COUNT];
  if (phys > 0) memcpy(first->bytes, data + DISK_PHY_FIRST, kDescriptorSize);
  if (phys > 1) memcpy(second->bytes, data + DISK_PHY_FIRST + kDescriptorSize, kDescriptorSize);
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

extern "C" {

REZ_EXPORT unsigned int RezGetDiskSasPhyInfo(void* handle, const REZ_STORAGE_DEVICE* disk,
                                             _REZ_SAS_DISK_PHY_INFO* first, _REZ_SAS_DISK_PHY_INFO* second) {
  return RezRunExport("RezGetDiskSasPhyInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (disk == nullptr || first == nullptr || second == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Controllers with this option are served from the cached device record.
                        // The call goes through the other export, which makes its own checks.
                        if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) != 0) {
                          return RezNewGetDiskSasPhyInfo(handle, disk, first, second);
                        }
                        // A phy the drive does not report must read as zeros, not as what the
                        // caller's memory held.
                        memset(first->bytes, 0, kDescriptorSize);
                        memset(second->bytes, 0, kDescriptorSize);
                        return modeSenseDiskPhys(handle, disk, first, second);
                      });
}

REZ_EXPORT unsigned int RezNewGetDiskSasPhyInfo(void* handle, const REZ_STORAGE_DEVICE* disk,
                                                _REZ_SAS_DISK_PHY_INFO* first, _REZ_SAS_DISK_PHY_INFO* second) {
  return RezRunExport("RezNewGetDiskSasPhyInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (disk == nullptr || first == nullptr || second == nullptr) return REZ_STS_BAD_PARAMETER;
                        // The position found for the disk also indexes phyDevs, so both must keep
                        // the same order. A negative position, an absent configuration or a
                        // position past the end is refused before the record is touched.
                        const int position = RezDeviceIndexOf(ctx, disk, 0);
                        const RezQelIoAdapterConfig* config = ctx->pQelIoConfig;
                        if (position < 0 || config == nullptr ||
                            static_cast<size_t>(position) >= config->phyDevs.size()) {
                          return REZ_STS_GENERAL_FAILURE;
                        }
                        const unsigned char* record = config->phyDevs[static_cast<size_t>(position)]->bytes;
                        // Both descriptors are copied without looking at a phy count, unlike in
                        // the MODE SENSE path.
                        memcpy(first->bytes, record + CACHED_DISK_PHY_FIRST, kDescriptorSize);
                        memcpy(second->bytes, record + CACHED_DISK_PHY_SECOND, kDescriptorSize);
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
