#pragma once
// What the drive builders read from a device's controller attachment: the
// block counts and size, the storage device type and the negotiated speed of
// the controller's device record. A device without an attachment reads as
// zeros throughout (has false).

#include <cstdint>

#include "CIM_Providers/access/AccessNamespace.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN
class PhysicalDevice;
STOR_NAMESPACE_END

ACCESS_NAMESPACE_BEGIN

struct DriveAttachmentFacts {
  bool has = false;
  uint32_t rezBytesPerBlock = 0;
  uint64_t rezNumBlocks = 0;
  uint64_t rezNumUsableBlocks = 0;
  uint32_t rezStorageDeviceType = 0;
  uint32_t rezNegotiatedSpeedInMbps = 0;
};

DriveAttachmentFacts attachmentFactsOf(const STORLIB_NS::PhysicalDevice* device);

ACCESS_NAMESPACE_END
