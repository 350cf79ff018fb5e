/*
 * Copies the description of one tiering logical device into the caller's instance. The device is
 * only read through its getters, and numeric results are cast to a fixed width before they are
 * handed to tvxAddProp. Nothing is kept between calls.
 */
#include "CIM_Providers/tvx/builders/VandrellProLogicalDevice.h"

#include "CIM_Providers/tvx/builders/tvxMethodTrace.h"
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"

TVX_NAMESPACE_BEGIN

unsigned int VandrellProLogicalDevice::InsertLogicalDriveInfo(zelt::ZeltLogicalDevice* device,
                                                              tvxCIMInstanceWrapper& out) {
  tvxMethodTrace trace("VandrellProLogicalDevice::InsertLogicalDriveInfo");
  // A null device also answers 0 but adds nothing, so the return value alone does not tell a
  // caller whether the instance was filled.
  if (device == nullptr) return 0;
  out.tvxAddProp("CreationClassName", "TVX_LogicalDevice", true, true);
  out.tvxAddProp("DeviceName", device->getLogicalDeviceName(), true, true);
  out.tvxAddProp("SerialNumber", device->getSerialNum(), false, false);
  out.tvxAddProp("WWID", device->getWwid(), false, false);
  out.tvxAddProp("Vendor", device->getVendor(), false, false);
  out.tvxAddProp("Model", device->getModel(), false, false);
  out.tvxAddProp("CapacityInSectors", static_cast<unsigned long long>(device->getLdCapacity()), false, false);
  // The number is cut to 16 bits, and the type, property, interface and status codes to 8, so
  // larger values would lose their high bits.
  out.tvxAddProp("DeviceNumber", static_cast<unsigned short>(device->getDeviceNumber()), false, false);
  out.tvxAddProp("DeviceType", static_cast<unsigned char>(device->getDeviceType()), false, false);
  out.tvxAddProp("DeviceProperty", static_cast<unsigned char>(device->getDeviceProp()), false, false);
  out.tvxAddProp("IsBootable", device->isBootable(), false, false);
  out.tvxAddProp("HasPartition", device->hasPartition(), false, false);
  out.tvxAddProp("isUsedByVandrellPro", device->isUsedByVandrellPro(), false, false);
  out.tvxAddProp("InterfaceType", static_cast<unsigned char>(device->getInterfaceType()), false, false);
  out.tvxAddProp("LD_Status", static_cast<unsigned char>(device->getStatus()), false, false);
  return 0;
}

TVX_NAMESPACE_END
