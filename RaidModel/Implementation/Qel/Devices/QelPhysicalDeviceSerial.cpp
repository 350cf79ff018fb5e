// The serial number and FRU number of a hard drive: from a standard INQUIRY
// for the vendor that keeps them there, from the device record when the
// controller reports serial numbers, else from the unit serial number VPD
// page. A drive whose VPD query failed once is not asked again.

#include <algorithm>
#include <cstring>

#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Devices/QelInquiryReplies.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

// Finds the serial number of a hard drive, and for one vendor the FRU number, and stores them in
// the device object. readSerialAndFru picks one source and does not fall back to another when it
// fails. The INQUIRY sources send their commands through doScsiPassThru, and the free functions
// cut the texts out of the replies. The device and channel are used directly, so both must be set
// beforehand.
STOR_NAMESPACE_BEGIN

namespace {

// Capability word: the controller reports serial numbers in the record.
constexpr uint32_t kCapSerialInRecord = 0x8;
constexpr unsigned char kSerialPage = 0x80;
constexpr unsigned long kVpdProbeLength = 12;
constexpr size_t kVpdHeader = 4;
// Standard INQUIRY reply of the vendor that keeps serial and FRU there.
constexpr size_t kWoxSerial = 36, kWoxSerialSize = 8, kWoxFru = 114, kWoxFruSize = 12;

}  // namespace

// Copies a fixed-width field; out must hold size + 1 characters. The text ends at the first zero
// byte and loses its trailing blanks. One character from 1 to 19 or from 0x80 up empties the whole
// field.
void qelInquiryField(const Buffer& data, size_t at, size_t size, char* out) {
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(data.getByte(at + i));
  out[size] = '\0';
  size_t end = strlen(out);
  while (end > 0 && out[end - 1] == ' ') out[--end] = '\0';
  for (size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if ((c >= 1 && c <= 19) || c >= 0x80) {
      out[0] = '\0';
      return;
    }
  }
}

bool qelVpdListsPage(const Buffer& reply, unsigned char page) {
  const size_t count = reply.getByte(3);
  // The count byte comes from the drive, so the loop also stops at the end of the reply.
  for (size_t i = 0; i < count && kVpdHeader + i < reply.Size(); ++i) {
    if (reply.getByte(kVpdHeader + i) == page) return true;
  }
  return false;
}

void qelVpdSerialNumber(const Buffer& reply, char* out, size_t size) {
  memset(out, 0, size);
  if (size == 0 || reply.Size() <= kVpdHeader) return;
  // The length is the smallest of the announced length, the bytes present and the room in out less
  // a terminator. If 20 are announced in a 24-byte reply and out has 17, 16 are copied.
  size_t length = std::min<size_t>(reply.getByte(3), reply.Size() - kVpdHeader);
  length = std::min(length, size - 1);
  SafeAsciiCopy(out, reply.CPtr() + kVpdHeader, static_cast<int>(length));
}

void QelPhysicalDeviceAttach::readSerialAndFru() {
  if (strncmp(device->getVendor(), "WOX", 3) == 0) {
    readWoxInquiry();
    return;
  }
  Adapter* owner = channel->getAdapter();
  if (owner == nullptr || !owner->isInstanceOf("QelAdapter")) return;
  auto* controller = static_cast<QelAdapter*>(owner);
  if ((controller->getRezGeneralInfo().u32(kGiCapabilities) & kCapSerialInRecord) != 0) {
    // The extra byte ends a serial number that fills the whole record field.
    char serial[kPdaSerialSize + 1] = {};
    SafeAsciiCopy(serial, deviceRecord.bytes + PDA_SERIAL, static_cast<int>(kPdaSerialSize));
    serial[kPdaSerialSize] = '\0';
    device->setSerialNumber(serial);
    return;
  }
  const unsigned long adapterId = controller->getAddr2().adapterID;
  const unsigned long channelId = channel->getAddr2().channelID;
  const unsigned long deviceId = device->getAddr2().deviceID;
  // Tested after the other two sources, so a drive on the list can still get its number from the
  // standard INQUIRY or the device record.
  if (QelAdapter::hadInquiryFailure(device)) {
    QelTracePrintf("Device %d/%d/%d skipped for serial number query.", static_cast<int>(adapterId),
                   static_cast<int>(channelId), static_cast<int>(deviceId));
    return;
  }
  readSerialFromVpd();
}

bool QelPhysicalDeviceAttach::readWoxInquiry() {
  SCSICommand inquiry;
  inquiry.initInquiry(0);
  Ret result;
  doScsiPassThru(inquiry, result);
  // A failed command leaves both numbers as they were, and the drive is not put on the failure
  // list.
  if (result.getReturn() != RETURN_SUCCESS) return false;
  char fru[kWoxFruSize + 1];
  char serial[kWoxSerialSize + 1];
  qelInquiryField(inquiry.readData, kWoxFru, kWoxFruSize, fru);
  qelInquiryField(inquiry.readData, kWoxSerial, kWoxSerialSize, serial);
  device->setFruNumber(fru);
  device->setSerialNumber(serial);
  return true;
}

void QelPhysicalDeviceAttach::readSerialFromVpd() {
  const int a = static_cast<int>(channel->getAdapter()->getAddr2().adapterID);
  const int c = static_cast<int>(channel->getAddr2().channelID);
  const int d = static_cast<int>(device->getAddr2().deviceID);
  auto failed = [&](const char* why) {
    QelTracePrintf(why, a, c, d);
    QelTracePrintf("Adding device %d/%d/%d to do not query list.", a, c, d);
    QelAdapter::addInquiryFailure(device);
  };
  // A page read twice: first its header, then the whole page as the header
  // announces it. The reply is read only within the bytes asked for.
  auto readPage = [&](unsigned char page, SCSICommand& command, const char* first, const char* second) {
    Ret result;
    command.initInquiry(page, kVpdProbeLength, true);
    doScsiPassThru(command, result);
    if (result.getReturn() != RETURN_SUCCESS) {
      if (first != nullptr) failed(first);
      return false;
    }
    // Byte 3 counts what follows the 4-byte header, so 20 there asks for 24 bytes.
    command.initInquiry(page, command.readData.getByte(3) + kVpdHeader, true);
    result = Ret();
    doScsiPassThru(command, result);
    if (result.getReturn() != RETURN_SUCCESS) {
      failed(second);
      return false;
    }
    return true;
  };

  SCSICommand pages;
  if (!readPage(0, pages, "Device %d/%d/%d page80 not supported.", "Device %d/%d/%d page80 not supported.")) return;
  // Page 0 lists the pages the drive supports, so page 0x80 is asked for only when it is listed.
  if (!qelVpdListsPage(pages.readData, kSerialPage)) {
    failed("Device %d/%d/%d page80 not supported.");
    return;
  }
  SCSICommand serialPage;
  if (!readPage(kSerialPage, serialPage, "Device %d/%d/%d page80 read #1 failed.",
                "Device %d/%d/%d page80 read #2 failed.")) {
    return;
  }
  char serial[PhysicalDevice::kSerialNumberSize];
  qelVpdSerialNumber(serialPage.readData, serial, sizeof serial);
  device->setSerialNumber(serial);
}

STOR_NAMESPACE_END
