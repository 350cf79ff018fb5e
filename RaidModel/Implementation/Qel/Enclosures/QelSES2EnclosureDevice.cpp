/*
 * Reads an SES-2 enclosure's diagnostic pages through the controller's enclosure-management
 * command and hands them to the base class, which decodes them. Normal construction runs build(),
 * which calls GetSesPage page after page on one shared buffer, with fillRequest packing each
 * command; the replicating constructor does not call build() and clones the source's elements
 * instead. Page reads address the enclosure by enclosureIndex on the adapter's handle, while
 * sendDiagnosticPage uses the attachment's enclosureId and a write handle. Alarm changes are left
 * to the base class, and SCSI pass-through goes to the attachment.
 */
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <new>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelAttachmentCall.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"
#include "RaidModel/Interface/Enclosures/Ses/SESDevice.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/enclosures_sas/RezEnclosureMgt.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned char kBusyPage = 0x09;
constexpr unsigned char kDownloadStatusPage = 0x0E;
constexpr unsigned int kEnclosureElement = 14;
constexpr unsigned int kArrayDeviceSlot = 23, kDeviceSlot = 1, kSasProtocol = 6;
// The product identification of the first enclosure descriptor.
constexpr size_t kProductId = 28, kProductIdSize = 16;

// Packs one command for both directions, receive and send. Clearing the record first leaves every
// field not set here at zero.
void fillRequest(REZ_ENCLOSURE_MGT& request, uint32_t subCommand, uint64_t enclosure, unsigned char page,
                 unsigned long length, const void* buffer) {
  memset(&request, 0, sizeof request);
  setRecordU32(request.bytes, EM_OFFSET_COMMAND, EM_SCSI);
  setRecordU32(request.bytes, EM_OFFSET_SUBCOMMAND, subCommand);
  // The field is 32 bits wide, so only the low half of the 64-bit index is sent; the page code
  // goes in the next 32-bit word.
  setRecordU32(request.bytes, EM_OFFSET_PARAMS, static_cast<uint32_t>(enclosure));
  setRecordU32(request.bytes, EM_OFFSET_PARAMS + 4, page);
  setRecordU32(request.bytes, EM_OFFSET_LENGTH, static_cast<uint32_t>(length));
  // Stores the pointer value, not the page bytes, so the caller's buffer must stay alive until
  // RezEnclosureMgt returns.
  memcpy(request.bytes + EM_OFFSET_INLINE, &buffer, sizeof buffer);
}

}  // namespace

QelSES2EnclosureDevice::QelSES2EnclosureDevice(QelAdapter* adapter, Channel* channel, unsigned long deviceId,
                                               unsigned long enclosureIndexIN)
    : SES2EnclosureDevice(adapter, channel, deviceId, const_cast<char*>(""), const_cast<char*>(""),
                          const_cast<char*>(""), const_cast<char*>(""), EnumPhysicalDeviceState(0),
                          const_cast<char*>("")),
      enclosureIndex(enclosureIndexIN),
      qelAdapter(adapter) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSES2EnclosureDevice::QelSES2EnclosureDevice(QelAdapter *, ...)");
  // Must come after the initializer list, because GetSesPage uses enclosureIndex and qelAdapter.
  build();
}

QelSES2EnclosureDevice::QelSES2EnclosureDevice(QelAdapter* adapter, Channel* channel,
                                               const QelSES2EnclosureDevice& source)
    : SES2EnclosureDevice(source), enclosureIndex(source.enclosureIndex), qelAdapter(adapter),
      productId(source.productId) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSES2EnclosureDevice::QelSES2EnclosureDevice(QelAdapter *, ...)");
  setAdapter(adapter);
  setChannel(channel);
  // Elements are rebuilt one by one, so the new tree gets its own objects instead of pointers into
  // the source's tree.
  FilterCollection elements(const_cast<QelSES2EnclosureDevice*>(&source));
  elements.apply("SESElement", false);
  for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
    auto* element = static_cast<SESElement*>(elements.elementAt(i));
    SESElement* copy;
    // The specific kinds are tested before the plain SESElement fallback, which would drop the
    // bay, phy and protocol data.
    if (element->isInstanceOf("SESArrayDeviceSAS")) {
      auto* from = static_cast<SESArrayDeviceSAS*>(element);
      auto* sas = new SESArrayDeviceSAS(from->getStatus(), from->getDescriptor(), from->notAllPhys, from->eip,
                                        from->invalid, from->elementIndex, from->descriptorType, from->bayNumber,
                                        from->numberOfPhys);
      // The constructor arguments carry neither element type nor protocol, so both are filled in
      // afterwards. Here both are fixed, while the SESDevice branch below takes the protocol from
      // its source.
      sas->elementType = kArrayDeviceSlot;
      sas->protocolIdentifier = kSasProtocol;
      copy = sas;
    } else if (element->isInstanceOf("SESDevice")) {
      auto* from = static_cast<SESDevice*>(element);
      auto* device = new SESDevice(from->getStatus(), from->getDescriptor());
      device->elementType = kDeviceSlot;
      device->protocolIdentifier = from->getProtocolIdentifier();
      copy = device;
    } else {
      copy = new SESElement(element->getStatus(), element->getDescriptor(), element->getType());
    }
    SES2EnclosureDevice::addChild(copy);
  }
}

QelSES2EnclosureDevice::~QelSES2EnclosureDevice() {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT,
                         "QelSES2EnclosureDevice::~QelSES2EnclosureDevice");
}

bool QelSES2EnclosureDevice::isInstanceOf(const char* name) const {
  return isClassName(name, "QelSES2EnclosureDevice") || SES2EnclosureDevice::isInstanceOf(name);
}

const char* QelSES2EnclosureDevice::typeName() const { return "QelSES2EnclosureDevice"; }

// Byte 0 of the reply decides: the requested code gives true, the busy code another attempt,
// anything else false. A request for 0x02 answered 0x09, 0x09, 0x02 succeeds on the third attempt;
// six busy answers, or a failed command, give false.
bool QelSES2EnclosureDevice::GetSesPage(REZ_ENCLOSURE_MGT* request, unsigned char page, unsigned long length,
                                        unsigned char* buffer) {
  void* handle = qelAdapter != nullptr ? qelAdapter->getHandle() : nullptr;
  for (int attempt = 0; attempt < kPageAttempts; ++attempt) {
    // Refilled for each attempt, so a retry does not depend on what the previous call left in the
    // record.
    fillRequest(*request, EM_SUB_SCSI_RECEIVE_DIAGNOSTIC, enclosureIndex, page, length, buffer);
    if (RezEnclosureMgt(handle, request) != REZ_STS_SUCCESS) return false;
    if (buffer[0] != kBusyPage) return buffer[0] == page;
  }
  return false;
}

void QelSES2EnclosureDevice::build() {
  // Both allocations report failure as null; the device then exists without pages and
  // initSESData() is not run.
  std::unique_ptr<REZ_ENCLOSURE_MGT> request(new (std::nothrow) REZ_ENCLOSURE_MGT());
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kPageBufferSize]());
  if (!request || !buffer) return;
  // An exception ends the build without reaching the constructor's caller; pages set before it
  // stay set.
  try {
    unsigned char* page = buffer.get();
    auto read = [&](unsigned char code) { return GetSesPage(request.get(), code, kPageBufferSize, page); };
    auto copy = [&] { return Buffer(kPageBufferSize, page); };
    // Comes first because each later read is gated by supportsDiagnosticPage().
    if (read(SES_PAGE_SUPPORTED_DIAGNOSTIC_PAGES)) setSupportedDiagnosticPages(copy());
    if (supportsDiagnosticPage(0x01) && read(0x01)) {
      setConfigurationPage(copy());
      if (page[0] == 0x01) {
        // The field is padded with spaces to 16 bytes. "Virtual SGPIO" has 13 characters, so end
        // drops from 16 to 13 and the comparison below can match.
        size_t end = kProductIdSize;
        while (end > 0 && page[kProductId + end - 1] == ' ') --end;
        productId.assign(reinterpret_cast<const char*>(page + kProductId), end);
      }
    }
    if (supportsDiagnosticPage(0x02) && read(0x02)) setStatusPage(copy());
    if (supportsDiagnosticPage(0x04) && read(0x04)) setStatusPage2(copy());
    if (supportsDiagnosticPage(0x07) && read(0x07)) setElementDescriptorPage(copy());
    if (supportsDiagnosticPage(0x0A) && read(0x0A)) setDeviceElementStatusPage(copy());
    // Depends on productId, so it has to follow the read of page 0x01. A Virtual SGPIO enclosure
    // is never asked for page 0x0E.
    const bool virtualSgpio = strcasecmp(productId.c_str(), "Virtual SGPIO") == 0;
    if (!virtualSgpio && supportsDiagnosticPage(kDownloadStatusPage) && read(kDownloadStatusPage)) {
      setDeviceDownloadMicrocodeStatus(copy());
    }
    // Runs after the last read, since the base decodes the pages stored above.
    initSESData();
  } catch (...) {
  }
}

// Refuses in order: a page the enclosure does not list, a missing or different attachment, then no
// write handle. Nothing is sent unless all three checks pass.
Ret QelSES2EnclosureDevice::sendDiagnosticPage(EnumSESPageCodes code, unsigned char* page, unsigned long length) {
  if (!supportsDiagnosticPage(code)) return Ret(RETURN_NOT_SUPPORTED);
  Serializable* a = pAttachment;
  if (a == nullptr || !a->isInstanceOf("QelPhysicalDeviceAttach")) return Ret(RETURN_NOT_FOUND);
  auto* attach = static_cast<QelPhysicalDeviceAttach*>(a);
  REZ_ENCLOSURE_MGT request;
  fillRequest(request, EM_SUB_SCSI_SEND_DIAGNOSTIC, attach->enclosureId, static_cast<unsigned char>(code), length,
              page);
  RezWriteHandleGrabber grabber(this, nullptr);
  if (grabber.handle == nullptr) return Ret(RETURN_BUSY);
  Ret ret;
  QEL_CALL_SUCCEEDED(ret, "RezEnclosureMgt()", RezEnclosureMgt(grabber.handle, &request));
  return ret;
}

Ret QelSES2EnclosureDevice::identifyDevice(bool on) {
  for (RaidObject* child : children) {
    // The static_cast below is unchecked, so children of other classes must be skipped first.
    if (!child->isInstanceOf("SESElement")) continue;
    auto* element = static_cast<SESElement*>(child);
    if (element->getType() == kEnclosureElement) return blinkElement(on, *element);
  }
  return Ret(RETURN_NOT_FOUND);
}

Ret QelSES2EnclosureDevice::setAlarmState(EnumAlarmState state) {
  // The qualified call reaches the base version; an unqualified one would dispatch back to this
  // override and recurse.
  return qelRunOperation("QelSES2EnclosureDevice::setAlarmState()",
                         [&](Ret& ret) { ret = SES2EnclosureDevice::setAlarmState(state); });
}

Ret QelSES2EnclosureDevice::scsiPassThruCommand(SCSICommand& command) {
  return qelAttachmentCall(*this, "QelSES2EnclosureDevice::scsiPassThruCommand()",
                           "SES2 Enclosure device had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
}

// Microcode control pages are refused here; firmware images travel by WRITE BUFFER or String Out
// pages instead.
Ret QelSES2EnclosureDevice::sendDownloadMicrocodeControlPage(unsigned char, unsigned char, unsigned char,
                                                             unsigned long, unsigned long, Buffer&) {
  return Ret(RETURN_NOT_SUPPORTED);
}

Ret QelSES2EnclosureDevice::getDownloadMicrocodeStatusPage(Buffer&) { return Ret(RETURN_NOT_SUPPORTED); }

STOR_NAMESPACE_END
