// A physical device's records from the controller and a drive's INQUIRY
// replies: the device record and SMART record applied to a drive on a channel
// of the speed the input gives (with no controller opened, every drive query
// fails), every attribute written, and the supported-pages, serial-number
// and standard replies read as the device attachment reads them.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Devices/QelInquiryReplies.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

void requireTerminated(const char* text, size_t size) {
  if (strnlen(text, size) >= size) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setSystemRoot("/nonexistent-qel-fuzz-root");
  StorLibKept<QelAdapter::InquiryFailures>::Use(QelAdapter::inquiryVPDFailures).get()->clear();
  if (size < 2) return 0;
  const int channelSpeed = data[0] * 2;
  const bool withSmart = (data[1] & 1) != 0;
  data += 2;
  size -= 2;

  REZ_STORAGE_DEVICE_INFO record{};
  memcpy(record.bytes, data, std::min(size, sizeof record));
  REZ_SMART_DATA smart{};
  if (size > sizeof record) memcpy(&smart, data + sizeof record, std::min(size - sizeof record, sizeof smart));

  auto ownedAdapter = newQelFuzzAdapter();
  QelAdapter& adapter = *ownedAdapter;
  auto* channel = new Channel(&adapter, 0, CHANNEL_TYPE_SCSI, EnumSpeed(channelSpeed));
  adapter.addChild(channel);
  auto* drive = new QelHardDrive(&adapter, channel, 0, 0);
  channel->addChild(drive);
  auto* attach = new QelPhysicalDeviceAttach(channel, drive, &record, withSmart ? &smart : nullptr);
  attach->setRezInfo(&record, withSmart ? &smart : nullptr);
  requireTerminated(drive->getVendor(), PhysicalDevice::kTextSize);
  requireTerminated(drive->getModel(), PhysicalDevice::kTextSize);
  requireTerminated(drive->getFirmwareLevel(), PhysicalDevice::kTextSize);
  requireTerminated(drive->getSerialNumber(), PhysicalDevice::kSerialNumberSize);
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeTree(&adapter);

  // The same bytes as INQUIRY replies of every length up to 255.
  const Buffer reply(std::min<size_t>(size, 255), data);
  qelVpdListsPage(reply, 0x80);
  char serial[PhysicalDevice::kSerialNumberSize];
  qelVpdSerialNumber(reply, serial, sizeof serial);
  requireTerminated(serial, sizeof serial);
  char field[13];
  qelInquiryField(reply, 114, 12, field);
  requireTerminated(field, sizeof field);
  adapter.deleteAllChildren();
  return 0;
}
