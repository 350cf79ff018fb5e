/*
 * Copies the drive builders' figures out of the controller's device record, joining the 64-bit
 * block counts from two words each.
 */
#include "CIM_Providers/access/builders/DriveAttachmentFacts.h"

#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

ACCESS_NAMESPACE_BEGIN

namespace {

using STORLIB_NS::QelPhysicalDeviceAttach;

uint64_t twoHalves(const QelPhysicalDeviceAttach& attach, size_t low, size_t high) {
  // Each word is widened before the shift, as shifting a 32-bit value by 32 is undefined. A low
  // word of 0x10 and a high word of 1 give 0x100000010.
  return static_cast<uint64_t>(attach.recordWord(low)) | (static_cast<uint64_t>(attach.recordWord(high)) << 32);
}

}  // namespace

DriveAttachmentFacts attachmentFactsOf(const STORLIB_NS::PhysicalDevice* device) {
  DriveAttachmentFacts facts;
  STORLIB_NS::Serializable* attachment = device->pAttachment;
  // The class test guards the cast below. An attachment of another class is treated like none, and
  // the defaults are returned.
  if (attachment == nullptr || !attachment->isInstanceOf("QelPhysicalDeviceAttach")) return facts;
  const auto& attach = static_cast<const QelPhysicalDeviceAttach&>(*attachment);
  facts.has = true;
  facts.rezBytesPerBlock = attach.recordWord(STORLIB_NS::PDA_BYTES_PER_BLOCK);
  facts.rezNumBlocks = twoHalves(attach, STORLIB_NS::PDA_BLOCKS_LOW, STORLIB_NS::PDA_BLOCKS_HIGH);
  facts.rezNumUsableBlocks = twoHalves(attach, STORLIB_NS::PDA_USABLE_LOW, STORLIB_NS::PDA_USABLE_HIGH);
  facts.rezStorageDeviceType = attach.recordWord(STORLIB_NS::PDA_STORAGE_DEVICE_TYPE);
  facts.rezNegotiatedSpeedInMbps = attach.recordWord(STORLIB_NS::PDA_SPEED);
  return facts;
}

ACCESS_NAMESPACE_END
