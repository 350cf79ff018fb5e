/*
 * Turns one record of the driver's device listing into a device object that owns its texts. build
 * is the path in: it starts from a zeroed object, copies the record's texts and numbers, then
 * derives the property and state flags from the copied numbers. The object keeps no link to the
 * reply buffer, which may be reused afterwards.
 */
#include "RaidModel/Implementation/Harnoke/ZeltLogicalDevice.h"

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltObjectFields.h"
#include "RaidModel/Implementation/Harnoke/ZeltUtil.h"

STOR_NAMESPACE_BEGIN

namespace {

// Property bits of a logical-device record.
constexpr uint32_t kPropUsedByProduct = 0x1, kPropBootable = 0x2, kPropHasPartition = 0x4;

}  // namespace

// The texts start as zeroed buffers, so they read as empty strings. The state flags all start
// false, although status is 0.
ZeltLogicalDevice::ZeltLogicalDevice()
    : name(newTextField(kNameSize)),
      serialNum(newTextField(kSerialSize)),
      wwid(newTextField(kWwidSize)),
      vendor(newTextField(kVendorSize)),
      model(newTextField(kModelSize)),
      capacity(0),
      deviceNumber(0),
      deviceType(0),
      deviceProp(0),
      interfaceType(0),
      status(0),
      partition(false),
      bootable(false),
      usedByVandrellPro(false),
      offline(false),
      online(false),
      subOptimal(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltLogicalDevice::ZeltLogicalDevice()");
}

// Copies the texts into new buffers, because each object's destructor deletes its own.
ZeltLogicalDevice::ZeltLogicalDevice(const ZeltLogicalDevice& other)
    : LogicalDevice(other),
      name(copyTextField(other.name, kNameSize)),
      serialNum(copyTextField(other.serialNum, kSerialSize)),
      wwid(copyTextField(other.wwid, kWwidSize)),
      vendor(copyTextField(other.vendor, kVendorSize)),
      model(copyTextField(other.model, kModelSize)),
      capacity(other.capacity),
      deviceNumber(other.deviceNumber),
      deviceType(other.deviceType),
      deviceProp(other.deviceProp),
      interfaceType(other.interfaceType),
      status(other.status),
      partition(other.partition),
      bootable(other.bootable),
      usedByVandrellPro(other.usedByVandrellPro),
      offline(other.offline),
      online(other.online),
      subOptimal(other.subOptimal) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "ZeltLogicalDevice::ZeltLogicalDevice(const ZeltLogicalDevice &)");
}

ZeltLogicalDevice::~ZeltLogicalDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "ZeltLogicalDevice::~ZeltLogicalDevice()");
  delete[] name;
  delete[] serialNum;
  delete[] wwid;
  delete[] vendor;
  delete[] model;
}

ZeltLogicalDevice* ZeltLogicalDevice::build(_JOV_IOCTL_DEVICES_BUFFER* buffer, unsigned index) {
  auto* device = new ZeltLogicalDevice();
  // Without a buffer the caller still gets a device, with empty texts and zero values, never null.
  if (buffer == nullptr) return device;
  JovLogicalDeviceRecord record = readJovLogicalDevice(*buffer, index);
  // Longer texts are cut to fit: a 40-character model keeps 31 characters and a terminator.
  storeText(device->name, kNameSize, record.name);
  storeText(device->serialNum, kSerialSize, record.serial);
  storeText(device->wwid, kWwidSize, record.wwid);
  storeText(device->vendor, kVendorSize, record.vendor);
  storeText(device->model, kModelSize, record.model);
  // Runs after the texts are stored, as storing later would overwrite its effect. The helper gets
  // the address of each pointer; whatever buffer the field ends up with must suit the destructor's
  // delete[].
  for (char** text : {&device->name, &device->serialNum, &device->wwid, &device->vendor, &device->model}) {
    ZeltUtil::fillEmptyStringIfInvalidChar(text);
  }
  device->capacity = record.capacity;
  device->deviceNumber = record.deviceNumber;
  device->deviceType = record.deviceType;
  device->deviceProp = record.properties;
  device->interfaceType = record.interfaceType;
  device->status = record.status;
  // Properties 0x5, for example, set usedByVandrellPro and partition but not bootable.
  device->usedByVandrellPro = (device->deviceProp & kPropUsedByProduct) != 0;
  device->bootable = (device->deviceProp & kPropBootable) != 0;
  device->partition = (device->deviceProp & kPropHasPartition) != 0;
  // Computed once from the status; changing status later does not update the flags.
  setStateFlags(device->status, device->offline, device->online, device->subOptimal);
  return device;
}

STOR_NAMESPACE_END
