// The drive's SSD wear-out parameters, set on the controller.

#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "rezapi/exports/devices/RezStorageDeviceOperation.h"

STOR_NAMESPACE_BEGIN

Ret QelHardDrive::SetWearOutParams(unsigned long first, unsigned long second, unsigned long third) {
  // The lambda captures the three parameters by reference, so it is valid only while this call
  // runs. It ignores the attachment because the API needs just the handle and the three values,
  // each narrowed to unsigned int.
  return deviceOperation("QelHardDrive::SetWearOutParams()", "Hard drive object had no attachment",
                         "REZSetWearOutParams()", [&](void* handle, QelPhysicalDeviceAttach&) {
                           return REZSetWearOutParams(handle, static_cast<unsigned int>(first),
                                                      static_cast<unsigned int>(second),
                                                      static_cast<unsigned int>(third));
                         });
}

STOR_NAMESPACE_END
